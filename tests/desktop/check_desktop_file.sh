#!/bin/sh
# check_desktop_file.sh KIND FILE [KORVANE]: validates one of the files the desktop reads, with the
# validator the desktop's own tools use. Exit 77 (skip) where that validator is not installed.
#   entry     the desktop entry (desktop-file-validate)
#   metainfo  the AppStream metainfo (appstreamcli validate, without network)
#   man       the man page renders without a groff warning (as lintian checks it)
#   options   every option of `KORVANE --help` appears in the man page
set -u
kind=$1
file=$2
need() { command -v "$1" >/dev/null 2>&1 || { echo "$1 is not installed"; exit 77; }; }
case "$kind" in
  entry)
    need desktop-file-validate
    out=$(desktop-file-validate "$file" 2>&1)
    [ -z "$out" ] || { echo "$out"; exit 1; }
    ;;
  metainfo)
    need appstreamcli
    appstreamcli validate --no-net --pedantic "$file"
    ;;
  man)
    need man
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "$out"; exit 1; }
    ;;
  options)
    options=$("$3" --help | grep -oE '(^|[[:space:]])--?[a-z][a-z-]*' | tr -d ' ' | sort -u)
    [ -n "$options" ] || { echo "no options in --help"; exit 1; }
    # The man source escapes every minus sign.
    text=$(sed 's/\\-/-/g' "$file")
    missing=0
    for option in $options; do
      printf '%s\n' "$text" | grep -q -e "$option" || { echo "man page lacks $option"; missing=1; }
    done
    exit $missing
    ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
