// Leaving a place saves the place's files and the profile as one: a file that cannot be
// written leaves every file of the last save as it was, and that save loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/NativePath.h"
#include "game/shell/Profile.h"
#include "quest/saves/ProfileGameState.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

// Every file under the profiles folder by its path there, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = TestSupport::ReadFileBytes(entry.path());
        }
    }
    return files;
}

class GameLogicSaveTest : public ::testing::Test {
protected:
    GameLogicSaveTest() {
        place_.WriteScene("hall", "hall", Square("lamp", 300, 100) + Square("cup", 500, 100));
        place_.WriteLampAndCupList();
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml"/>)");
    }

    // Enters the hall, sets a variable of the game, plays a frame and leaves.
    void VisitSetting(const std::string& value) {
        place_.Enter();
        place_.Store().SetVariable("visit", value);
        place_.Play();
        place_.Leave();
    }

    fs::path ProfilesFolder() const {
        return fs::path(CorvaneEngine::ToNativePath(place_.profile->GetProfileFolder())).parent_path();
    }
    fs::path GameplayFolder() const {
        return fs::path(CorvaneEngine::ToNativePath(place_.profile->GetActiveGameState().GetFolder()));
    }

    PlaceWorld place_;
};

TEST_F(GameLogicSaveTest, AFileThatCannotBeWrittenLeavesTheLastSaveWholeAndLoadable) {
    VisitSetting("first");
    const std::map<std::string, std::string> lastSave = FilesUnder(ProfilesFolder());
    ASSERT_TRUE(lastSave.contains(fs::relative(GameplayFolder() / "hall.sif", ProfilesFolder()).string()));

    // A folder in the place of the list record's file: its save cannot take its place.
    const fs::path record = GameplayFolder() / "hall.sif";
    fs::remove(record);
    fs::create_directory(record);
    VisitSetting("second");

    EXPECT_TRUE(place_.ErrorContains("Game logic: the game was not saved on leaving the place 'hall'"));
    std::map<std::string, std::string> now = FilesUnder(ProfilesFolder());
    std::map<std::string, std::string> expected = lastSave;
    expected.erase(fs::relative(record, ProfilesFolder()).string());
    EXPECT_EQ(now, expected);  // no file of the failed save, nor any temporary, is left

    fs::remove(record);
    fs::copy_file(ProfilesFolder() / ".." / "profiles_copy" / fs::relative(record, ProfilesFolder()), record);
    TheGame::Profile reloaded(CorvaneEngine::FromNativePath((place_.world.Install() / "user").string()),
                              TheGame::Profile::kOpenExisting, place_.profile->GetFileName(), false);
    reloaded.Reset(false);
    EXPECT_NO_THROW(reloaded.Load());
    reloaded.GetMainGameState().LoadVariables();
    EXPECT_EQ(reloaded.GetMainGameState().GetVariables().GetVariable("visit"), "first");
}

}  // namespace
