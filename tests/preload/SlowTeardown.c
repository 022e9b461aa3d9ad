// A slow last part of the way out for the program it is loaded into: while the file that
// CORVANE_SLOW_TEARDOWN_ARMED names exists, each SDL_Quit and SDL_QuitSubSystem waits
// CORVANE_SLOW_TEARDOWN_MS milliseconds once it has done its work, and so does this library's
// destructor, which runs among the last steps of the process's exit. Without the variables,
// or before the file is made, nothing waits.
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int IsArmed(void) {
    const char* armed = getenv("CORVANE_SLOW_TEARDOWN_ARMED");
    return armed != NULL && armed[0] != '\0' && access(armed, F_OK) == 0;
}

// Signals that come meanwhile do not cut the wait short.
static void WaitWhenArmed(void) {
    const char* delay = getenv("CORVANE_SLOW_TEARDOWN_MS");
    if (delay == NULL || !IsArmed()) return;
    const long ms = strtol(delay, NULL, 10);
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

void SDL_QuitSubSystem(Uint32 flags) {
    void (*real)(Uint32) = (void (*)(Uint32))dlsym(RTLD_NEXT, "SDL_QuitSubSystem");
    if (real != NULL) real(flags);
    WaitWhenArmed();
}

void SDL_Quit(void) {
    void (*real)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_Quit");
    if (real != NULL) real();
    WaitWhenArmed();
}

__attribute__((destructor)) static void WaitAtExit(void) { WaitWhenArmed(); }
