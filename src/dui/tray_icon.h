// The icon in the desktop's notification area. Its clicks are posted to the owning window as the callback
// message with wParam = icon id and lParam = WM_LBUTTONDOWN (513, left click), WM_LBUTTONDBLCLK (515) or
// WM_RBUTTONUP (517, right click / context request). Without a tray on the desktop nothing shows and the
// program works as before. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace DUI {

class MWindow;

class TrayIcon {
 public:
  TrayIcon();
  ~TrayIcon();  // removes the icon
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds (or replaces) the icon. `icon_file` is a skin file name (Manager::SkinFile) or a path; a missing
  // file gives a built-in icon. False without a Qt application or a window; true otherwise, also when the
  // desktop has no tray.
  bool Add(MWindow* window, int id, std::u16string_view tooltip, std::u16string_view icon_file,
           unsigned callback_message);
  void Remove();
  bool IsAdded() const;
  void SetTooltip(std::u16string_view tooltip);
  static bool IsSystemTrayAvailable();

 private:
  friend struct TrayAccess;
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace DUI
