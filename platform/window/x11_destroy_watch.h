// Windows destroyed from outside the program (a window manager's "destroy",
// `xdotool windowclose`): on X11 the server then answers every request about
// the window with a BadWindow error, which Xlib's default handler prints as a
// dump before ending the process with status 1. This watch turns the
// destruction into the window's WM_DESTROY message instead, and keeps the
// errors about a watched window quiet.
#pragma once

#include <SDL2/SDL.h>

namespace zemb::win {

// Starts watching an SDL window (no effect on other video drivers).
void watchForExternalDestroy(SDL_Window* window);
// Stops watching it (before the program destroys it itself).
void unwatchExternalDestroy(SDL_Window* window);
// The SDL window id of a watched window the server has lost, if any (then
// forgets it); 0 when none.
Uint32 takeExternallyDestroyedWindow();
// Notes an SDL_SYSWMEVENT: a DestroyNotify of a watched window marks it lost.
void noteSystemEvent(const SDL_SysWMmsg* message);

}  // namespace zemb::win
