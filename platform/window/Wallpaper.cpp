/*
 * Sets the desktop's picture by running a settings tool once for each style. The path becomes a
 * percent-encoded file address in quotes, passed straight to the tool as an argument with no shell
 * in between. Each run blocks the caller until the tool ends.
 */
#include "platform/window/Wallpaper.h"

#include "platform/system/WriteSignals.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace Platform {
namespace {

std::string g_tool = "gsettings";

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

// A file address with every byte outside the plain set percent-encoded, so the text has
// no quote or backslash and can stand in a quoted settings value as it is.
std::string FileAddress(const std::string& path) {
    std::string address = "file://";
    for (unsigned char c : path) {
        if (IsUnreserved(c)) {
            address += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address;
}

bool RunTool(std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        // These pointers lead into the strings of args, which must stay unchanged until the spawn
        // is done.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    WriteSignals::SetDefaultsIn(attributes);
    const bool started = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    if (!started) {
        return false;
    }
    int status = 0;
    // Waiting also reaps the child. A program that cannot be run may show up as a failed spawn or
    // as exit status 127; both give false.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool SetDesktopWallpaper(const std::string& nativePath) {
    if (nativePath.empty() || nativePath[0] != '/') {
        return false;
    }
    std::string value = "'" + FileAddress(nativePath) + "'";
    bool light = RunTool({g_tool, "set", "org.gnome.desktop.background", "picture-uri", value});
    // Run even if the first call succeeded, which a direct || would skip. One success is enough,
    // as a desktop may lack one of the keys.
    bool dark = RunTool({g_tool, "set", "org.gnome.desktop.background", "picture-uri-dark", value});
    return light || dark;
}

// An empty name brings the default tool back.
void SetWallpaperTool(std::string program) { g_tool = program.empty() ? std::string("gsettings") : std::move(program); }

}  // namespace Platform
