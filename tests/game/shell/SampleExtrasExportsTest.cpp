// The sample's extras folder as built: a picture per desktop size class of that class's
// size, a configuration whose every size class reads and centres its text on the picture,
// and concept, music and wallpaper exports from it into a temporary home.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/graphics/Image.h"
#include "game/shell/GameExtrasExports.h"
#include "game/shell/WallpaperTextItem.h"
#include "platform/system/Opener.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tools/XMLParser.h"

namespace {

namespace fs = std::filesystem;
using TheGame::GameExtrasExports;

// Checks the built extras folder from two sides. The first test matches pictures with their size
// classes and with the text positions in the wallpaper configuration; the second runs the exports
// and looks for the resulting files. The fixture's file manager reads from the built install
// folder and has a temporary per-user folder. The export test also points HOME into that temporary
// folder, so the documents folder is resolved inside it.
const fs::path kExtras = fs::path(CORVANE_BINARY_DIR) / "install/extras";

std::u16string Engine(const fs::path& path) { return CorvaneEngine::FromNativePath(path.string()); }

// The log and the file manager of a running game, over the built install folder.
class SampleExtrasExports : public ::testing::Test {
protected:
    // The message manager goes in first and comes out last, so it is present for the whole life of
    // the file manager.
    SampleExtrasExports() {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", false, false, u""));
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(Engine(kExtras.parent_path()), Engine(dir_.Path()), false));
    }
    ~SampleExtrasExports() override {
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::MessageManager::Reset();
    }

    // As a member it exists before the constructor body asks for its path, and it is destroyed
    // after the destructor body has reset the file manager.
    TestSupport::TempDir dir_;
};

TEST_F(SampleExtrasExports, EachSizeClassHasItsPictureAndItsTextPlacedOnIt) {
    GameTools::XMLParser parser;
    std::unique_ptr<GameTools::XMLNode<char>> root =
        parser.ParseDiskFile(Engine(kExtras / "wallpapers/wallpaper_config_1.xml"));
    ASSERT_NE(root, nullptr);
    for (uint32_t sizeClass = 0; sizeClass < 4; ++sizeClass) {
        // The size class is the first number of the file name and also the suffix of the
        // configuration element: class 2 pairs "wallpaper_2_1.bmp" with "id_2".
        const fs::path picturePath = kExtras / ("wallpapers/wallpaper_" + std::to_string(sizeClass) + "_1.bmp");
        CorvaneEngine::Image picture;
        ASSERT_TRUE(picture.LoadFromDisk(Engine(picturePath))) << picturePath;
        // The class computed from the picture's real size must lead back to the number in its
        // name.
        EXPECT_EQ(GameExtrasExports::DesktopSizeClass(picture.GetWidth(), picture.GetHeight()), sizeClass);

        GameTools::XMLNode<char>* element = root->FindChild("id_" + std::to_string(sizeClass));
        ASSERT_NE(element, nullptr) << sizeClass;
        TheGame::WallpaperTextItem item(Engine(picturePath), nullptr, *element, nullptr);
        EXPECT_EQ(item.fontName, "wallpaper");
        EXPECT_LT(static_cast<uint32_t>(item.x), picture.GetWidth()) << sizeClass;
        EXPECT_LT(static_cast<uint32_t>(item.y), picture.GetHeight()) << sizeClass;
    }
}

TEST_F(SampleExtrasExports, TheConceptTheMusicAndAWallpaperGoToTheDocuments) {
    const TestSupport::TempDir& dir = dir_;
    // With HOME at "home" and no XDG_CONFIG_HOME, the XDG default for the settings is
    // "home/.config", where this file lies. Its entry makes "home/Docs" the documents folder.
    dir.Write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    TestSupport::ScopedEnv home("HOME", dir.Native() + "/home");
    TestSupport::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    // The standard command "true" does nothing and succeeds, so no viewer or file browser starts
    // during the test.
    Platform::SetOpenerProgram("true");
    GameExtrasExports exports(nullptr, Engine(kExtras.parent_path()));
    exports.ExportConcept("1");
    exports.ExportMusic();
    exports.SetWallpaper("1", nullptr);  // no window here: the composed picture is only kept
    exports.ExportWallpapers();
    Platform::SetOpenerProgram("");
    const fs::path folder = dir.Path() / "home/Docs/Quillmoor 5 CE";
    // "Wallpaper" and "Wallpapers" are two different folders: the first holds the composed
    // picture, the second the exported one.
    for (const char* file : {"Concepts/concept_1.jpg", "Music/track_0.ogg", "Music/track_1.ogg", "Music/track_2.ogg",
                             "Wallpaper/image.bmp", "Wallpapers/wallpaper_1.bmp"}) {
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    }
    // Equal sizes show that the copy is not cut short; the bytes themselves are not compared.
    EXPECT_EQ(fs::file_size(folder / "Concepts/concept_1.jpg"), fs::file_size(kExtras / "concepts/concept_1.jpg"));
    EXPECT_EQ(CorvaneEngine::ToNativePath(exports.GetCurrentWallpaper()), (folder / "Wallpaper/image.bmp").string());
}

}  // namespace
