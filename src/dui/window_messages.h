// Window message numbers understood by MWindow::PostMessage / OnWindowMessage. The application's own
// message numbers (1690 and up) are named by the application.
#pragma once

namespace DUI {

constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CLOSE = 0x0010;  // default handling: MWindow::OnClose()
constexpr unsigned WM_INPUT = 0x00FF;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_COMMAND = 0x0111;  // menu choice: wParam = entry id
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;    // 513
constexpr unsigned WM_LBUTTONUP = 0x0202;      // 514
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;  // 515
constexpr unsigned WM_RBUTTONDOWN = 0x0204;    // 516
constexpr unsigned WM_RBUTTONUP = 0x0205;      // 517
constexpr unsigned WM_DEVICECHANGE = 0x0219;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

}  // namespace DUI
