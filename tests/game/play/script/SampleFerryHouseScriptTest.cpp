// The sample's ferry-house script on a stand-in of its scene: it registers its arrival
// listener, keeps its state in the script storage and answers the game's calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/SceneScriptManager.h"
#include "tests/game/play/PlayWorld.h"

namespace {

// The layers the script uses; the open chest starts hidden.
constexpr const char* kFerryHouse = R"(<ferry_house><animations/>
  <layers>
    <ferryman shader="scene/white" position="100 100" size="60 120"/>
    <chest shader="scene/white" position="300 100" size="80 60"/>
    <chest_open shader="scene/white" position="300 100" size="80 60" color="1 1 1 0"/>
    <ferry shader="scene/white" position="500 100" size="200 80"/>
  </layers>
  <maps/>
  <scripts><main file_name="ferry_house.lua"/></scripts>
</ferry_house>)";

std::string SampleScript() {
    std::ifstream in(std::filesystem::path(CORVANE_SOURCE_DIR) / "sample/data/scenes/ferry_house/ferry_house.lua");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

float StoredNumber(const GameTools::ScriptStorage& storage, const char* key) {
    const GameTools::ScriptStorage::Value* value = storage.Find(key);
    return value != nullptr && std::holds_alternative<float>(*value) ? std::get<float>(*value) : -1.0f;
}

TEST(SampleFerryHouseScriptTest, TheScriptCountsVisitsInItsStorageAndKeepsTheChestOpen) {
    PlayTest::PlayWorld play;
    const std::string script = SampleScript();
    ASSERT_FALSE(script.empty());
    play.Write("data\\scenes\\ferry_house\\ferry_house.xml", kFerryHouse);
    play.Write("data\\scenes\\ferry_house\\ferry_house.lua", script);

    SceneTools::ScenePlayer* scene = &play.Start("ferry_house", "data\\scenes\\ferry_house\\ferry_house.xml");
    play.LoadedFrame();
    ASSERT_EQ(play.registry.GetPending().size(), 1u);
    EXPECT_EQ(play.registry.GetPending()[0]->event, "on_enter");
    EXPECT_EQ(StoredNumber(play.storage, "visits"), 1.0f);

    scene->GetScriptManager()->CallFunction("ON_CLICK_ferry");
    EXPECT_EQ(play.variables.GetVariable("_game_is_over"), "");
    scene->GetScriptManager()->CallFunction("ON_CLICK_ferryman");
    EXPECT_EQ(play.variables.GetVariable("_start_dialog"), "ferryman_greeting");
    scene->GetScriptManager()->CallFunction("ON_USE_key_ON_chest");
    EXPECT_EQ(play.variables.GetVariable("_show_comment"), "ferry_house/chest_opened");
    EXPECT_EQ(play.variables.GetVariable("_add_bonus_0_id"), "ferry_chest");
    EXPECT_EQ(play.variables.GetVariable("_achievment_01_id"), "ferry_chest");
    EXPECT_FLOAT_EQ(scene->GetLayer("chest_open")->GetWindow()->GetAlpha(), 1.0f);
    // Boarding: the hero's last line, no more clicks on the place, and the end once it is read.
    scene->GetScriptManager()->CallFunction("ON_CLICK_ferry");
    EXPECT_EQ(play.variables.GetVariable("_show_comment"), "ferry_house/ferry_leaves");
    EXPECT_EQ(play.variables.GetVariable("_lock_scene"), "1");
    EXPECT_EQ(play.variables.GetVariable("_game_is_over"), "");
    for (int frame = 0; frame < 80 && play.variables.GetVariable("_game_is_over").empty(); ++frame) play.Frames(1);
    EXPECT_EQ(play.variables.GetVariable("_game_is_over"), "1");

    // The next visit is a new scene and a new Lua state; the storage stays.
    play.Remove(*scene);
    scene = &play.Start("ferry_house", "data\\scenes\\ferry_house\\ferry_house.xml");
    play.LoadedFrame();
    EXPECT_EQ(StoredNumber(play.storage, "visits"), 2.0f);
    EXPECT_EQ(play.variables.GetVariable("_lock_scene"), "") << "the place left locked stays locked";
    EXPECT_FLOAT_EQ(scene->GetLayer("chest_open")->GetWindow()->GetAlpha(), 1.0f);
    EXPECT_TRUE(play.errors.empty()) << play.errors.front();
}

}  // namespace
