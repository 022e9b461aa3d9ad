// A slow or stuck disk for the program it is loaded into: while the file that
// CORVANE_SLOW_DISK_ARMED names exists, each fsync waits CORVANE_SLOW_DISK_MS milliseconds
// before it runs, or never runs when that is "stuck". Without the variables, or before the
// file is made, fsync runs at once.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int IsArmed(void) {
    const char* armed = getenv("CORVANE_SLOW_DISK_ARMED");
    return armed != NULL && armed[0] != '\0' && access(armed, F_OK) == 0;
}

static void Wait(void) {
    const char* delay = getenv("CORVANE_SLOW_DISK_MS");
    if (delay == NULL) return;
    if (strcmp(delay, "stuck") == 0) {
        for (;;) pause();
    }
    const long ms = strtol(delay, NULL, 10);
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

int fsync(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const int saved = errno;
    if (IsArmed()) Wait();
    errno = saved;
    return real(fd);
}
