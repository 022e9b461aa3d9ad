// The hint and skip button in play: messages when hints or skips are off or the button is
// greyed (recharging), a skippable
// mini-game that takes every push as a skip, quest hints of both kinds with their runes,
// the exit arrow and the needed item's slot, hidden-object hints and card-pairs rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/HintArrowsManager.h"
#include "game/play/hud/HintRunes.h"
#include "game/play/hud/MiniGameDescription.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/Inventory.h"
#include "game/play/inventory/InventorySlot.h"
#include "game/shell/Profile.h"
#include "quest/minigames/HoAlternativeMinigame.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGamesManager.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"
#include "tests/game/play/inventory/InventoryBarWorld.h"
#include "tools/Sprite2D.h"

namespace {

using CorvaneEngine::Vector2;
using PlaceTest::PlaceWorld;
using PlaceTest::Square;
using TheGame::RequestsProbe;
using TheGame::UI;

constexpr const char* kTexts = R"(<gameplay><ui><items_list>%Items_Left% of %ITEMS_TOTAL%</items_list>
<hint_unavailable>No hints here</hint_unavailable><skip_unavailable>No skipping</skip_unavailable></ui>
<map><location_titles><hall>Great Hall</hall></location_titles></map></gameplay>)";

// Every hint case is a location of its own whose one quest names layers of the hall; from
// the hall itself the nearest quest lies in the library, through the layers a, b and c.
constexpr const char* kQuests = R"(<q final_quest="read">
<three><q_three type="click" click_layer="gate" highlight_layer="a|b|c"/></three>
<empty_first><q_empty type="click" click_layer="gate" highlight_layer="|gate"/></empty_first>
<missing><q_missing type="click" click_layer="gate" highlight_layer="ghost|gate"/></missing>
<all_missing><q_all type="click" click_layer="gate" highlight_layer="ghost"/></all_missing>
<exit_back><q_exit type="click" click_layer="exit"/></exit_back>
<needs_item><q_item type="click" click_layer="gate" highlight_inventory_item="i9"/></needs_item>
<close_up><q_close type="click" click_layer="iss_i9"/></close_up>
<side_door><q_side type="click" click_layer="side"/></side_door>
<library><read type="click" click_layer="book"/></library></q>)";

constexpr const char* kNavigation = R"(<n start_location="hall"><hall><library layer="a|b|c"/></hall>
<library><hall layer="back"/></library><three/><empty_first/><missing/><all_missing/><exit_back/><needs_item/>
<close_up/><side_door/></n>)";

// The hall's layers: the gate of its quest, three marks, an exit back and a desk for the
// mini-game, all clear of the panel's buttons on the right.
const std::string kHallLayers = Square("gate", 100, 300) + Square("a", 200, 200) + Square("b", 260, 200) +
                                Square("c", 320, 200) + Square("exit", 400, 200, R"(cursor="arrow_back")") +
                                Square("desk", 100, 450) + Square("side", 450, 380, R"(cursor="arrow_left")");

// The panel with its hint and skip buttons high on the right, away from the inventory bar.
std::string RaisedPanel() {
    std::string panel = HudTest::kPanelScene;
    panel.replace(panel.find(R"(position="100 20")"), 17, R"(position="100 300")");
    panel.replace(panel.find(R"(position="100 100")"), 18, R"(position="100 420")");
    return panel;
}

// A card-pairs game whose hint is two fixed rectangles, or none.
class TwoCardHint : public Ostrel::HoAlternativeMinigame {
public:
    explicit TwoCardHint(bool any) : any_(any) {}
    void ShowHint(std::vector<HintRectangle>& rectangles) override {
        if (any_) rectangles = {{40, 60, 100, 100}, {30, 40, 300, 50}};
    }

private:
    bool any_;
};

class GameLogicHintsTest : public ::testing::Test {
protected:
    GameLogicHintsTest() {
        place_.texts = &place_.Texts(kTexts);
        place_.WritePanel(RaisedPanel());
        place_.WriteScene("hall", "hall", kHallLayers);
        place_.Write("data\\scenes\\hall\\items.xml", R"(<items><gate group="gate" layer_full_name="gate"/></items>)");
        place_.Write("data\\scenes\\hall\\hints.xml",
                     R"(<hints><h condition="_never=''"><layer name="a"/></h></hints>)");
        place_.Write("data\\inventory_scenes\\inventory_subscreens.xml",
                     R"(<inventory_subscreens><iss_i9 scene_folder="i9" scene_file="i9.xml"/></inventory_subscreens>)");
        place_.Write("data\\inventory_scenes\\i9\\i9.xml", PlaceTest::SceneXml("i9", PlaceTest::CloseUp("")));
        for (const std::string part : {"se", "ce"}) {
            place_.Write("data\\hint_system\\quest_" + part + ".xml", kQuests);
            place_.Write("data\\hint_system\\navigation_" + part + ".xml", kNavigation);
        }
        place_.profile->GetActiveGameState().CreateHintSystem();
    }

    RequestsProbe& Enter(const std::string& levelAttributes = "") {
        place_.Leave();
        place_.WriteLevels(
            R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" )" + levelAttributes +
            R"(><mini_games><drawer type="script_stub" complete_mini_game_variable="drawer_open"/></mini_games></level>)");
        place_.Hud();
        description_ = SceneTest::SceneWorld::Parse(InventoryBarTest::kDescription);
        place_.hud->inventory = std::make_unique<TheGame::Inventory>(
            &place_.Resources(), nullptr, place_.hud->variables, nullptr, place_.texts,
            place_.world.GUI().GetFrontLayerWindow(), description_.get());
        RequestsProbe& logic = place_.Enter<RequestsProbe>();
        logic.activePlayer = logic.mainPlayer;
        logic.activeSceneName = "hall";
        // The panel's parts slide into place before the buttons are pushed.
        for (int i = 0; i < 16; ++i) place_.Frame([&] { Panel().Update(false, false, false); });
        return logic;
    }

    UI& Panel() const { return *place_.hud->ui; }
    // A click on the panel's button, the panel and the hint step running every frame.
    void Push(RequestsProbe& logic, const char* button) {
        const CorvaneEngine::GUIWindow* window = Panel().GetScene()->GetLayer(button)->GetWindow();
        const Vector2 corner = window->GetAbsolutePosition();
        const int x = static_cast<int>(corner.x + 30.0f);
        const int y = 599 - static_cast<int>(corner.y + 30.0f);
        const auto step = [&] {
            Panel().Update(false, false, false);
            logic.UpdateHintAndSkip();
        };
        place_.world.Input().MouseMotion(x, y);
        place_.Frame(step);
        place_.Frame(step);
        place_.world.Input().MouseButton(SDL_BUTTON_LEFT, true, x, y);
        place_.Frame(step);
        place_.world.Input().MouseButton(SDL_BUTTON_LEFT, false, x, y);
        place_.Frame(step);
        place_.Frame(step);
    }
    void PushHint(RequestsProbe& logic) { Push(logic, UI::kHintButton); }
    // Keeps the button shown but taking no clicks, as the panel's scripts do while it recharges.
    void Grey(const char* button, bool greyed) {
        CorvaneEngine::GUIWindow& window = *Panel().GetScene()->GetLayer(button)->GetWindow();
        window.enabled = !greyed;
        window.UpdateEnabled();
    }

    // The centre of a layer's window and its runes' radius.
    Vector2 Centre(RequestsProbe& logic, const std::string& layer) const {
        const GameTools::Sprite2D& sprite = *logic.mainPlayer->GetLayer(layer)->GetSprite();
        const Vector2 corner = sprite.GetAbsolutePosition();
        return {corner.x + 20.0f, corner.y + 20.0f};
    }
    const std::vector<std::unique_ptr<TheGame::HintRunes>>& Runes() const { return Panel().GetHintRunes(); }
    std::string HintUsed() const { return Panel().GetScene()->GetVariables()->GetVariable("_hint_used"); }
    std::u16string Comment() const { return Panel().GetCommentBox().GetLabel()->GetText(); }
    static void ExpectRunes(const TheGame::HintRunes& runes, Vector2 centre, float radius) {
        EXPECT_NEAR(runes.GetCentre().x, centre.x, 1e-3);
        EXPECT_NEAR(runes.GetCentre().y, centre.y, 1e-3);
        EXPECT_NEAR(runes.GetTargetRadius(), radius, 1e-3);
    }
    void Carry(std::initializer_list<const char*> names) {
        TheGame::Inventory& bar = *place_.hud->inventory;
        for (const char* name : names) {
            auto& record = *bar.GetSlot(static_cast<size_t>(bar.AddItem(name))).GetItem();
            bar.SetItemState(record, Ostrel::InventoryItemRecord::kInSlot);
        }
    }

    PlaceWorld place_;
    std::unique_ptr<GameTools::XMLNode<char>> description_;
};

// The gate's runes: its 40 × 40 window, half the diagonal and 8, at least the panel's 80.
constexpr float kLayerRadius = UI::kMinimumRuneRadius;

// A greyed button is one the panel's scripts keep shown but disabled, as while it recharges.
TEST_F(GameLogicHintsTest, OffSwitchesGreyedButtonsAMiniGameAndFinishedListsDecideWhatAPushDoes) {
    RequestsProbe& logic = Enter(R"(items_file="items.xml" hints_file="hints.xml")");
    TheGame::HUDManager& hud = *place_.hud;
    ASSERT_TRUE(logic.hasItemGroups);
    ASSERT_NE(logic.hoHints, nullptr);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* button;
        bool greyed;
        std::u16string comment;
    };
    const Case cases[] = {
        {"hints off", [&] { hud.difficulty.hintsOn = false; }, UI::kHintButton, false, u"No hints here"},
        {"all lists done",
         [&] {
             hud.difficulty.hintsOn = true;
             logic.allListsDone = true;
         },
         UI::kHintButton, false, u""},
        {"a greyed hint button while the scene has a hint", [&] { logic.allListsDone = false; }, UI::kHintButton, true,
         u"No hints here"},
        {"skips off during a mini-game",
         [&] {
             hud.difficulty.skipsOn = false;
             logic.miniGames->LoadConfig(nullptr, logic.mainPlayer, "drawer", logic.mainPlayer->GetLayer("desk"));
             logic.miniGames->StartMiniGame("drawer");
             logic.currentMiniGame = logic.miniGames->GetCurrentMiniGame();
             Panel().SetHintButtonMode(UI::kSkip);
         },
         UI::kSkipButton, false, u"No skipping"},
        {"a greyed skip button", [&] { hud.difficulty.skipsOn = true; }, UI::kSkipButton, true, u"No skipping"},
        {"the hint button during a skippable mini-game", [] {}, UI::kHintButton, false, u""},
        {"the greyed hint button during a skippable mini-game", [] {}, UI::kHintButton, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel().GetCommentBox().SetText(u"", 0.0f, true);
        c.arrange();
        Grey(c.button, c.greyed);
        Push(logic, c.button);
        Grey(c.button, false);
        EXPECT_EQ(Comment(), c.comment);
        EXPECT_TRUE(Runes().empty());
        EXPECT_EQ(HintUsed(), "");
        EXPECT_EQ(place_.Var("_hint_used_on-hall"), "");
    }
    ASSERT_NE(logic.currentMiniGame, nullptr);
    EXPECT_FALSE(logic.currentMiniGame->IsCompleted());

    // The skip completes the game as skipped and starts the skip's recharge.
    Push(logic, UI::kSkipButton);
    EXPECT_TRUE(logic.currentMiniGame->IsCompleted());
    EXPECT_EQ(place_.Var("_mini_game_skipped"), "1");
    EXPECT_EQ(Panel().GetScene()->GetVariables()->GetVariable("_skip_used"), "1");
}

// The button is a skip button, under the game's description, only while the running game
// offers its skip: once the game has completed it is a hint button again.
TEST_F(GameLogicHintsTest, TheSkipFaceAndTheDescriptionLastOnlyWhileTheGameOffersItsSkip) {
    RequestsProbe& logic = Enter();
    ASSERT_FALSE(logic.hasItemGroups);
    logic.miniGames->LoadConfig(nullptr, logic.mainPlayer, "drawer", logic.mainPlayer->GetLayer("desk"));
    logic.miniGames->StartMiniGame("drawer");
    logic.currentMiniGame = logic.miniGames->GetCurrentMiniGame();
    place_.Frame([&] { logic.UpdateHUD(); });
    EXPECT_EQ(Panel().GetHintButtonMode(), UI::kSkip);
    EXPECT_TRUE(Panel().GetDescription().IsShown());

    logic.currentMiniGame->Complete(false);
    place_.Frame([&] { logic.UpdateHUD(); });
    EXPECT_EQ(Panel().GetHintButtonMode(), UI::kHint);
    EXPECT_FALSE(Panel().GetDescription().IsShown());
}

// An older rune at a corner stays or goes with the hint's kind and its first name.
TEST_F(GameLogicHintsTest, QuestHintsLeaveRunesByKindAndSpendOnlyThroughAFoundLayer) {
    struct Case {
        const char* location;
        std::vector<std::string> runes;  // "older" is the rune shown before the push
        const char* hintUsed;
        const char* error;
    };
    const Case cases[] = {
        {"three", {"a", "b", "c"}, "30.000000", nullptr},
        {"hall", {"c"}, "", nullptr},
        {"empty_first", {"older", "gate"}, "30.000000", nullptr},
        {"missing", {"older", "gate"}, "30.000000", "Vadara: Cannot find layer 'ghost' to highlight!"},
        {"all_missing", {"older"}, "", "Vadara: Cannot find layer 'ghost' to highlight!"},
    };
    const Vector2 older{700.0f, 500.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        RequestsProbe& logic = Enter();
        logic.activeSceneName = c.location;
        Panel().GetScene()->GetVariables()->SetVariable("_hint_used", "");
        place_.Store().SetVariable("_hint_used_on_quest_scene", "");
        Panel().ShowHintRunes(older, 100.0f, place_.hud->hintWindow);
        place_.errors.clear();

        PushHint(logic);
        ASSERT_EQ(Runes().size(), c.runes.size());
        for (size_t i = 0; i < c.runes.size(); ++i) {
            const bool isOlder = c.runes[i] == "older";
            ExpectRunes(*Runes()[i], isOlder ? older : Centre(logic, c.runes[i]), isOlder ? 100.0f : kLayerRadius);
            EXPECT_EQ(Runes()[i]->GetWindow()->GetParent(), place_.hud->hintWindow);
        }
        EXPECT_EQ(HintUsed(), c.hintUsed);
        EXPECT_EQ(place_.Var("_hint_used_on_quest_scene"), "1");
        EXPECT_EQ(c.error != nullptr && place_.ErrorContains(c.error), c.error != nullptr);
        Panel().DeleteHintRunes();
    }
}

TEST_F(GameLogicHintsTest, AnExitBackMovesTheRunesAboveItOnlyWhileItsArrowShows) {
    RequestsProbe& logic = Enter();
    logic.activeSceneName = "exit_back";
    const Vector2 exit = Centre(logic, "exit");

    PushHint(logic);
    ASSERT_EQ(Runes().size(), 1u);
    ExpectRunes(*Runes()[0], Vector2{exit.x, exit.y - 400.0f}, 650.0f);
    const GameTools::Sprite2D* arrow = place_.hud->hintArrows->GetCurrentArrow();
    ASSERT_NE(arrow, nullptr);
    const Vector2 arrowCorner = arrow->GetPosition();
    const Vector2& arrowSize = arrow->GetControl()->GetSize();
    EXPECT_NEAR(arrowCorner.x + arrowSize.x / 2.0f, exit.x, 1e-3);
    EXPECT_NEAR(arrowCorner.y + arrowSize.y / 2.0f, exit.y + 50.0f, 1e-3);

    // The arrow is still shown: a second push keeps the runes on the layer itself.
    PushHint(logic);
    ASSERT_EQ(Runes().size(), 1u);
    ExpectRunes(*Runes()[0], exit, kLayerRadius);
}

// The item a hint needs: the bar scrolls to it, its slot's flash picture shows for three
// seconds, and small runes mark the slot at the bottom of the screen; a hint naming the
// item's close-up does the same and still logs the layer it could not find.
TEST_F(GameLogicHintsTest, AHintNeedingAnItemScrollsTheBarAndHighlightsItsSlot) {
    for (const char* location : {"needs_item", "close_up"}) {
        SCOPED_TRACE(location);
        RequestsProbe& logic = Enter();
        ASSERT_NE(logic.inventorySubscreens, nullptr);
        Carry({"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9"});
        TheGame::Inventory& bar = *place_.hud->inventory;
        logic.activeSceneName = location;
        place_.errors.clear();

        PushHint(logic);
        const bool closeUp = std::string(location) == "close_up";
        ASSERT_EQ(Runes().size(), closeUp ? 1u : 2u);
        const TheGame::HintRunes& slotRunes = *Runes().back();
        EXPECT_NEAR(slotRunes.GetCentre().x, bar.GetItemSlotCenter("i9").x, 1e-3);
        EXPECT_EQ(slotRunes.GetCentre().y, 45.0f);
        EXPECT_EQ(slotRunes.GetTargetRadius(), UI::kMinimumRuneRadius);
        EXPECT_EQ(place_.ErrorContains("Vadara: Cannot find layer 'iss_i9' to highlight!"), closeUp);

        TheGame::InventorySlot& slot = bar.GetSlot(9);
        const auto barFrames = [&](int count) {
            for (int i = 0; i < count; ++i) place_.Frame([&] { bar.Update(false); });
        };
        barFrames(22);  // 2.75 s, with the push's last frame 2.875 s
        EXPECT_TRUE(slot.IsFlashing());
        EXPECT_FALSE(bar.GetSlot(8).IsFlashing());
        barFrames(2);
        EXPECT_FALSE(slot.IsFlashing());
        EXPECT_GT(bar.GetFirstVisibleIndex(), 0);
    }
}

TEST_F(GameLogicHintsTest, AHiddenObjectHintMarksTheSceneAndRecordsThePlace) {
    RequestsProbe& logic = Enter(R"(items_file="items.xml" hints_file="hints.xml")");
    PushHint(logic);
    ASSERT_EQ(Runes().size(), 1u);
    ExpectRunes(*Runes()[0], Centre(logic, "a"), kLayerRadius);
    EXPECT_EQ(Runes()[0]->GetWindow()->GetParent(), logic.mainPlayer->GetLayerContainer()->GetRootWindow());
    EXPECT_EQ(HintUsed(), "30.000000");
    EXPECT_EQ(place_.Var("_hint_used_on-hall"), "1");
    EXPECT_EQ(place_.Var("_hint_used_on_quest_scene"), "");
}

TEST_F(GameLogicHintsTest, ACardPairsHintRingsEachRectangleAndSpendsOnlyWithOne) {
    RequestsProbe& logic = Enter(R"(items_file="items.xml")");
    logic.hoAlternative = std::make_unique<TwoCardHint>(false);
    PushHint(logic);
    EXPECT_TRUE(Runes().empty());
    EXPECT_EQ(HintUsed(), "");

    logic.hoAlternative = std::make_unique<TwoCardHint>(true);
    PushHint(logic);
    ASSERT_EQ(Runes().size(), 2u);
    // Both rectangles' half diagonals are below the panel's least radius.
    ExpectRunes(*Runes()[0], Vector2{120.0f, 130.0f}, UI::kMinimumRuneRadius);
    ExpectRunes(*Runes()[1], Vector2{315.0f, 70.0f}, UI::kMinimumRuneRadius);
    EXPECT_EQ(Runes()[0]->GetWindow()->GetParent(), place_.hud->hintWindow);
    EXPECT_EQ(HintUsed(), "30.000000");
}

// The runes ringing a side door and the arrow pointing at it, as the software device
// draws them once both have settled.
TEST_F(GameLogicHintsTest, QuestHintWithRunesAndArrowFrame) {
    RequestsProbe& logic = Enter();
    logic.activeSceneName = "side_door";
    PushHint(logic);
    ASSERT_EQ(Runes().size(), 1u);
    ASSERT_NE(place_.hud->hintArrows->GetCurrentArrow(), nullptr);
    for (int i = 0; i < 11; ++i) {
        place_.Frame([&] {
            Panel().Update(false, false, false);
            place_.hud->hintArrows->UpdateArrow();
        });
    }
    const std::string mismatch = HudTest::CompareScreen("play_quest_hint_side_door_800x600.png");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
