#pragma once

#include <string>
#include <string_view>

// Hands web addresses and folders to the desktop (xdg-open). The opener is started
// with an argument list, never through a shell, and is not waited for; only http and
// https addresses and existing folders are handed over, anything else is refused.
namespace Platform {

enum class OpenStatus { Started, Refused, NotStarted };

struct OpenResult {
    OpenStatus status;
    std::string message;  // why it was refused or not started, for the caller's log; empty when started
};

// Opens an "http://" or "https://" address (scheme in any case, no blanks or control
// characters) in the user's browser.
OpenResult OpenWebAddress(const std::string& address);
// Shows an existing folder in the user's file manager.
OpenResult OpenFolder(const std::string& path);
// Screensavers of the game's own format cannot be installed here: always NotStarted.
OpenResult InstallScreensaver(const std::string& path);

// The address of a web shortcut file (the "URL" entry of its "[InternetShortcut]"
// section); empty when it has none.
std::string WebShortcutAddress(std::string_view shortcutText);

// The program that opens things, "xdg-open" unless set (tests put a stand-in here);
// found through PATH unless it contains a '/'.
void SetOpenerProgram(std::string program);

}  // namespace Platform
