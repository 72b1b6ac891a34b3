// A left-button press or release, or a move with the button down, sent to
// an X11 window as the server would deliver it; returns once the server has
// it. Plain types only: Xlib's names clash with the framework's.
#pragma once

struct _XDisplay;

enum class X11Mouse { press, move, release };

void sendX11Mouse(_XDisplay* display, unsigned long window, X11Mouse kind, int x, int y);
