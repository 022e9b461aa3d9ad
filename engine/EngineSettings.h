#pragma once

#include <cstdint>
#include <string>

namespace CorvaneEngine {

// The start settings of the engine: the game base fills a record (GetEngineSettings) and
// the engine object keeps a copy. Each field goes to one manager; the defaults here are
// the record's own, not the game's.
struct EngineSettings {
    // Title and version make the window title (Engine::GetTitle); the title names the log.
    std::u16string title;
    int32_t version = 0;
    // The install folder (the file manager's base folder); empty means the executable's.
    std::u16string baseFolder;
    // The engine saves the .ini file when it is deleted.
    bool saveConfigurationAtEnd = false;
    std::u16string configurationName;
    bool logEnabled = false;
    bool reopenLogPerMessage = false;
    std::u16string logFolder;
    std::u16string logName;
    // The per-user folder of the file manager.
    std::u16string userFolder;
    std::u16string configurationFolder;
    int32_t mountPacks = 1;
    // Not supported on this system; kept for the window, which ignores it.
    uint32_t hostWindow = 0;
    uint32_t windowIconResource = 0;
    // The configuration keeps the video mode below whatever its file says.
    bool fixVideoMode = false;
    std::string videoMode = "800x600x32";
    bool fixFullScreen = false;
    bool fullScreenDefault = false;
    // Handed to the render system, which keeps them; nothing reads them.
    bool renderFlag1 = false;
    bool renderFlag2 = false;
    bool centreWindow = false;
    int32_t windowX = 0;
    int32_t windowY = 0;
    // Where a second copy's restore request is heard (the window is given it).
    uint32_t restoreMessage = 0;
    // Read by no manager.
    bool spareFlag = false;
};

}  // namespace CorvaneEngine
