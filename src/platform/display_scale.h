// Display scale and the start-up decision whether the program draws in physical pixels ("DPI-aware")
// or lets Qt scale it with the screen.
//
// Being DPI-aware means one design unit of the 1300 x 788 main window is one physical pixel; otherwise
// the window grows with the desktop's scale. Small screens and a 1920 x 1080 screen at 150 % and more
// would not hold the scaled window, so those are the aware cases.
#pragma once

namespace platform {

// The effective horizontal DPI of a screen as a scale in percent: up to 96 -> 100, 120 -> 125;
// 144, 168 and 192 are returned unchanged; any other value -> 100.
int DisplayScaleFromDpi(int dpi);

// True for screens narrower than 1400 or lower than 800 pixels, and for exactly 1920 x 1080 when
// scale is above 125. Width and height are physical pixels of the primary screen.
bool ShouldBeDpiAware(int width, int height, int scale);

// What the probe saw of the screen nearest to the point (1, 1).
struct DisplayInfo {
  bool found = false;  // false: no screen; the other fields keep their defaults
  int width = 0;       // physical pixels
  int height = 0;
  int dpi = 96;  // effective horizontal DPI
};

// The display scale of the screen nearest (1, 1) (DisplayScaleFromDpi of its effective DPI); 100 when
// there is no screen or no QGuiApplication. UI thread only.
int GetDisplayScale();

// Reads the screen before the real application object exists; call it in main() then, and only then.
// The platform is the one Qt will pick (-platform, else QT_QPA_PLATFORM, else the session). On X11 the
// X server is asked directly (the default screen's root size and the Xft.dpi resource, as Qt's X11
// platform reads them; with several monitors their bounding box stands for the primary screen). The
// offscreen platform without a configuration file is its fixed 800 x 800 screen at 96 DPI. Any other
// platform, or an X server that cannot be reached, is read through a short-lived QGuiApplication, which
// gets a copy of the arguments, so the real application object still sees all of them.
DisplayInfo ProbeDisplay(int argc, char** argv);

// Sets Qt's high-DPI policy for the application object created next: aware -> no scaling
// (QT_ENABLE_HIGHDPI_SCALING=0); unaware -> scaling with the exact factor (pass-through rounding, so
// 125 % stays 125 %). A user's own QT_ENABLE_HIGHDPI_SCALING, QT_SCALE_FACTOR or
// QT_SCREEN_SCALE_FACTORS is left alone. Must run before the QApplication exists.
void ApplyHighDpiPolicy(bool dpi_aware);

}  // namespace platform
