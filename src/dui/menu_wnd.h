// A popup menu. Entries are added with an id; the user's choice is posted to the parent window as the
// menu's message with wParam = entry id and lParam = 0 (WM_COMMAND unless told otherwise). Nothing is
// posted when the menu is dismissed. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dui/dui_types.h"
#include "dui/window_messages.h"

namespace DUI {

class MWindow;

class MenuWnd {
 public:
  MenuWnd();
  ~MenuWnd();
  MenuWnd(const MenuWnd&) = delete;
  MenuWnd& operator=(const MenuWnd&) = delete;

  // `width`: minimum width in pixels, 0 = as the texts need. False without a parent window.
  bool Create(MWindow* parent, unsigned message = WM_COMMAND, int width = 0);
  // `checked` draws a check mark before the text; `icon` is a skin image (or the drawing beside it, see
  // SetImage) shown before the text.
  void AddMenu(int id, std::u16string_view text, bool enabled = true, bool checked = false,
               std::u16string_view icon = {});
  void AddSeparator();
  // Entries added until EndSubMenu open from an entry with this text. Nesting is allowed; an unmatched
  // EndSubMenu is ignored, and Popup closes submenus left open.
  void BeginSubMenu(std::u16string_view text);
  void EndSubMenu();
  void Clear();
  // Shows the menu at the mouse cursor / at a screen point and returns at once; the menu stays open on its
  // own (the MenuWnd object may go). False without a parent, entries or a Qt application.
  bool Popup();
  bool PopupAt(Point screen);
  // Closes the menu shown last, without a choice (as leaving it does). True when one was open.
  static bool CloseOpenMenu();

 private:
  friend struct MenuAccess;
  struct Entry {
    int id = 0;
    std::u16string text;
    bool enabled = true;
    bool checked = false;
    std::u16string icon;
    enum Kind { kItem, kSeparator, kSubBegin, kSubEnd } kind = kItem;
  };
  int depth_ = 0;
  MWindow* parent_ = nullptr;
  unsigned message_ = WM_COMMAND;
  int width_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace DUI
