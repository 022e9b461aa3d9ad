// Preloaded into the game by a test: another program destroys the game's window, through a
// connection of its own to the X display, just as the game begins to destroy the window
// itself, and the X server is done with it before the game goes on.
#define _GNU_SOURCE
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

void SDL_DestroyWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != NULL && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* other = XOpenDisplay(NULL);
        if (other != NULL) {
            XDestroyWindow(other, info.info.x11.window);
            XSync(other, False);
            XCloseDisplay(other);
        }
    }
    void (*destroy)(SDL_Window*) = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_DestroyWindow");
    if (destroy != NULL) destroy(window);
}
