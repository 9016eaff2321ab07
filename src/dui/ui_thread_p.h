// The one road from any thread to the UI thread. Everything posted goes to a single receiver that lives
// on the UI thread, so calls posted from one thread run in the order they were posted.
#pragma once

#include <functional>

namespace DUI::internal {

// True when a Qt application exists and the caller runs on its thread.
bool OnUiThread();
// Runs `fn` later on the UI thread. Dropped (and logged) when there is no Qt application.
void PostToUi(std::function<void()> fn);
// Runs `fn` now when on the UI thread, else posts it.
void RunOnUi(std::function<void()> fn);

}  // namespace DUI::internal
