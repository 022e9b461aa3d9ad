#pragma once

#include <string>

namespace Platform {

enum class MessageBoxKind { Error, Warning, Information };

// Shows a message box with an OK button and no owner window, and waits until it is
// closed. Without a display (no desktop session, or SDL's dummy or offscreen video
// driver) the message goes to standard error as "caption: text" instead. UTF-8 text.
void ShowMessageBox(MessageBoxKind kind, const std::string& caption, const std::string& text);

}  // namespace Platform
