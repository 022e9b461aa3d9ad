/*
 * Checks how numbered slots are tied to named string variables in a shared store. The table gives
 * each slot's variable name and, for some rows, a default; making a manager creates the missing
 * variables and writes those defaults, after which indexing by slot reaches the store's own
 * strings. The last test also hands the store to a scene player, so that a Lua script and slot
 * access exchange values through it. Where a manager is made, its store is declared first and so
 * outlives it.
 */
#include "game/play/GameLogicVariableManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/FatalError.h"
#include "scene/SceneVariableManager.h"
#include "tests/scene/ScenePlayerWorld.h"

namespace {

using Manager = TheGame::GameLogicVariableManager;

// Walks the rows in order against a running slot number, which catches a gap, a swap or a repeated
// slot.
TEST(GameLogicVariableManagerTest, TheTableRunsOverSlotsOneToOneHundredFiveWithoutThirtySix) {
    const Manager::Table& table = Manager::GetTable();
    std::set<std::string> names;
    uint32_t expectedSlot = 1;
    std::map<std::string, std::string> defaults;
    for (const Manager::Row& row : table) {
        // After row 35 the counter stands at 36 and is moved on, so the next row must carry slot
        // 37.
        if (expectedSlot == 36) ++expectedSlot;
        EXPECT_EQ(row.slot, expectedSlot) << row.name;
        ++expectedSlot;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        // A null default means the row has none and its value is kept; an empty string is a real
        // default that clears the value.
        if (row.defaultValue != nullptr) defaults[row.name] = row.defaultValue;
    }
    // The counter ends one past the last slot, 105, so rows missing from the end would leave it
    // lower.
    EXPECT_EQ(expectedSlot, 106u);
    // Rows around the skipped slot and the numbered groups.
    const std::map<uint32_t, std::string> spots = {
        {1, "_show_comment"},
        {10, "_go_to_place"},
        {35, "_mute_game_music"},
        {37, "_hide_cursor"},
        {56, "_morphing_object_collected"},
        {57, "_add_bonus_0"},
        {62, "_add_bonus_pos_0"},
        {72, "_add_plate_bonus_0"},
        {82, "_add_plate_bonus_0_id"},
        {91, "_add_plate_bonus_9_id"},
        {92, "_add_bonus_0_id"},
        {105, "_engine_track_imp_name_window"},
    };
    // A listed slot absent from the table would pass unnoticed here; the sequence check above
    // rules that out.
    for (const Manager::Row& row : table) {
        const auto spot = spots.find(row.slot);
        if (spot != spots.end()) {
            EXPECT_EQ(row.name, spot->second) << row.slot;
        }
    }
    const std::map<std::string, std::string> expectedDefaults = {
        {"_scene_startup", "1"},         {"_open_subscreen", ""},    {"_close_subscreen", ""},     {"_hide_glint", ""},
        {"_play_leave_scene_sound", ""}, {"_mute_sound_groups", ""}, {"_unmute_sound_groups", ""},
    };
    EXPECT_EQ(defaults, expectedDefaults);
}

// Values that differ from the defaults are stored first, so a reset can be told from a value left
// alone.
TEST(GameLogicVariableManagerTest, EachBindingResetsTheDefaultsAndKeepsEveryOtherValue) {
    SceneTools::SceneVariableManager store;
    store.SetVariable("_scene_startup", "0");
    store.SetVariable("_open_subscreen", "chest");
    store.SetVariable("_mute_sound_groups", "2");
    store.SetVariable("_show_comment", "hello");
    // Held by pointer so that the binding can be ended and made again on the same store.
    auto manager = std::make_unique<Manager>(store);
    EXPECT_EQ(store.GetVariable("_scene_startup"), "1");
    EXPECT_EQ(store.GetVariable("_open_subscreen"), "");
    EXPECT_EQ(store.GetVariable("_mute_sound_groups"), "");
    EXPECT_EQ(store.GetVariable("_show_comment"), "hello");
    // Every row's variable now exists in the store.
    for (const Manager::Row& row : Manager::GetTable()) EXPECT_EQ(store.GetVariables().count(row.name), 1u) << row.name;
    for (size_t slot = 0; slot < Manager::kSlotCount; ++slot)
        EXPECT_EQ(manager->IsBound(slot), slot != 0 && slot != 36);

    // A request left by the previous place survives the next binding; the defaults do not.
    (*manager)[Manager::kGoToPlace] = "ferry_house";
    // Leaves the value empty, so the "1" seen after the second binding can only come from the
    // default.
    manager->ClearValue(Manager::kSceneStartup);
    (*manager)[Manager::kHideGlint] = "glint_1";
    // Ending a binding leaves the store's values as they are; defaults are written only when a
    // manager is made.
    manager.reset();
    EXPECT_EQ(store.GetVariable("_go_to_place"), "ferry_house");
    EXPECT_EQ(store.GetVariable("_hide_glint"), "glint_1");
    manager = std::make_unique<Manager>(store);
    EXPECT_EQ((*manager)[Manager::kGoToPlace], "ferry_house");
    EXPECT_EQ((*manager)[Manager::kSceneStartup], "1");
    EXPECT_EQ((*manager)[Manager::kHideGlint], "");
}

TEST(GameLogicVariableManagerTest, SlotsStayTheStoresOwnValuesAsVariablesAreAdded) {
    SceneTools::SceneVariableManager store;
    const Manager manager(store);
    // Adding this many variables makes the store grow well past its size at binding, which would
    // expose slots that no longer point at the live strings.
    for (int i = 0; i < 2000; ++i) store.SetVariable("later_" + std::to_string(i), "x");
    manager[Manager::kStartDialog] = "dialog_1";
    EXPECT_EQ(store.GetVariable("_start_dialog"), "dialog_1");
    store.SetVariable("_current_scene", "moor_gate");
    EXPECT_EQ(manager[Manager::kCurrentScene], "moor_gate");
    // Comparing addresses proves that the slot is the stored string itself and not an equal copy.
    EXPECT_EQ(&manager[Manager::kCurrentScene], &store.GetOrCreateVariable("_current_scene"));
}

TEST(GameLogicVariableManagerTest, AnUnboundSlotIsFatal) {
    SceneTools::SceneVariableManager store;
    const Manager manager(store);
    // One number below the first slot, the skipped one, and one past the last; the cast is needed
    // because none of them has a row.
    for (uint32_t slot : {0u, 36u, 106u}) {
        EXPECT_THROW(manager[static_cast<Manager::Slot>(slot)], CorvaneEngine::FatalError) << slot;
    }
}

// A scene player sharing the store: its script reads what the game logic writes through a
// slot, and the game logic reads what the script writes.
TEST(GameLogicVariableManagerTest, ScriptsAndTheGameLogicSeeEachOthersWrites) {
    SceneTest::ScenePlayerWorld scenes;
    scenes.Write("data\\scenes\\hall.xml", R"(<hall>
  <layers><back shader="scene/white" position="0 0" size="800 600"/></layers>
  <scripts><main file_name="hall.lua"/></scripts>
  <maps/>
</hall>)");
    // Each update notes both variables joined by a bar, and answers "ferry_house" by writing a
    // request of its own.
    scenes.Write("data\\scenes\\hall.lua", R"(
function update(scene)
  note(scene:get_var("_go_to_place") .. "|" .. scene:get_var("_scene_startup"))
  if scene:get_var("_go_to_place") == "ferry_house" then scene:set_var("_open_subscreen", "chest") end
end)");
    SceneTools::SceneVariableManager store;
    // Bound before the player starts, so the script's first update already sees the startup
    // default "1".
    const Manager manager(store);
    auto player = scenes.Make("data\\scenes\\hall.xml", &store);
    player->LoadScripts(&scenes.initialiser);
    player->Start();
    scenes.Frames(2, *player);
    manager[Manager::kGoToPlace] = "ferry_house";
    // The script must see this as empty, which turns its note from "|1" into "ferry_house|".
    manager.ClearValue(Manager::kSceneStartup);
    scenes.Frames(1, *player);
    EXPECT_EQ(manager[Manager::kOpenSubscreen], "chest");
    ASSERT_GE(SceneTest::ScriptNotes().size(), 2u);
    EXPECT_EQ(SceneTest::ScriptNotes().front(), "|1");
    EXPECT_EQ(SceneTest::ScriptNotes().back(), "ferry_house|");
}

}  // namespace
