// The single-instance socket takes bytes from any process of the user: whatever they are, the parsers
// must neither crash nor accept something other than what the sender framed, and a korvanectl request
// the window accepts must mean the same when framed again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/ctl_handoff.h"
#include "platform/instance_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const platform::RequestParse parse = platform::ParseRequest(bytes);
  if (parse.status == platform::ParseStatus::kComplete) {
    if (platform::EncodeRequest(parse.request) != bytes) std::abort();
    CtlRequest request;
    std::string error;
    if (DecodeCtlRequest(parse.request.fields, request, error)) {
      CtlRequest again;
      if (!DecodeCtlRequest(EncodeCtlRequest(request), again, error)) std::abort();
      if (again.words != request.words || again.simulate != request.simulate ||
          again.options.json != request.options.json || again.options.profile != request.options.profile ||
          again.options.read_settings != request.options.read_settings)
        std::abort();
    }
  }
  platform::InstanceAnswer answer;
  if (platform::ParseAnswer(bytes, answer) && platform::EncodeAnswer(answer) != bytes) std::abort();
  return 0;
}
