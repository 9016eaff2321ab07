// Plain value types and numeric constants of the widget library. Window styles, show commands and
// placement flags keep the numbers the windows of this program were designed with, so callers can pass
// them through unchanged.
#pragma once

#include <cstdint>

namespace DUI {

// 32-bit colour 0xAARRGGBB. An alpha of 0 means "not set / transparent".
using Color = std::uint32_t;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

struct Point {
  int x = 0;
  int y = 0;
};

// Edges in pixels; right and bottom are exclusive, so Width() = right - left.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// Results of MDialog::ShowModal.
constexpr int kDoOK = 1;
constexpr int kDoCancel = 2;

// Notification codes passed to MDialog::OnMessage(id, code, value).
constexpr int kNotifyChange = 1;  // text edited / value changing (every keystroke, every drag step)
constexpr int kNotifyClick = 2;   // click, selection, or an edit committed (Enter or focus leaving)

// Window styles (MWindow::Create).
constexpr std::uint32_t WS_POPUP = 0x80000000u;  // frameless; moved by dragging its caption area
constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000u;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008u;
constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080u;  // no task-bar entry
constexpr std::uint32_t WS_EX_LAYERED = 0x00080000u;
// Never takes the keyboard focus, neither when shown nor when clicked: a notice over the program the
// user is in (a game keeps its keys).
constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000u;

// MWindow::ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// MWindow::SetWindowPos: insert-after values and flags.
constexpr int HWND_TOP = 0;
constexpr int HWND_BOTTOM = 1;
constexpr int HWND_TOPMOST = -1;
constexpr int HWND_NOTOPMOST = -2;
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_SHOWWINDOW = 0x0040;
constexpr unsigned SWP_HIDEWINDOW = 0x0080;

// Text alignment flags (MControl::SetAlignment); combine one horizontal and one vertical value.
constexpr unsigned DT_LEFT = 0x00;
constexpr unsigned DT_TOP = 0x00;
constexpr unsigned DT_CENTER = 0x01;
constexpr unsigned DT_RIGHT = 0x02;
constexpr unsigned DT_VCENTER = 0x04;
constexpr unsigned DT_BOTTOM = 0x08;
constexpr unsigned DT_WORDBREAK = 0x10;  // several lines, wrapped at word boundaries
constexpr unsigned DT_SINGLELINE = 0x20;

}  // namespace DUI
