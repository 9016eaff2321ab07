// The application's logo in a dialog: the skin's "logo.png", or, for a skin without it, the
// application's name in large letters in the same place, so the dialog's top is never left empty.
#pragma once

#include "dui/dialog.h"

// Creates the logo control `id` in `dialog` at `rect` (a rectangle without width or height takes the
// image's natural size), or the name at `fallback_rect`. UI thread.
DUI::MControl* CreateLogo(DUI::MDialog& dialog, int id, const DUI::Rect& rect,
                          const DUI::Rect& fallback_rect);
