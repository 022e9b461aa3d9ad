/*
 * Copies bonus pictures and music from the game's extras folder into a folder of the user's, and
 * sets desktop wallpapers. The exports share one path: MakeExportFolder finds and makes the
 * target, the copy follows, and ShowFolder opens the result; engine errors on the way are caught
 * and logged. SetWallpaper chooses a picture by desktop size class, may pass it through
 * BuildCustomWallpaper, and keeps the final path in currentWallpaper_. ExportWallpapers copies
 * that path, so it has nothing to export until a wallpaper has been set.
 */
#include "game/shell/GameExtrasExports.h"

#include <memory>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "game/shell/CustomWallpaper.h"
#include "game/shell/WallpaperTextItem.h"
#include "platform/system/Opener.h"
#include "tools/GUITextTool.h"
#include "tools/XMLParser.h"

namespace TheGame {

namespace {

std::u16string Wide(const std::string& text) { return CorvaneEngine::ToWideString(text); }

void MakeFolderIfMissing(const std::u16string& folder) {
    if (!CorvaneEngine::IsDirectory(folder)) CorvaneEngine::CreateFolder(folder);
}

}  // namespace

GameExtrasExports::GameExtrasExports(GUITools::GUITextTool* texts, std::u16string gameFolder)
    : texts_(texts), gameFolder_(std::move(gameFolder)), folderTitle_(kDefaultFolderTitle) {
    // The title is looked up only here, so later changes to the texts do not reach it. Without a
    // text tool or without this entry the default title stays.
    if (texts_ != nullptr && texts_->HasText("save_extras_folder_title")) {
        folderTitle_ = texts_->GetText("save_extras_folder_title");
    }
}

bool GameExtrasExports::IsRequestNumber(const std::string& value) {
    // The value becomes part of file names, so passing digits alone keeps separators and dots out
    // of the paths. "12" and "007" pass; "", "-1" and the ten-digit "1234567890" do not.
    if (value.empty() || value.size() > 9) return false;
    for (char c : value) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool GameExtrasExports::TakeNumberRequest(std::string& request, const char* name, std::string& number) {
    if (request.empty()) return false;
    // The swap leaves the old content of number in the request, which is why the clear must
    // follow. Emptying it before the check means a refused value is logged once and not again on
    // the next poll. The refused text still ends up in number, so callers must go by the return
    // value.
    number.swap(request);
    request.clear();
    if (IsRequestNumber(number)) return true;
    CorvaneEngine::LogError(u"Refused " + Wide(name) + u" '" + Wide(number) + u"': not a number of 1 to 9 digits");
    return false;
}

uint32_t GameExtrasExports::DesktopSizeClass(uint32_t width, uint32_t height) {
    // The ratio is tested before the widths, so a wide desktop is class 3 whatever its size:
    // 1920x1080 (1.78) gives 3, while 1280x1024 (1.25) gives 2, 1024x768 (1.33) gives 1 and
    // 800x600 gives 0. A zero height skips the division.
    if (height != 0 && static_cast<double>(width) / height > static_cast<double>(1.35f)) return 3;
    if (width == 1024) return 1;
    if (width >= 1280) return 2;
    return 0;
}

std::u16string GameExtrasExports::ExtrasPath(const std::u16string& relative) const {
    return gameFolder_ + u"\\extras\\" + relative;
}

std::u16string GameExtrasExports::MakeExportFolder(const std::u16string& name) const {
    // An unknown base folder is skipped, and an error while making either level moves on to the
    // next base. The empty result is therefore reached only after both bases have failed.
    for (const std::u16string& base : {CorvaneEngine::GetDocumentsFolder(), CorvaneEngine::GetDesktopFolder()}) {
        if (base.empty()) continue;
        const std::u16string folder = base + u"\\" + folderTitle_;
        std::u16string subfolder = folder + u"\\" + name;
        try {
            // The title folder is made first so that the parent exists when the subfolder is
            // created.
            MakeFolderIfMissing(folder);
            MakeFolderIfMissing(subfolder);
            return subfolder;
        } catch (const CorvaneEngine::Error&) {}
    }
    return std::u16string();
}

void GameExtrasExports::ShowFolder(const std::u16string& folder) {
    // A folder that cannot be opened is only logged; the files copied before the call stay where
    // they are.
    const Platform::OpenResult opened = Platform::OpenFolder(CorvaneEngine::ToNativePath(folder));
    if (opened.status != Platform::OpenStatus::Started) CorvaneEngine::LogError(Wide(opened.message));
}

void GameExtrasExports::ExportConcept(const std::string& number) {
    const std::u16string folder = MakeExportFolder(u"Concepts");
    if (folder.empty()) return;
    const std::u16string name = u"concept_" + Wide(number) + u".jpg";
    try {
        // Request "7" copies extras\concepts\concept_7.jpg under the same name. The folder is
        // shown only after the copy, so a copy that throws opens nothing.
        CorvaneEngine::CopyFile(ExtrasPath(u"concepts\\" + name), folder + u"\\" + name);
        ShowFolder(folder);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(error.GetMessage());
    }
}

void GameExtrasExports::ExportWallpapers() {
    if (currentWallpaper_.empty()) {
        CorvaneEngine::LogError(u"No wallpaper was set yet: there is no wallpaper to export");
        return;
    }
    const std::u16string folder = MakeExportFolder(u"Wallpapers");
    if (folder.empty()) return;
    std::u16string target;
    // Takes the first free number so that earlier exports are kept: with wallpaper_1.bmp and
    // wallpaper_2.bmp present the target is wallpaper_3.bmp. A directory of that name counts as
    // taken too.
    for (uint32_t k = 1; target.empty(); ++k) {
        const std::u16string candidate = folder + u"\\wallpaper_" + Wide(std::to_string(k)) + u".bmp";
        if (!CorvaneEngine::FileManager::IsFileOnDisk(candidate) && !CorvaneEngine::IsDirectory(candidate)) {
            target = candidate;
        }
    }
    try {
        CorvaneEngine::CopyFile(currentWallpaper_, target);
        ShowFolder(folder);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(error.GetMessage());
    }
}

void GameExtrasExports::ExportMusic() {
    const std::u16string folder = MakeExportFolder(u"Music");
    if (folder.empty()) return;
    try {
        CorvaneEngine::CopyFolder(ExtrasPath(u"music"), folder);
        ShowFolder(folder);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(error.GetMessage());
    }
}

void GameExtrasExports::InstallScreensaver(const std::string& number) {
    CorvaneEngine::LogMessage(u"Screensaver " + Wide(number) +
                              u" requested: screensavers cannot be installed or started on this system");
}

void GameExtrasExports::SetWallpaper(const std::string& number, Profile* profile) {
    CorvaneEngine::Window* window = CorvaneEngine::Window::Instance();
    // Without a window the size is 0x0, which gives class 0. The picture is then still looked up
    // and remembered, but no desktop is changed.
    const std::pair<uint32_t, uint32_t> desktop = window != nullptr ? window->GetDesktopSize() : std::pair{0u, 0u};
    const uint32_t sizeClass = DesktopSizeClass(desktop.first, desktop.second);
    std::u16string picture =
        ExtrasPath(u"wallpapers\\wallpaper_" + Wide(std::to_string(sizeClass)) + u"_" + Wide(number) + u".bmp");
    const std::u16string configuration = ExtrasPath(u"wallpapers\\wallpaper_config_" + Wide(number) + u".xml");
    // The configuration file is optional, and its presence alone decides whether the picture is
    // personalised. A failed build returns an empty path, which ends the request below and leaves
    // currentWallpaper_ at its previous value.
    if (CorvaneEngine::FileManager::IsFileOnDisk(configuration)) {
        picture = BuildCustomWallpaper(picture, configuration, sizeClass, profile);
    }
    if (picture.empty() || !CorvaneEngine::FileManager::IsFileOnDisk(picture)) return;
    currentWallpaper_ = picture;
    if (window != nullptr) window->SetDesktopWallpaper(picture);
}

std::u16string GameExtrasExports::BuildCustomWallpaper(const std::u16string& picture,
                                                       const std::u16string& configuration, uint32_t sizeClass,
                                                       Profile* profile) {
    const std::u16string folder = MakeExportFolder(u"Wallpaper");
    // With no export folder this path would have no base, so the folder is checked again before
    // anything is saved to it.
    const std::u16string output = folder + u"\\image.bmp";
    try {
        GameTools::XMLParser parser;
        std::unique_ptr<GameTools::XMLNode<char>> root = parser.ParseDiskFile(configuration);
        const std::string className = "id_" + std::to_string(sizeClass);
        // The configuration holds one element for each size class it supports, so class 3 reads
        // "id_3". A missing one is thrown as an engine error to share the logging and the empty
        // result of the handler below.
        GameTools::XMLNode<char>* element = root != nullptr ? root->FindChild(className) : nullptr;
        if (element == nullptr) {
            throw CorvaneEngine::Error(u"Wallpaper configuration '" + configuration + u"' has no '" + Wide(className) +
                                       u"'");
        }
        WallpaperTextItem item(picture, texts_, *element, profile);
        CustomWallpaper::Build(item);
        if (folder.empty()) return std::u16string();
        return CustomWallpaper::Save(output, item) ? output : std::u16string();
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(error.GetMessage());
        return std::u16string();
    }
}

}  // namespace TheGame
