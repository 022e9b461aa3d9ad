/*
 * Shows a message through SDL and falls back to standard error when the video driver has no screen
 * or SDL reports failure, so the text is not lost.
 */
#include "platform/system/MessageBox.h"

#include "platform/system/StandardError.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace Platform {
namespace {

bool Headless() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string_view name = driver != nullptr ? driver : "";
    return name == "dummy" || name == "offscreen";
}

Uint32 SdlFlags(MessageBoxKind kind) {
    switch (kind) {
        case MessageBoxKind::Error:
            return SDL_MESSAGEBOX_ERROR;
        case MessageBoxKind::Warning:
            return SDL_MESSAGEBOX_WARNING;
        case MessageBoxKind::Information:
            break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

void ShowMessageBox(MessageBoxKind kind, const std::string& caption, const std::string& text) {
    // The headless test comes first, so SDL is not asked for a box under those drivers; any result
    // but 0 falls through to standard error.
    if (!Headless() && SDL_ShowSimpleMessageBox(SdlFlags(kind), caption.c_str(), text.c_str(), nullptr) == 0) {
        return;
    }
    StandardError::WriteLine(caption + ": " + text);
}

}  // namespace Platform
