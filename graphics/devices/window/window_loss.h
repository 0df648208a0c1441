// A display or window that goes away ends the run through the stop, never through Xlib's exit.
#pragma once

#include <SDL.h>

namespace graphics {

// Before SDL opens the display: a lost X connection (the server ended, the client killed by
// another one) stops with the break's exit code after "the display went away".
void WatchDisplayLoss();

// Once the window exists: an X protocol error on it (destroyed by another client) stops
// with the break's exit code after "the window went away"; other errors are reported and
// passed over.
void WatchWindowLoss(SDL_Window* window);

// From here on the program closes the window itself: the protocol errors that follow from
// that pass silently, and a connection lost meanwhile ends the run as the normal end does.
void WindowClosing();

// After the window is destroyed: the errors its closing caused arrive now, where they pass.
void WindowClosed();

// Whether a quit event from SDL stands for a lost Wayland connection.
bool WaylandDisplayLost(SDL_Window* window);

}  // namespace graphics
