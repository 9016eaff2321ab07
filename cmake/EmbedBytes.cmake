# cmake -DIN=<file> -DOUT=<file.cpp> -DNAME=<identifier> -P EmbedBytes.cmake
# Writes a C++ source defining `extern const unsigned char NAME[]` and `extern const size_t NAME_size`
# in namespace catalogue_internal, holding the bytes of IN.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.new "// Made at build time from ${IN}; not edited by hand.\n#include <cstddef>\n\nnamespace catalogue_internal {\nextern const unsigned char ${NAME}[] = {\n${bytes}0};\nextern const size_t ${NAME}_size = ${size};\n}  // namespace catalogue_internal\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
