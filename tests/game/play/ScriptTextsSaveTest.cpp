// What a place's script hands to the game, the scenes or the profile and a saved file keeps: a
// text longer than the file's field can hold (a short string holds 254 characters) is refused
// where the script hands it over, with a line in the log or a script error, and every file of
// the place and the profile is still saved on leaving. Whatever a script can make the engine
// keep without end (ids, keys, sound groups and names, listeners, score items, texts handed
// to it) stops at the bound on what scripts keep, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "game/play/script/HandedTexts.h"
#include "game/shell/Profile.h"
#include "quest/saves/ProfileGameState.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/inventory/PlaceInventory.h"
#include "tests/tools/KeptCeiling.h"
#include "tools/SoundLibrary.h"

namespace {

namespace fs = std::filesystem;

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

// The layers the cases act on, each with the event that plays its animation, and a label of
// 1000 characters.
const std::string kLayers = Square("pane", 100, 100, R"(maps="pane")") + Square("stage", 200, 100, R"(maps="stage")") +
                            Square("puppet", 300, 100, R"(maps="puppet")") +
                            Square("lamp", 400, 100, R"(maps="lamp")") + R"(
<window_input_zurizir_name><controls><edit_box>
  <text type="edit_box" position="0 300" size="300 40" maps="name"/>
</edit_box></controls></window_input_zurizir_name>
<caption type="text_label" position="500 100" size="200 40" text="')" +
                            std::string(1000, 'c') + R"('"/>)";

// The scene's animations and maps: each sub-animation takes its text from the variable "long".
const std::string kScene = R"(<hall>
<animations>
  <cursor><window cursor="%long%"/></cursor>
  <state><scene_player scene_player_state="%long%"/></state>
  <model><model model="%long%"/></model>
  <shader><shader shader="%long%"/></shader>
  <name><edit_box text="%long%"/></name>
</animations>
<maps>
  <pane><on event="CURSOR" animation="cursor"/></pane>
  <stage><on event="STATE" animation="state"/></stage>
  <puppet><on event="MODEL" animation="model"/></puppet>
  <lamp><on event="SHADER" animation="shader"/></lamp>
  <name><on event="NAME" animation="name"/></name>
</maps>
<layers>)" + kLayers + R"(</layers>
<scripts><main file_name="hall.lua"/></scripts>
</hall>)";

// The script runs the case's Lua in its first frame, or in every frame, with `L` a text of 255
// characters, `scene` the place's scene and `frames` the frame's number; it notes the case in
// the variable "marker" in the first frame, so that the marker in the saved files shows a
// save made after the case, and the frame's number in "frames" at the end of every frame.
std::string Script(const std::string& caseLua, const std::string& marker, bool everyFrame) {
    return std::string(TestSupport::kLuaShowFunction) + R"(
L = string.rep('x', 255)
frames = 0
function update(scene)
  frames = frames + 1
  if frames == 1 then scene:set_var('marker', ')" +
           marker + R"(') end
  if frames == 1 or )" +
           (everyFrame ? "true" : "false") + R"( then
)" + caseLua +
           R"(
  end
  scene:set_var('frames', frames)
end
)";
}

// The hall of a new profile, its script running the case's Lua.
class Hall {
public:
    Hall(const std::string& caseLua, const std::string& marker, bool everyFrame = false) {
        place_.soundLibrary = &sounds_;
        place_.Write("data\\score_system\\score.xml", R"(<score><item name="found" points="10"/></score>)");
        place_.Write("data\\scenes\\hall\\hall.xml", kScene);
        place_.Write("data\\scenes\\hall\\hall.lua", Script(caseLua, marker, everyFrame));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        inventory_.Create();
    }

    // Enters the hall, plays a few frames and leaves, which saves the place and the profile.
    void Visit(int frames = 4) {
        place_.Enter();
        place_.Play(frames);
        place_.Leave();
    }

    // Whether a line of the log (an error, or a line a script wrote) holds the text.
    bool Logged(const std::string& text) {
        place_.Collect();
        for (const auto* lines : {&place_.errors, &place_.written}) {
            for (const std::string& line : *lines) {
                if (line.find(text) != std::string::npos) return true;
            }
        }
        return false;
    }

    // The marker in the profile as the next start reads it: its file and the main game's
    // variables; what went wrong when it cannot be read.
    std::string SavedMarker() { return SavedVariable("marker"); }

    std::string SavedVariable(const std::string& name) {
        try {
            TheGame::Profile reloaded(CorvaneEngine::FromNativePath((place_.world.Install() / "user").string()),
                                      TheGame::Profile::kOpenExisting, place_.profile->GetFileName(), false);
            reloaded.Reset(false);
            reloaded.Load();
            reloaded.GetMainGameState().LoadVariables();
            return reloaded.GetMainGameState().GetVariables().GetVariable(name);
        } catch (const CorvaneEngine::Error& error) {
            return "(unreadable: " + CorvaneEngine::ToNarrowString(error.GetMessage()) + ")";
        }
    }

    // The profile's file and its achievements, as saved.
    fs::path ProfileFile() const {
        const TheGame::Profile& profile = *place_.profile;
        return fs::path(CorvaneEngine::ToNativePath(profile.GetProfilePath(profile.GetFileName())));
    }
    fs::path AchievementsFile() const {
        return fs::path(CorvaneEngine::ToNativePath(place_.profile->GetAchievementsPath()));
    }

    fs::path GameplayFolder() const {
        return fs::path(CorvaneEngine::ToNativePath(place_.profile->GetActiveGameState().GetFolder()));
    }

private:
    PlaceWorld place_;
    PlaceTest::PlaceInventory inventory_{place_};
    GameTools::SoundLibrary sounds_{1.0f, 1.0f, 1.0f, 1.0f};
};

TEST(ScriptTextsSave, ATextNoSavedFileCanHoldIsRefusedAndEveryFileOfThePlaceAndTheProfileIsSaved) {
    struct Case {
        const char* field;  // where the text would have been saved
        const char* lua;
        const char* refusal;  // in the log, or the script error the script writes
    };
    const Case cases[] = {
        // The profile (.upf): the score's awarded ids and its queued plates (a plate stays queued
        // while another is on show), the companion's name.
        {"awarded bonus id", "scene:set_var('_add_bonus_0', 'found') scene:set_var('_add_bonus_0_id', L)",
         "A bonus whose id is longer than 254 characters is not awarded"},
        {"plate id", "scene:set_var('_add_plate_bonus_0', 'found') scene:set_var('_add_plate_bonus_0_id', L)",
         "A bonus plate whose name, icon or id is longer than 254 characters is not queued"},
        {"plate name",
         "scene:set_var('_bonus_plate_name', 'on show') scene:set_var('_change_score_name', L) "
         "scene:set_var('_add_plate_bonus_0', L) scene:set_var('_add_plate_bonus_0_id', 'named')",
         "A bonus plate whose name, icon or id is longer than 254 characters is not queued"},
        {"plate icon",
         "scene:set_var('_bonus_plate_name', 'on show') scene:set_var('_change_score_name', 'p') "
         "scene:set_var('_change_score_icon', L) scene:set_var('_add_plate_bonus_0', 'p') "
         "scene:set_var('_add_plate_bonus_0_id', 'iconed')",
         "A bonus plate whose name, icon or id is longer than 254 characters is not queued"},
        {"companion name",
         "scene:set_var('long', \"'\" .. L .. \"'\") scene:fire_event('NAME') "
         "scene:set_var('_engine_track_imp_name_window', 'ok')",
         "A companion name longer than 254 characters is not taken"},
        // The achievements (_achievements.ffs): keys of one-step and counted achievements, the
        // morphing object's and the hidden-object place's.
        {"one-step achievement key", "scene:set_var('_achievment_01_id', L)",
         "Achievement 'achievment_01': a key longer than 254 characters is not counted"},
        {"counted achievement key", "scene:set_var('_achievment_02_id', L)",
         "Achievement 'achievment_02': a key longer than 254 characters is not counted"},
        {"morphing object key",
         "scene:set_var('_achievment_04_id', L) scene:set_var('_morphing_object_collected', '1')",
         "Achievement 'achievment_04': a key longer than 254 characters is not counted"},
        {"hint-free place",
         "scene:set_var('_item_name_after_hidden_completed', 'key') "
         "scene:set_var('_achievement_no_hint_on_ho', '1') scene:set_var('_achievement_no_hint_on_ho_name', L)",
         "Achievement 'achievment_02': a key longer than 254 characters is not counted"},
        // The place's state (.scf): sub-animation attributes taken from a variable.
        {"layer cursor", "scene:set_var('long', L) scene:fire_event('CURSOR')",
         "the value of \"cursor\" for layer 'pane' is longer than 254 characters and is not taken"},
        {"scene player state", "scene:set_var('long', L) scene:fire_event('STATE')",
         "the value of \"scene_player_state\" for layer 'stage' is longer than 254 characters and is not taken"},
        {"model name", "scene:set_var('long', L) scene:fire_event('MODEL')",
         "the value of \"model\" for layer 'puppet' is longer than 254 characters and is not taken"},
        {"shader name", "scene:set_var('long', L) scene:fire_event('SHADER')",
         "the value of \"shader\" for layer 'lamp' is longer than 254 characters and is not taken"},
        {"timer name", "local ok, message = pcall(scene.create_timer, scene, L, 1) Write(message)",
         "timer name is longer than 254 characters"},
        // The camera animation (.caf) and the full-screen video (.fvs).
        {"camera animation model", "scene:set_var('_scene_animation', L)",
         "A camera animation model name of 255 characters is not taken"},
        {"camera animation command",
         "scene:set_var('_scene_animation', 'camera') scene:set_var('_scene_animation_state', L)",
         "A camera animation command of 255 characters is not run"},
        {"full-screen video file",
         "scene:set_var('_full_screen_video_file_name', L) scene:set_var('_fullscreen_video_state', 'start')",
         "A full-screen video whose file or sound name is longer than 254 characters is not played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CorvaneEngine::FailedSaves::Clear();
        Hall hall(c.lua, c.field);
        hall.Visit();
        EXPECT_TRUE(hall.Logged(c.refusal)) << c.refusal;
        EXPECT_FALSE(hall.Logged("was not saved")) << "a file of the place or the profile was not saved";
        EXPECT_FALSE(hall.Logged("Game logic: the game was not saved on leaving the place"));
        EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
        // The place's files are committed with the profile, all or none: the marker of this
        // visit in the profile's variables shows that all were.
        EXPECT_EQ(hall.SavedMarker(), c.field);
        for (const char* file : {"hall.scf", "hall_animation.caf", "_variables.ffs", "_inventory.ffs"}) {
            EXPECT_TRUE(fs::is_regular_file(hall.GameplayFolder() / file)) << file;
        }
    }
}

// A script that makes the engine keep something without end: each kind stops at the bound on
// what scripts keep (set low here), with a line in the log or a script error, every frame of
// the visit still runs, and the place and the profile are saved, their files below the bound.
TEST(ScriptTextsSave, WhatAScriptAddsWithoutEndStopsAtTheBoundAndThePlaceIsSaved) {
    constexpr size_t kBound = size_t{64} << 10;
    const LuaTest::KeptCeiling ceiling(kBound);
    // `id(n)`: a distinct text of 240 characters for each number; `fill(call)`, in the first
    // frame, calls until the call is refused and writes the refusal.
    const std::string ids =
        "local function id(n) return string.rep('i', 230) .. string.format('%010d', n) end\n"
        "local function fill(call) if frames > 1 then return end for n = 1, 100000 do "
        "local ok, message = pcall(call, n) if not ok then Write(message) return end end end\n";
    struct Case {
        const char* kind;
        std::string lua;  // run in every frame
        const char* refusal;
    };
    const Case cases[] = {
        {"awarded bonus ids",
         ids + "for n = 0, 4 do scene:set_var('_add_bonus_' .. n, 'found') "
               "scene:set_var('_add_bonus_' .. n .. '_id', id(frames * 5 + n)) end",
         "A bonus is not awarded: the score's awarded ids and plates would grow past their bound of 65536 bytes"},
        {"queued plates",
         ids + "scene:set_var('_bonus_plate_name', 'on show') for n = 0, 4 do "
               "scene:set_var('_add_plate_bonus_' .. n, 'found') "
               "scene:set_var('_add_plate_bonus_' .. n .. '_id', id(frames * 5 + n)) end",
         "A bonus plate is not queued: the score's awarded ids and plates would grow past their bound of 65536 bytes"},
        {"achievement keys",
         ids + "for i, n in ipairs({'01', '02', '03', '05', '06', '07', '08', '09', '11', '12'}) do "
               "scene:set_var('_achievment_' .. n .. '_id', id(frames * 10 + i)) end",
         "a key is not counted: the achievements' keys would grow past their bound of 65536 bytes"},
        {"sound groups",
         "if frames == 1 then for n = 1, 100000 do local ok, message = pcall(scene.mute_sounds_group, scene, n) "
         "if not ok then Write(message) break end end end",
         "sound groups would grow past their bound of 65536 bytes"},
        {"sound groups the game applies",
         "if frames < 3 then for n = 1, 100000 do if not pcall(scene.mute_sounds_group, scene, n) then break end end "
         "elseif frames == 3 then scene:set_var('_mute_sound_groups', '100001') end",
         "Sound group 100001 of scene 'hall' is not muted or unmuted: its sound groups would grow past their bound of "
         "65536 bytes"},
        {"listeners", ids + "fill(function(n) _corvane_engine:add_listener(scene, 'on_layer_' .. id(n)) end)",
         "error in function 'add_listener': listeners would grow past their bound of 65536 bytes"},
        {"listeners of one layer",
         ids + "fill(function() _corvane_engine:add_listener(scene, 'click_on_layer', 'pane') end)",
         "error in function 'add_listener': listeners would grow past their bound of 65536 bytes"},
        {"sound names played and stopped",
         ids + "fill(function(n) (n % 2 == 0 and scene.play_sound or scene.stop_sound)(scene, id(n)) end)",
         "sound names would grow past their bound of 65536 bytes"},
        {"score items a script defines",
         "scene:set_var('_change_score_name', string.rep('s', 2000) .. frames) scene:set_var('_change_score_icon', L)",
         "A score item is not defined: the score's items would grow past their bound of 65536 bytes"},
        {"texts handed to the script",
         ids + "held = held or {} local caption = _corvane_engine:get_layer(scene, 'caption') "
               "fill(function(n) held[n] = caption:get_text() end)",
         "error in function 'get_text': texts handed to scripts would grow past their bound of 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CorvaneEngine::FailedSaves::Clear();
        Hall hall(c.lua, c.kind, true);
        hall.Visit(80);
        EXPECT_TRUE(hall.Logged(c.refusal)) << c.refusal;
        EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
        EXPECT_EQ(hall.SavedMarker(), c.kind);
        EXPECT_EQ(hall.SavedVariable("frames"), "80");
        // The place's scripts have ended: Lua has collected every text handed to them.
        EXPECT_EQ(TheGame::HandedTexts::GetHeldBytes(), 0u);
        for (const fs::path& file : {hall.ProfileFile(), hall.AchievementsFile(), hall.GameplayFolder() / "hall.scf"}) {
            EXPECT_LT(fs::file_size(file), kBound) << file;
        }
    }
}

}  // namespace
