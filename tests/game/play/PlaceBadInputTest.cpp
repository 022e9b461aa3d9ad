// Damaged files of a place: each saved file and each script of the place, truncated or
// garbled in turn, with the rest intact. The place still loads and plays, and a cut file is
// logged. A script function that raises is logged and play goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/PlaceWorld.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

constexpr const char* kHallFunctions = R"(
function ON_CLICK_bell(s) show('rang', 'bell') end
function ON_CLICK_clock(s) error('the clock is broken') end)";

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Listing(const std::filesystem::path& folder) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names += entry.path().filename().string() + " ";
    return names;
}

// Cut in half, or every seventh byte of the last two thirds inverted.
std::string Broken(std::string bytes, bool truncate) {
    if (truncate) {
        bytes.resize(bytes.size() / 2);
    } else {
        for (size_t i = bytes.size() / 3; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(~bytes[i]);
    }
    return bytes;
}

class PlaceBadInputTest : public ::testing::Test {
protected:
    PlaceBadInputTest() {
        place_.WriteScene("hall", "hall",
                          Square("bell", 100, 300) + Square("clock", 300, 300) + Square("cup", 500, 300),
                          kHallFunctions);
        place_.WriteScene("hall", "shelf", PlaceTest::CloseUp(Square("box", 300, 300)));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml">
            <subscreens><shelf scene_folder="hall" scene_file="shelf.xml"/></subscreens></level>)");
    }

    std::filesystem::path GameplayFolder() {
        return CorvaneEngine::ToNativePath(place_.profile->GetActiveGameState().GetFolder());
    }
    std::filesystem::path PlaceFolder() { return place_.world.Install() / "data" / "scenes" / "hall"; }

    // Enters, plays and leaves the place; false when that ended the game.
    bool Visit() {
        try {
            place_.Make();
            if (place_.Load() < 0) return false;
            place_.Play(2);
            place_.Leave();
            return true;
        } catch (const CorvaneEngine::FatalError& error) {
            ADD_FAILURE() << CorvaneEngine::ToNarrowString(error.GetMessage());
            place_.logic.reset();
            return false;
        }
    }

    // Each file broken in turn (cut, then garbled), visited, and put back.
    void BreakInTurn(const std::vector<std::filesystem::path>& files) {
        for (const std::filesystem::path& file : files) {
            ASSERT_TRUE(std::filesystem::exists(file)) << file << " in " << Listing(file.parent_path());
            const std::string bytes = ReadBytes(file);
            for (const bool truncate : {true, false}) {
                SCOPED_TRACE(file.filename().string() + (truncate ? " cut" : " garbled"));
                WriteBytes(file, Broken(bytes, truncate));
                place_.errors.clear();
                EXPECT_TRUE(Visit());
                // A cut file is always noticed; garbled values of a file without sums may pass.
                if (truncate) {
                    EXPECT_FALSE(place_.errors.empty()) << "nothing logged";
                }
                WriteBytes(file, bytes);
            }
        }
    }

    PlaceWorld place_;
};

TEST_F(PlaceBadInputTest, EachSavedFileOfThePlaceBrokenInTurnIsLoggedAndThePlaceStillLoads) {
    place_.Enter();
    place_.Store().SetVariable("_open_subscreen", "shelf");
    place_.Play(2);
    place_.Leave();
    const std::filesystem::path folder = GameplayFolder();
    BreakInTurn({folder / "hall.scf", folder / "shelf.scf", folder / "hall.storage", folder / "hall_animation.caf",
                 folder / "full_screen_video_state_hall.fvs"});
}

TEST_F(PlaceBadInputTest, EachScriptOfThePlaceBrokenInTurnIsLoggedAndThePlaceStillLoads) {
    BreakInTurn({PlaceFolder() / "hall.lua", PlaceFolder() / "shelf.lua"});
}

TEST_F(PlaceBadInputTest, ARaisingScriptFunctionIsLoggedAndPlayGoesOn) {
    TheGame::GameLogic& logic = place_.Enter();
    for (const int x : {300, 100}) {
        place_.world.Input().MouseMotion(x + 20, 599 - 320);
        place_.Play();
        place_.ClickAt(x + 20, 320);
    }
    EXPECT_TRUE(place_.ErrorContains("the clock is broken"));
    EXPECT_EQ(place_.Take("rang"), (PlaceTest::Lines{"rang string:bell"}));
    EXPECT_EQ(logic.GetState(), TheGame::PlaceGameLogic::kPlaying);
}

}  // namespace
