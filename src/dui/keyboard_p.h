// Keyboard navigation shared by every window: Tab order in reading order, radio groups as one Tab stop,
// focus that follows the page when the focused control goes away, and whether focus came by keyboard
// (the focus ring shows only then). UI thread only.
#pragma once

#include <QWidget>
#include <vector>

namespace DUI::internal {

// The window's Tab stops in reading order: rows from top to bottom, left to right within a row, each
// container's controls together. A radio group is one stop: its checked button, else its first.
std::vector<QWidget*> FocusChain(QWidget* window);
// Moves focus to the next (or previous) stop of the window's chain; false when it has none.
bool MoveFocus(QWidget* window, bool next);

// Notes the user's last input (a key press or a mouse press) as the application sees it.
void NoteInput(bool keyboard);
// True when a focus change for `reason` should wear the focus ring: it came by keyboard, or came
// another way (a page change, a dialog's start) while the user is working with the keyboard.
bool KeyboardFocusReason(Qt::FocusReason reason);

// The focused control of `window` is going away with a page: once the new page is shown, focus goes to
// its first stop (the window's first stop when there is no page).
void FocusPageAfterHide(QWidget* window);
// The first stop of the page shown last, else the window's first stop; null when it has none. A window
// that opens without a focused control starts there.
QWidget* PageStop(QWidget* window);
// `container` has just been shown: the page that FocusPageAfterHide looks for.
void NotePageShown(QWidget* container);

// Arrow keys inside a radio group: the previous or next button of the group (in reading order) is
// checked and focused, as a click would. True when the key was used.
bool MoveInRadioGroup(QWidget* radio, int key);

}  // namespace DUI::internal
