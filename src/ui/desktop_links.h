// Opening web links and the desktop's mouse settings, behind an interface so that tests record what
// would have been opened.
//
// Threads: UI thread.
#pragma once

#include <string>
#include <string_view>

class DesktopLinks {
 public:
  virtual ~DesktopLinks() = default;
  // Opens an http or https address in the user's browser. Any other address (no scheme, file:, a
  // program's own scheme) is refused, because the address comes from an editable file. True when the
  // address was handed on.
  virtual bool OpenUrl(std::u16string_view url) = 0;
  // Starts the desktop's mouse settings panel; false when the desktop has none that could be found.
  virtual bool OpenMouseSettings() = 0;
  // A mouse settings panel can be found (the link to it is shown only then).
  virtual bool HasMouseSettings() = 0;

  // The desktop's browser and settings panel (QDesktopServices; a known panel program on PATH). Lives
  // for the whole process.
  static DesktopLinks& System();
};

// True for an absolute http:// or https:// address with a host.
bool IsWebAddress(std::u16string_view url);
