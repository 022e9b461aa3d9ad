#pragma once

#include <cstdint>
#include <string>

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class Profile;

// The extras window's exports: concept pictures, wallpapers and music copied into a
// folder of the user's documents (the desktop when that cannot be made) and shown,
// wallpapers set as the desktop's (personalised when they have a configuration), and
// screensaver requests, which this system cannot serve. The extras live in the folder
// "extras" below the game folder and are read from disk.
class GameExtrasExports {
public:
    static constexpr const char16_t* kDefaultFolderTitle = u"Quillmoor 5 CE";

    // The texts may be null; the export folder title is read from them at once.
    GameExtrasExports(GUITools::GUITextTool* texts, std::u16string gameFolder);

    // A request number is 1 to 9 decimal digits; nothing else names an extra.
    static bool IsRequestNumber(const std::string& value);
    // Moves a numbered request of the named variable into number and empties it; false, with
    // a log line for anything but a request number, when there is nothing to serve.
    static bool TakeNumberRequest(std::string& request, const char* name, std::string& number);
    // The desktop size class of the wallpapers: 3 wide, 1 1024 wide, 2 at least 1280 wide,
    // else 0.
    static uint32_t DesktopSizeClass(uint32_t width, uint32_t height);

    // Each export logs what goes wrong and carries on: nothing escapes to the caller.
    void ExportConcept(const std::string& number);
    void ExportWallpapers();
    void ExportMusic();
    void InstallScreensaver(const std::string& number);
    // Sets wallpaper N of the desktop's size class as the desktop wallpaper; the profile
    // (may be null) personalises it.
    void SetWallpaper(const std::string& number, Profile* profile);
    // Composes the personalised wallpaper; its path, or empty when it could not be made or
    // kept.
    std::u16string BuildCustomWallpaper(const std::u16string& picture, const std::u16string& configuration,
                                        uint32_t sizeClass, Profile* profile);

    const std::u16string& GetFolderTitle() const { return folderTitle_; }
    const std::u16string& GetCurrentWallpaper() const { return currentWallpaper_; }

private:
    // Documents (else desktop) + "\" + title + "\" + name, made when missing; empty when
    // neither can be made.
    std::u16string MakeExportFolder(const std::u16string& name) const;
    std::u16string ExtrasPath(const std::u16string& relative) const;
    static void ShowFolder(const std::u16string& folder);

    GUITools::GUITextTool* texts_;
    std::u16string gameFolder_;
    std::u16string folderTitle_;
    std::u16string currentWallpaper_;
};

}  // namespace TheGame
