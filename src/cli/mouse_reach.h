// Whether the mouse behind the plugged-in interfaces can be worked with, and the words korvanectl uses
// when it cannot. Both targets (the tool's own session and the window's) ask this before a command, so
// that a mouse away from its receiver is named as such, not as a database or a refused setting.
//
// Threads: the thread that owns the session.
#pragma once

#include <string>

struct DeviceSession;

enum class MouseReach {
  kReachable,     // an identified mouse answers through the connection the window uses
  kNoInterface,   // nothing of a catalogued model is plugged in
  kUnidentified,  // an interface is there, but no mouse answered the identity request (no model, no store)
  kOutOfReach,    // the receiver reported its mouse gone: a write would fail at once, nothing is sent
};

MouseReach CheckMouseReach(DeviceSession& session);

// Why a command cannot work with the mouse now, in korvanectl's words: nothing of a catalogued model
// plugged in (or only interfaces that may not be opened), a mouse not identified or out of reach, or a
// settings database that did not open. Empty when it can. plugged: whether the target counts a device
// as connected at all (the window's session says so itself).
std::string MouseUnavailableText(DeviceSession& session, bool plugged = true);
