/*
 * Passes the address found in a shortcut file to the desktop. Open checks for the file, ReadText
 * gives its text, and the platform extracts and opens the address; a failed read travels the same
 * path as an empty text.
 */
#include "game/shell/WebShortcut.h"

#include <algorithm>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "platform/system/Opener.h"

namespace TheGame {

bool WebShortcut::Open(const std::string& fileName) {
    CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    if (files == nullptr || !files->FileExists(fileName)) return false;
    CorvaneEngine::LogMessage(u"Opening URL from file: " + CorvaneEngine::ToWideString(fileName));
    const std::string address = Platform::WebShortcutAddress(ReadText(fileName));
    const Platform::OpenResult result = Platform::OpenWebAddress(address);
    if (result.status != Platform::OpenStatus::Started) {
        CorvaneEngine::LogError(CorvaneEngine::ToWideString(result.message));
    }
    return true;
}

// A file that cannot be read gives no text, and so no address.
std::string WebShortcut::ReadText(const std::string& fileName) {
    try {
        // Relies on Open having found a file manager, as the instance is not tested again here.
        auto file = CorvaneEngine::FileManager::Instance()->OpenRead(fileName, kLargestFile);
        std::string text(std::min(file->GetSize(), kLargestFile), '\0');
        uint32_t read = 0;
        file->Read(text.data(), 1, static_cast<uint32_t>(text.size()), &read);
        // Cut to the bytes really read, so a short read leaves no zero characters at the end.
        text.resize(read);
        return text;
    } catch (const CorvaneEngine::Error&) {
        return std::string();
    }
}

}  // namespace TheGame
