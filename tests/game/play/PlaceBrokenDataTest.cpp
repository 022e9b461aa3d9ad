// A place whose shipped data is broken: its scene, item list, hints or glints file cut short or
// naming what the place lacks. Loading ends the game with a message naming the file and the
// fault, and the saved game is left as it was: a place destroyed while loading writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/FatalError.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "quest/saves/ProfileGameState.h"
#include "tests/game/play/PlaceWorld.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

using Files = std::map<std::string, std::string>;

// Maps each file's relative path to its bytes, so comparing two maps shows a file added, removed
// or changed. Empty folders leave no trace in it.
Files ReadFolder(const std::filesystem::path& folder) {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps the bytes unaltered, so that the comparison is exact.
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().lexically_relative(folder).string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

// The smallest hints and glints that load: their layers, "lamp" and "cup", both exist in the
// hall's scene.
constexpr const char* kHints = R"(<hints><h condition="1"><layer name="lamp"/></h></hints>)";
constexpr const char* kGlints = R"(<glints><shine layer="cup"/></glints>)";

// Fixture for a hall whose four data files can be broken one at a time and put back.
class PlaceBrokenDataTest : public ::testing::Test {
protected:
    PlaceBrokenDataTest() {
        WriteIntact();
        // Names the item, hints and glints files as well as the scene, so that loading the place
        // reads all four. No case breaks this file, so it is written once.
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml"
            hints_file="hints.xml" glints_file="glints.xml"/>)");
    }

    // Writes all four files afresh, so it serves both as the first setup and as the repair after
    // any case.
    void WriteIntact() {
        place_.WriteScene("hall", "hall", Square("lamp", 300, 300) + Square("cup", 500, 300));
        place_.WriteLampAndCupList();
        place_.Write("data\\scenes\\hall\\hints.xml", kHints);
        place_.Write("data\\scenes\\hall\\glints.xml", kGlints);
    }

    // Makes and loads the place; the fatal error's text, or an empty text when it loaded.
    std::string LoadFatalText() {
        // Stands outside the try block, so only a fatal error raised by loading is turned into
        // text.
        place_.Make();
        std::string text;
        try {
            place_.Load();
        } catch (const CorvaneEngine::FatalError& error) {
            text = CorvaneEngine::ToNarrowString(error.GetMessage());
        }
        // Runs whether or not loading failed, so the place is torn down before the next one is
        // made.
        place_.Leave();
        return text;
    }

    // The text with "<install>" standing for the place's folder below the install folder, as
    // the file layer writes it.
    std::string InPlaceFolder(std::string text) {
        std::string folder = (place_.world.Install() / "data" / "scenes" / "hall").string() + "/";
        std::replace(folder.begin(), folder.end(), '/', '\\');
        const size_t at = text.find("<install>");
        // The marker is nine characters long. Messages that name the file by its relative path
        // have no marker and come back unchanged.
        if (at != std::string::npos) text.replace(at, 9, folder);
        return text;
    }

    std::filesystem::path GameplayFolder() {
        return CorvaneEngine::ToNativePath(place_.profile->GetActiveGameState().GetFolder());
    }

    PlaceWorld place_;
};

TEST_F(PlaceBrokenDataTest, BrokenDataEndsTheGameNamingTheFileAndKeepsTheSavedGame) {
    // Shows that the intact files load, so each later failure comes from the one file that was
    // broken.
    ASSERT_EQ(LoadFatalText(), "");
    // A visit leaves a saved game behind.
    place_.Enter();
    // A mark in the saved game, looked for again at the end of the test.
    place_.Store().SetVariable("_collected-hall-lamp", "1");
    place_.Play(2);
    place_.Leave();
    // Taken after leaving, since leaving the place is what writes the save.
    const Files saved = ReadFolder(GameplayFolder());
    // With an empty folder the comparisons below would hold without proving anything.
    ASSERT_FALSE(saved.empty());

    // Some texts are cut off inside an attribute, the others are well formed but lack or
    // contradict something. Positions count from 0: in the items text, "<items>" takes 7
    // characters, "<lamp " 6 and "group=" 6, so the opening quote is at 19 and the value starts at
    // 20.
    const struct {
        const char* file;
        std::string text;
        const char* fatal;
    } cases[] = {
        {"hall.xml", "<hall><layers><lamp shader=\"scene/white\"",
         "XML format error in file '<install>hall.xml' at position 28: Error parsing element attribute"},
        {"items.xml", "<items><lamp group=\"lamp\"",
         "XML format error in file '<install>items.xml' at position 20: Error parsing element attribute"},
        {"items.xml", R"(<items><lamp layer_full_name="lamp"/></items>)",
         "Group attribute not found in data\\scenes\\hall\\items.xml file!"},
        {"items.xml", R"(<items single_group_mode="1" silhouette_mode="1"><lamp group="lamp"/></items>)",
         "Both single_group_mode && silhouette_mode enabled in file:data\\scenes\\hall\\items.xml"},
        {"hints.xml", "<hints><h condition=",
         "XML format error in file '<install>hints.xml' at position 20: Error parsing element attribute"},
        {"hints.xml", R"(<hints><h><layer name="lamp"/></h></hints>)",
         "Error in hints.xml file 'data\\scenes\\hall\\hints.xml': Cannot find condition attribute!"},
        {"hints.xml", R"(<hints><h condition="1"><layer/></h></hints>)",
         "Error in hints.xml file 'data\\scenes\\hall\\hints.xml': layer node does not contain attribute with name "
         "of layer!"},
        {"hints.xml", R"(<hints><h condition="1"><layer name="ghost"/></h></hints>)",
         "Error in hints.xml file 'data\\scenes\\hall\\hints.xml': Cannot find layer 'ghost'!"},
        {"glints.xml", "<glints><shine layer=",
         "XML format error in file '<install>glints.xml' at position 21: Error parsing element attribute"},
        {"glints.xml", R"(<glints><shine layer="ghost"/></glints>)",
         "Glints of scene 'hall': Cannot find parent layer 'ghost'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        place_.Write("data\\scenes\\hall\\" + std::string(c.file), c.text);
        EXPECT_EQ(LoadFatalText(), InPlaceFolder(c.fatal));
        // Compared after every case, so a failed load that wrote anything is pinned to the file
        // that caused it.
        EXPECT_EQ(ReadFolder(GameplayFolder()), saved);
        // Repairs the file, so that the next case has a single fault and its message is not hidden
        // by this one.
        WriteIntact();
    }
    // After all the failed loads the place opens again, and the mark shows that the save was read
    // and not begun anew.
    place_.Enter();
    EXPECT_EQ(place_.Var("_collected-hall-lamp"), "1");
}

}  // namespace
