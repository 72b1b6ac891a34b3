// Pointer events sent to an X11 window as the server would deliver them;
// each returns once the server has it. Plain types only: Xlib's names clash
// with the framework's.
#pragma once

struct _XDisplay;

// A left-button press or release, or a move with the button down.
enum class X11Mouse { press, move, release };

void sendX11Mouse(_XDisplay* display, unsigned long window, X11Mouse kind, int x, int y);

// Any button (4 and 5 are the wheel), a move or the pointer's leaving, with
// the state of the modifiers and buttons as X masks.
enum class X11Input { press, release, move, leave };

void sendX11Input(_XDisplay* display, unsigned long window, X11Input kind, unsigned button, int x, int y,
                  unsigned state);
