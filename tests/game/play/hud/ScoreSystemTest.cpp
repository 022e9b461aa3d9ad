/*
 * Covers how points reach the player: the table of score items, the queue of bonus plates and the
 * score pop-ups. ScoreManager reads both score files in its constructor, so the tests write them
 * first and then build it. Plates and their granted keys pass through a ScoreState and back, while
 * the pop-up test drives five scene layers directly and sets their alpha by hand in place of the
 * scene's animation.
 */
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/BonusPlateList.h"
#include "game/play/hud/PopupItemsManager.h"
#include "game/play/hud/ScoreManager.h"
#include "game/shell/ScoreState.h"
#include "scene/SceneLayer.h"
#include "tests/game/play/hud/HudPartsWorld.h"
#include "tools/Sprite2D.h"

#include <gtest/gtest.h>

namespace {

using TheGame::ScoreItem;

// Valid settings for tests that are about something else; the fractional and negative values also
// show that both are read as given.
constexpr const char* kSettings = R"(<settings><popup_displacement value="12.5 -40"/></settings>)";

class ScoreSystemTest : public ::testing::Test {
protected:
    // Takes only the inner elements and adds the root itself. A ScoreManager built earlier does
    // not see the new files, so call this before constructing one.
    void WriteScore(const std::string& items, const std::string& settings = kSettings) {
        hud_.Write("data\\score_system\\score.xml", "<score>" + items + "</score>");
        hud_.Write("data\\score_system\\score_settings.xml", settings);
    }

    HudTest::HudPartsWorld hud_;
};

TEST_F(ScoreSystemTest, ItemTableReadsPlatesAndOtherItems) {
    WriteScore(R"(<plate name="first_try" points="500" icon_name="gameplay/plates/star" add_score="0"/>
                  <item name="found" points="10" icon_name="ignored"/>
                  <plate name="no_points"/>
                  <item name="found" points="25" add_score="7"/>)");
    const TheGame::ScoreManager scores;
    struct Case {
        const char* name;
        bool isPlate;
        uint32_t points;
        const char* icon;
        bool addScore;
    };
    // The expected values also pin the defaults: a missing add_score counts as true, as does the
    // "7" of the later "found", and only "0" turns it off here. A plate without points gets the
    // kNoPoints marker.
    const Case cases[] = {
        {"first_try", true, 500, "gameplay/plates/star", false},
        // The later element of a name wins; only plates keep an icon.
        {"found", false, 25, "", true},
        {"no_points", true, ScoreItem::kNoPoints, "", true},
    };
    // Four elements but three names, as "found" occurs twice.
    EXPECT_EQ(scores.GetItems().size(), 3u);
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        const ScoreItem& item = scores.GetItem(expected.name);
        EXPECT_EQ(item.isPlate, expected.isPlate);
        EXPECT_EQ(item.points, expected.points);
        EXPECT_EQ(item.iconName, expected.icon);
        EXPECT_EQ(item.addScore, expected.addScore);
    }
    EXPECT_FLOAT_EQ(scores.GetPopupDisplacement().x, 12.5f);
    EXPECT_FLOAT_EQ(scores.GetPopupDisplacement().y, -40.0f);
}

TEST_F(ScoreSystemTest, DefinedItemsAreFoundAndOnlyGivenFieldsChange) {
    WriteScore(R"(<item name="found" points="10"/>)");
    TheGame::ScoreManager scores;
    // The whole message is compared, and the same manager is used again afterwards: a failed
    // lookup must leave it usable.
    EXPECT_EQ(HudTest::SceneFatalText([&] { scores.GetItem("bonus_door"); }),
              "ScoreManager:: score.xml does not contain item: bonus_door");

    // An empty string means "not given". For a new name the defaults are then a plate with 0
    // points, unlike a plate read from the file without points, which gets kNoPoints.
    scores.DefineItem("bonus_door", "", "", "", "");
    const ScoreItem& added = scores.GetItem("bonus_door");
    EXPECT_TRUE(added.isPlate);
    EXPECT_EQ(added.points, 0u);
    EXPECT_TRUE(added.addScore);

    // The empty third argument leaves the item's kind alone, so "found" stays a plain item. It
    // still takes the icon, which loading from the file would have dropped.
    scores.DefineItem("found", "40", "", "gameplay/plates/door", "0");
    const ScoreItem& changed = scores.GetItem("found");
    EXPECT_FALSE(changed.isPlate);
    EXPECT_EQ(changed.points, 40u);
    EXPECT_EQ(changed.iconName, "gameplay/plates/door");
    EXPECT_FALSE(changed.addScore);
    // Only the kind is given here, and "plate" turns the existing item into one.
    scores.DefineItem("found", "", "plate", "", "");
    EXPECT_TRUE(scores.GetItem("found").isPlate);
}

TEST_F(ScoreSystemTest, BrokenOrMissingFilesEndTheGame) {
    struct Case {
        const char* score;
        const char* settings;
        const char* message;
    };
    // Each row breaks one file and keeps the other valid, so the message can only come from the
    // broken one. A nullptr stands for a file that does not exist.
    const Case cases[] = {
        {"<score><item name=\"a\"", kSettings, "XML format error in file"},
        {"<score/>", "<settings><popup_displacement/></settings>",
         "ScoreManager:LoadSettings(): score_settings.xml : 'popup_displacement' node has no 'value' attribute"},
        {nullptr, kSettings, "score.xml"},
        {"<score/>", nullptr, "score_settings.xml"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.message);
        // Removes what the previous row wrote; otherwise a row with nullptr would still find the
        // old file.
        std::filesystem::remove_all(hud_.world.Install() / "data" / "score_system");
        if (entry.score != nullptr) hud_.Write("data\\score_system\\score.xml", entry.score);
        if (entry.settings != nullptr) hud_.Write("data\\score_system\\score_settings.xml", entry.settings);
        // The manager is built inside the lambda because loading, and so the fatal error, happens
        // in the constructor. Only a fragment of the message is searched for.
        EXPECT_NE(HudTest::SceneFatalText([] { TheGame::ScoreManager scores; }).find(entry.message), std::string::npos);
    }
}

TEST_F(ScoreSystemTest, PlatesAndGrantedKeysGoThroughTheScoreStateOldestFirst) {
    TheGame::BonusPlateList plates;
    // The two "quick" plates share a name but not a key. Both must stay in the queue, and a grant
    // is looked up by the full key, so "hall:quick" is not granted.
    plates.AddPlate("first_try", "gameplay/plates/star", 500, false, "hall:first_try");
    plates.AddPlate("quick", "gameplay/plates/clock", 200, true, "cellar:quick");
    plates.AddPlate("quick", "gameplay/plates/clock", 200, true, "attic:quick");
    EXPECT_TRUE(plates.IsGranted("cellar:quick"));
    EXPECT_FALSE(plates.IsGranted("hall:quick"));

    TheGame::ScoreState loaded;
    // Stale entries are planted on both sides, here in the state and below in the restored list,
    // to show that SaveTo() and LoadFrom() replace old content instead of adding to it.
    loaded.GetPlates().push_back({"stale", 1, "stale", true});
    plates.SaveTo(loaded);
    loaded.GetNames().insert("seen");

    TheGame::BonusPlateList restored;
    restored.AddPlate("stale", "", 1, true, "stale");
    restored.LoadFrom(loaded);
    EXPECT_FALSE(restored.IsGranted("stale"));
    EXPECT_EQ(restored.GetGrantedKeys(), plates.GetGrantedKeys());
    std::vector<std::string> order;
    // TakeNext() hands over ownership of the oldest plate and returns null once the queue is
    // empty, which ends the loop.
    while (std::unique_ptr<TheGame::PlateRecord> plate = restored.TakeNext())
        order.push_back(plate->icon + " " + plate->name);
    EXPECT_EQ(order, (std::vector<std::string>{"gameplay/plates/star first_try", "gameplay/plates/clock quick",
                                               "gameplay/plates/clock quick"}));
    EXPECT_EQ(restored.TakeNext(), nullptr);
    // The game logic takes the score manager's names from the same state.
    WriteScore("");
    TheGame::ScoreManager scores;
    scores.RestoreNames(loaded);
    EXPECT_EQ(scores.GetNames(), std::set<std::string>{"seen"});
}

// Each label sits inside its own bonus_N container, and it is the container that a pop-up moves.
// The labels share one map, which answers "show_bonus".
constexpr const char* kPopupScene = R"(<s><layers><bonus_container>
    <bonus_0><points type="text_label" size="100 20" maps="m"/></bonus_0>
    <bonus_1><points type="text_label" size="100 20" maps="m"/></bonus_1>
    <bonus_2><points type="text_label" size="100 20" maps="m"/></bonus_2>
    <bonus_3><points type="text_label" size="100 20" maps="m"/></bonus_3>
    <bonus_4><points type="text_label" size="100 20" maps="m"/></bonus_4>
  </bonus_container></layers>
  <animations><show><window cursor="eye"/></show></animations>
  <maps><m><p event="show_bonus" animation="show"/></m></maps></s>)";

TEST_F(ScoreSystemTest, SixPopupsReuseTheLeastVisibleOfFiveLayers) {
    GUITools::GUITextTool& texts =
        hud_.Texts("<gameplay><ui><popup_item_text>+#SCORE# (#SCORE#)</popup_item_text></ui></gameplay>");
    SceneTools::ScenePlayer& scene = hud_.Scene(kPopupScene);
    std::array<SceneTools::SceneLayer*, TheGame::PopupItemsManager::kLayerCount> layers{};
    for (size_t i = 0; i < layers.size(); ++i) {
        layers[i] = scene.GetLayer("bonus_container/bonus_" + std::to_string(i) + "/points");
        ASSERT_NE(layers[i], nullptr);
    }
    TheGame::PopupItemsManager popups(&texts);
    // Showing a pop-up before SetLayers() is a fatal error, so this check has to come first.
    EXPECT_NE(HudTest::SceneFatalText([&] {
                  popups.ShowPopupLayer(scene, {0, 0}, 1);
              }).find("PopupItemsManager::ShowPopupLayer(). No popup layers in scene "),
              std::string::npos);
    popups.SetLayers(layers);

    // Five pop-ups take the five layers in order; the scene's animation would fade them.
    const float alphas[] = {0.9f, 0.4f, 0.2f, 0.6f, 0.2f};
    // Alpha is set after each call, and none of the values is 0, so all five layers still count as
    // taken when the sixth pop-up arrives.
    for (size_t i = 0; i < layers.size(); ++i) {
        popups.ShowPopupLayer(scene, {10.0f * static_cast<float>(i), 50.0f}, 100 + static_cast<uint32_t>(i));
        layers[i]->GetSprite()->SetAlpha(alphas[i]);
    }
    for (const auto& entry : popups.GetEntries()) EXPECT_TRUE(entry.active);
    auto text = [&](size_t i) { return dynamic_cast<CorvaneEngine::GUITextLabel*>(layers[i]->GetWindow())->GetText(); };
    EXPECT_EQ(text(3), u"+103 (103)");

    // The sixth takes the least visible, the first of equals.
    popups.ShowPopupLayer(scene, {300.0f, 200.0f}, 4000000000u);
    // Layers 2 and 4 tie at 0.2 and the lower index is reused, so layer 4 keeps its text. The
    // points lie above 2147483647, so a signed 32-bit conversion would show up in the label.
    EXPECT_EQ(text(2), u"+4000000000 (4000000000)");
    EXPECT_EQ(text(4), u"+104 (104)");
    EXPECT_FLOAT_EQ(layers[2]->GetWindow()->GetParent()->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(layers[2]->GetWindow()->GetParent()->GetPosition().y, 200.0f);

    // Faded-out layers are free again; hiding frees all.
    layers[1]->GetSprite()->SetAlpha(0.0f);
    // An entry is released in Update() once its layer's alpha is 0: entry 1 becomes free, while
    // entry 0, left at 0.9, stays active.
    popups.Update();
    EXPECT_FALSE(popups.GetEntries()[1].active);
    EXPECT_TRUE(popups.GetEntries()[0].active);
    // Unlike fading out, this needs no Update(): the entries are free and the layers fully
    // transparent as soon as the call returns.
    popups.HideAll();
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_FALSE(popups.GetEntries()[i].active);
        EXPECT_EQ(layers[i]->GetSprite()->GetAlpha(), 0.0f);
    }
}

}  // namespace
