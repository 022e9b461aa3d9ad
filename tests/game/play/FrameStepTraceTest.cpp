// The order of a place's frame, traced from the scripts' side: in the place's first frame the
// scene's update, its per-frame listener and a subscreen's opening each write what they see
// of the variables the frame's other steps read or write, and the scene's update raises
// requests mid-frame. What each saw, and what is left after the frame, tell which steps ran
// before and after it.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/play/PlaceWorld.h"

namespace {

using PlaceTest::Lines;
using PlaceTest::PlaceWorld;
using PlaceTest::Square;

// `trace(tag, scene)` notes the tag and the variables: the playlist request, the open
// request, the current scene, the place request, the start-up flag, the pointer's x and the
// cup's availability.
constexpr const char* kTrace = R"(
local watched = {'_change_playlist', '_open_subscreen', '_current_scene', '_go_to_place', '_scene_startup',
                 '_cursor_x', '_ho_available-hall-cup'}
function trace(tag, scene)
  local seen = {}
  for i, name in ipairs(watched) do seen[i] = scene:get_var(name) end
  Write(tag .. ' ' .. table.concat(seen, '|'))
end)";

constexpr const char* kHall = R"(
function init(scene) _corvane_engine:add_listener(scene, 'on_frame') end
function update(scene)
  trace('update', scene)
  if scene:get_var('raise') ~= '' then
    scene:set_var('raise', '')
    scene:set_var('_change_playlist', 'storm')
    scene:set_var('_open_subscreen', 'shelf')
    scene:set_var('_go_to_place', 'cellar')
  end
end
function _event_listener_callback(scene, event) trace(event, scene) end)";

constexpr const char* kShelf = R"(
function ON_OPEN(scene) trace('ON_OPEN', scene) end)";

class FrameStepTraceTest : public ::testing::Test {
protected:
    FrameStepTraceTest() {
        place_.WriteScene("hall", "hall", Square("lamp", 300, 300) + Square("cup", 500, 300),
                          std::string(kTrace) + kHall);
        place_.WriteScene("hall", "shelf", PlaceTest::CloseUp(Square("box", 300, 300)), std::string(kTrace) + kShelf);
        place_.WriteScene("cellar", "cellar", Square("barrel", 100, 100));
        place_.WriteLampAndCupList();
        place_.WriteLevels(R"(
<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml">
  <subscreens><shelf scene_folder="hall" scene_file="shelf.xml"/></subscreens>
</level>
<level place="cellar" scene_folder="cellar" scene_file="cellar.xml"/>)");
    }

    // Script notes: written lines that start with one of the trace's tags.
    Lines Trace() {
        place_.Collect();
        Lines lines;
        for (const std::string& line : place_.written) {
            for (const char* tag : {"update ", "on_frame ", "ON_OPEN "}) {
                if (line.rfind(tag, 0) == 0) lines.push_back(line);
            }
        }
        place_.written.clear();
        return lines;
    }

    PlaceWorld place_;
};

TEST_F(FrameStepTraceTest, TheFirstFrameRunsItsStepsInOrder) {
    TheGame::GameLogic& logic = place_.Make();
    place_.Load();
    place_.world.Input().MouseMotion(450, 599 - 400);
    place_.Frame([] {});
    Trace();
    place_.Store().SetVariable("raise", "1");
    place_.Store().SetVariable("_cursor_x", "unset");

    place_.Play();

    EXPECT_EQ(Trace(), (Lines{
                           // The pointer (step 14) is published before the scenes run (step 21);
                           // the cup is not yet published as available (step 31).
                           "update ||hall||1|450|",
                           // The listeners (step 22) run after the scene raised its requests.
                           "on_frame storm|shelf|hall|cellar|1|450|",
                           // The subscreen opens (step 23) after both; the place request
                           // (step 28) and the start-up flag (step 27) are still to come.
                           "ON_OPEN storm||hall|cellar|1|450|",
                       }));
    // The playlist request was read before the scene raised it (step 9) and waits for the
    // next frame; the current scene (step 12) is still the place.
    EXPECT_EQ(place_.Var("_change_playlist"), "storm");
    EXPECT_NE(place_.music.GetRequestedPlaylist(), "storm");
    EXPECT_EQ(place_.Var("_current_scene"), "hall");
    // Later steps ran after the subscreen opened.
    EXPECT_EQ(place_.Var("_scene_startup"), "");
    EXPECT_EQ(place_.Var("_go_to_place"), "");
    EXPECT_EQ(logic.GetState(), TheGame::PlaceGameLogic::kFinished);
    EXPECT_EQ(place_.Var("_ho_available-hall-cup"), "1");
}

}  // namespace
