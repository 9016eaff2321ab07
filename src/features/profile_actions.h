// What the profile popup's choices do (message 1705): switching to a profile, and importing and exporting
// profile files through the desktop's file dialogs. The main window owns one and routes 1705 to it.
//
// Threads: UI thread.
#pragma once

#include <functional>
#include <string>

#include "exchange/profile_file.h"

class PageHost;

class ProfileActions {
 public:
  // `show_name` puts a stored profile name on the profile title (in its shown form); `limits` gives what
  // the current model allows, read when a file is read or written.
  ProfileActions(PageHost& host, std::function<void(const std::u16string&)> show_name,
                 std::function<ProfileFileLimits()> limits)
      : host_(host), show_name_(std::move(show_name)), limits_(std::move(limits)) {}

  // 1705 with wParam `kind` (0 switch, 1 import, 2 export) and lParam `profile`. Others are ignored.
  void OnProfileMessage(int kind, int profile);

  // Makes `profile` current and active, shows its name and sends all of it to the mouse. A profile the
  // store does not have changes nothing.
  void Switch(int profile);
  // Asks for a profile file and reads it into the current profile, then shows and sends that profile.
  void Import();
  // Asks where to write `profile` (that profile's data alone) and writes it.
  void Export(int profile);
  // The current profile's stored name on the title.
  void ShowProfileName();

 private:
  PageHost& host_;
  std::function<void(const std::u16string&)> show_name_;
  std::function<ProfileFileLimits()> limits_;
};
