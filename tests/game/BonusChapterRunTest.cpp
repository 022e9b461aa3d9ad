// The bonus chapter played in the real game on the built install folder (headless, private
// per-user folders, 16 ms frames on the manual clock, injected input): a new player starts
// it from the menu's bonus button, finds the oar's parts and the tinderbox in the grass and
// the lantern on its post, asks for a hint (the greyed "?" then says it recharges), gathers
// the oar's three parts (the half-joined oar in the bar answers with the missing-parts
// comment), strikes the tinder in the tinderbox's close-up, which uses the tinderbox up,
// opens the lantern's close-up, where the lantern mini-game runs under its description,
// leaves it by its close button and by its veil and opens it again, and skips the game with
// the panel's skip button: the lantern's completion ends the chapter on the final credits,
// and the saves hold it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUITextLabel.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/MiniGameDescription.h"
#include "game/play/inventory/InventorySubscreenManager.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "game/shell/GameLogicMaker.h"
#include "quest/Subscreen.h"
#include "quest/SubscreenManager.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGameStateBase.h"
#include "quest/minigames/MiniGamesManager.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneSoundManager.h"
#include "tests/game/CreditsSteps.h"
#include "tests/game/FerryHouseSteps.h"
#include "tests/game/SavedProfiles.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"

namespace {

using GameRunTest::GameRunWorld;
using namespace FerryHouseSteps;

constexpr const char* kOarParts[] = {"oar_blade", "oar_shaft", "oar_grip"};
constexpr const char* kStrikeSound = "sounds/flint_strike";

// A rectangle of the screen in GUI units (the window is of the game's own size).
struct Patch {
    uint32_t left, bottom, width, height;
};
// Open moor and sky left of the lantern, clear of the HUD and of the things lying about.
constexpr Patch kPlacePatch{40, 400, 280, 240};
// The close-up lantern's glass below its candle.
constexpr Patch kGlassPatch{645, 290, 30, 34};
constexpr double kDarkGlass = 90.0;
constexpr double kLitGlass = 150.0;

// The mean of the red, green and blue values of the screen's pixels in the patch.
double Brightness(const Patch& patch) {
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const uint32_t bytes = screen.GetBits() / 8;
    double sum = 0.0;
    for (uint32_t y = patch.bottom; y < patch.bottom + patch.height; ++y) {
        const uint8_t* row = screen.Row(y);
        for (uint32_t x = patch.left; x < patch.left + patch.width; ++x) {
            for (uint32_t channel = 0; channel < 3; ++channel) sum += row[x * bytes + channel];
        }
    }
    return sum / (3.0 * patch.width * patch.height);
}

// The place's game logic with its running mini-game and its close-ups in view.
class ObservedPlace : public TheGame::GameLogic {
public:
    using GameLogic::GameLogic;
    Ostrel::MiniGameBase* MiniGame() const { return miniGames->GetCurrentMiniGame(); }
    Ostrel::Subscreen* CloseUp(const std::string& name) const { return inventorySubscreens->FindSubscreen(name); }
    Ostrel::Subscreen* PlaceCloseUp(const std::string& name) const { return subscreens->FindSubscreen(name); }
};

class ObservedPlaceMaker : public TheGame::PlayGameLogicMaker {
public:
    std::unique_ptr<TheGame::PlaceGameLogic> CreateGameLogic(const TheGame::GameLogicParts& parts) override {
        return std::make_unique<ObservedPlace>(parts);
    }
};

ObservedPlace& Observed(const GameRunWorld& run) { return *dynamic_cast<ObservedPlace*>(Place(run)); }

constexpr const char* kLanternCloseUp = "lantern_close_up";
constexpr const char* kLanternGame = "lantern_game";

Ostrel::Subscreen* LanternCloseUp(const GameRunWorld& run) { return Observed(run).PlaceCloseUp(kLanternCloseUp); }

// The mean red, green and blue of the screen's pixels in the patch.
struct Colour {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};
Colour MeanColour(const Patch& patch) {
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const uint32_t bytes = screen.GetBits() / 8;
    Colour mean;
    for (uint32_t y = patch.bottom; y < patch.bottom + patch.height; ++y) {
        const uint8_t* row = screen.Row(y);
        for (uint32_t x = patch.left; x < patch.left + patch.width; ++x) {
            mean.red += row[x * bytes];
            mean.green += row[x * bytes + 1];
            mean.blue += row[x * bytes + 2];
        }
    }
    const double count = static_cast<double>(patch.width) * patch.height;
    return {mean.red / count, mean.green / count, mean.blue / count};
}

// The strip of the place just under the window's lower edge, across its middle half.
Patch GroundUnder(const CorvaneEngine::GUIWindow& window) {
    const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
    const CorvaneEngine::Vector2 size = window.GetSize();
    return {static_cast<uint32_t>(corner.x + size.x / 4.0f), static_cast<uint32_t>(corner.y) - 8u,
            static_cast<uint32_t>(size.x / 2.0f), 6u};
}

const Ostrel::InventoryItemRecord* Record(const GameRunWorld& run, const std::string& item) {
    for (const auto& record : Hud(run).inventory->GetRecords()) {
        if (record->descriptor->GetName() == item) return record.get();
    }
    return nullptr;
}

// The bar raised by the pointer at the screen's lower edge, then a click on the item's slot.
void ClickSlot(GameRunWorld& run, const std::string& item) {
    TheGame::Inventory& inventory = *Hud(run).inventory;
    run.MoveTo(400.0f, 10.0f);
    AwaitState(
        run, [&] { return inventory.openProgress == 1.0f; }, "the bar up");
    const CorvaneEngine::Vector2 slot = inventory.GetItemSlotCenter(item);
    run.ClickAt(slot.x, slot.y);
}

// A click on the item's layer hands it over through the give-item pop-up, whose button sends
// it to the bar.
void TakeByPopUp(GameRunWorld& run, const std::string& layer, const std::string& item) {
    TheGame::Inventory& inventory = *Hud(run).inventory;
    ClickPlaceLayer(run, layer);
    AwaitState(
        run, [&] { return inventory.GetPopUp().IsOpen(); }, "the give-item pop-up");
    run.Frames(40);
    ClickLayer(run, inventory.GetScene(), "give_item_pop_up/window/background/close_button");
    AwaitState(
        run, [&] { return !inventory.GetPopUp().IsOpen() && Carries(run, item) && !inventory.arriving; },
        "the item in the bar");
}

// A casual profile's bonus button starts the chapter in its start place.
void BonusButtonOpensTheDuskGate(GameRunWorld& run) {
    run.ClickMenuLayer("window_main_menu/controls/button_difficulty");
    run.Frames(20);
    run.ClickMenuLayer("window_difficulty/controls/button_casual");
    run.Frames(20);
    run.ClickMenuLayer("window_main_menu/controls/button_bonus");
    AwaitState(
        run, [&] { return InPlace(run, "moor_gate_dusk"); }, "the moor gate at dusk");
    run.Frames(60);
    EXPECT_EQ(Hud(run).inventory->GetRecords().size(), 0u);
    EXPECT_EQ(Observed(run).MiniGame(), nullptr) << "the lantern's game runs before its close-up opens";
    EXPECT_EQ(run.ScreenProblem("bonus_dusk_gate_683x384.png"), "");
}

// What the guide and the hero say is what the place shows: the oar's parts and the tinderbox
// lie in the grass (the place right under each of them is green: neither sky, nor wall, nor
// heather, nor path), and the lantern stands on a post that reaches down into the grass.
void TheThingsLieInTheGrassAndTheLanternStandsOnItsPost(GameRunWorld& run) {
    for (const char* thing : {"oar_blade", "oar_shaft", "oar_grip", "tinderbox", "lantern_post"}) {
        SCOPED_TRACE(thing);
        const Colour ground = MeanColour(GroundUnder(PlaceLayerWindow(run, thing)));
        const bool grass = ground.green > ground.red + 4.0 && ground.green > 0.8 * ground.blue;
        EXPECT_TRUE(grass) << "not on grass: red " << ground.red << ", green " << ground.green << ", blue "
                           << ground.blue;
    }
    // The post: from its foot up to the lantern, the middle of the picture hides the place.
    SceneTools::SceneLayer& post = *Place(run)->GetMainPlayer()->GetLayer("lantern_post");
    const CorvaneEngine::Vector2 corner = post.GetWindow()->GetAbsolutePosition();
    const CorvaneEngine::Vector2 size = post.GetWindow()->GetSize();
    const uint32_t middle = static_cast<uint32_t>(corner.x + size.x / 2.0f);
    const uint32_t foot = static_cast<uint32_t>(corner.y) + 2u;
    const uint32_t lantern = static_cast<uint32_t>(corner.y + size.y / 2.0f);
    const auto column = [&] {
        std::vector<Colour> colours;
        for (uint32_t y = foot; y + 4 < lantern; y += 4) colours.push_back(MeanColour({middle - 2, y, 4, 4}));
        return colours;
    };
    const std::vector<Colour> withPost = column();
    post.GetSprite()->SetAlpha(0.0f);
    run.Frames(2);
    const std::vector<Colour> placeBehind = column();
    post.GetSprite()->SetAlpha(1.0f);
    run.Frames(2);
    for (size_t i = 0; i < withPost.size(); ++i) {
        const double change = std::abs(withPost[i].red - placeBehind[i].red) +
                              std::abs(withPost[i].green - placeBehind[i].green) +
                              std::abs(withPost[i].blue - placeBehind[i].blue);
        EXPECT_GT(change, 12.0) << "nothing holds the lantern up " << 4 * i << " units above the foot";
    }
}

// The "?" rings what is to be found; greyed while it recharges, it gives no hint, and a
// click on it says why.
void TheGreyedHintSaysItRecharges(GameRunWorld& run) {
    TheGame::UI& ui = *Hud(run).ui;
    ClickLayer(run, *ui.GetScene(), TheGame::UI::kHintButton);
    AwaitState(
        run, [&] { return !ui.GetHintRunes().empty(); }, "the hint's runes");
    const size_t runes = ui.GetHintRunes().size();
    run.Frames(10);
    ClickLayer(run, *ui.GetScene(), TheGame::UI::kHintButton);
    run.Frames(2);
    EXPECT_EQ(ui.GetCommentBox().GetLabel()->GetText(), u"The hint is recharging.");
    EXPECT_EQ(ui.GetHintRunes().size(), runes) << "the greyed button gave a hint";
    run.MoveTo(683.0f, 500.0f);
}

// Each part goes to the one slot of the oar. The unfinished oar answers a click in the bar
// with the missing-parts comment and is not taken up; the third part joins it.
void TheOarPartsJoinInTheBar(GameRunWorld& run) {
    TheGame::Inventory& inventory = *Hud(run).inventory;
    for (const char* part : kOarParts) {
        SCOPED_TRACE(part);
        TakeByPopUp(run, part, "oar");
        run.Frames(60);
        EXPECT_EQ(PlaceVariable(run, std::string("_collected-moor_gate_dusk-") + part), "1");
        if (std::string(part) == "oar_shaft") {
            EXPECT_EQ(Record(run, "oar")->collectedCount, 2u);
            ClickSlot(run, "oar");
            EXPECT_EQ(inventory.GetHeldSlot(), nullptr);
            run.Frames(10);
            EXPECT_EQ(Hud(run).ui->GetCommentBox().GetLabel()->GetText(), u"Some parts are still missing.");
            run.MoveTo(683.0f, 500.0f);
        }
    }
    EXPECT_EQ(Record(run, "oar")->collectedCount, 3u);
    EXPECT_EQ(inventory.GetRecords().size(), 1u);
}

// Before the tinder is struck the lantern post only comments. The tinderbox, taken into the
// bar and clicked there, opens its close-up; the flint throws a spark with a rasp and a
// comment, and a moment later the close-up closes and the tinderbox is used up.
void TheTinderboxIsUsedUpInItsCloseUp(GameRunWorld& run) {
    ClickPlaceLayer(run, "lantern_post");
    run.Frames(10);
    EXPECT_EQ(Hud(run).ui->GetCommentBox().GetLabel()->GetText(),
              u"The wick is dry, but there is nothing to light it with.");
    EXPECT_EQ(Observed(run).MiniGame(), nullptr);

    TakeByPopUp(run, "tinderbox", "tinderbox");
    run.Frames(60);
    ClickSlot(run, "tinderbox");
    Ostrel::Subscreen& closeUp = *Observed(run).CloseUp("iss_tinderbox");
    AwaitState(
        run, [&] { return closeUp.IsOpened() && PlaceVariable(run, "_tinderbox_open") == "1"; },
        "the tinderbox's close-up");
    run.MoveTo(683.0f, 500.0f);
    run.Frames(60);
    EXPECT_EQ(run.ScreenProblem("bonus_tinderbox_683x384.png"), "");

    // The strike is seen, heard and commented on in the close-up, which then closes by itself.
    ClickLayer(run, *closeUp.GetScene(), "flint");
    run.Frames(4);
    EXPECT_TRUE(closeUp.IsOpened());
    EXPECT_GT(closeUp.GetScene()->GetLayer("spark")->GetWindow()->GetAlpha(), 0.5f);
    const SceneTools::SceneSoundManager& sounds = *closeUp.GetScene()->GetSoundManager();
    EXPECT_NE(sounds.FindSound(kStrikeSound), nullptr) << "no sound of the strike";
    EXPECT_NE(sounds.GetSoundLibrary()->FindSound(kStrikeSound), nullptr) << "the strike's sound is not known";
    EXPECT_EQ(Hud(run).ui->GetCommentBox().GetLabel()->GetText(),
              u"Sparks! The tinder glows. Now the lantern can be lit.");
    AwaitState(
        run, [&] { return !closeUp.IsOpened() && !Carries(run, "tinderbox"); }, "the tinderbox used up");
    EXPECT_EQ(PlaceVariable(run, "_tinderbox_struck"), "1");
    EXPECT_EQ(PlaceVariable(run, "_interactive_complete_tinderbox"), "");
    run.Frames(60);
}

// The lantern post opens the lantern's close-up: its mini-game runs under its description,
// with the skip button on the panel and the bar away.
void OpenTheLanternCloseUp(GameRunWorld& run) {
    TheGame::UI& ui = *Hud(run).ui;
    ClickPlaceLayer(run, "lantern_post");
    AwaitState(
        run, [&] { return Observed(run).MiniGame() != nullptr; }, "the lantern's game");
    AwaitState(
        run, [&] { return ui.GetDescription().GetSlide() == 0.0f && Hud(run).inventory->visibleProgress == 0.0f; },
        "the description in and the bar away");
    run.Frames(30);
}

// The lantern's close-up is left as every close-up is: by the common close button or by a
// click on its veil. Either way it fades out, its game ends, the description goes and the
// bar comes back; the post opens it again.
void TheLanternCloseUpIsLeftByItsButtonOrItsVeil(GameRunWorld& run) {
    TheGame::UI& ui = *Hud(run).ui;
    for (const std::string control : {"close_button", "darkveil"}) {
        SCOPED_TRACE(control);
        OpenTheLanternCloseUp(run);
        Ostrel::Subscreen* closeUp = LanternCloseUp(run);
        ASSERT_NE(closeUp, nullptr) << "the lantern's close-up is no close-up of the place";
        ASSERT_TRUE(closeUp->IsOpened());
        const SceneTools::SceneLayer* layer = closeUp->GetScene()->GetLayer(control);
        ASSERT_NE(layer, nullptr) << "the lantern's close-up has no " << control;
        if (control == "close_button") {
            EXPECT_STREQ(layer->GetElement()->GetAttribute("shader"), "common/close_button");
            run.ClickWindow(*layer->GetWindow());
        } else {
            // Beside the lantern, clear of the panel and the description.
            run.ClickAt(300.0f, 500.0f);
        }
        AwaitState(
            run,
            [&] {
                return !closeUp->IsOpened() && Observed(run).MiniGame() == nullptr &&
                       closeUp->GetScene()->GetSceneWindow()->GetAlpha() == 0.0f;
            },
            "the close-up closed and its game ended");
        AwaitState(
            run, [&] { return ui.GetDescription().GetSlide() == 1.0f && Hud(run).inventory->visibleProgress == 1.0f; },
            "the description gone and the bar back");
        EXPECT_EQ(PlaceVariable(run, "_lantern_lit"), "");
        run.Frames(30);
    }
}

// The skip completes the lantern's game as skipped: the lantern's script sees
// "_mini_game_skipped", the complete variable holds "1", the flame shows in the close-up,
// and then the chapter ends on the final credits. The close-up lies over the dimmed place,
// its lantern dark until lit; while the flame burns the close-up stays open, and the panel
// and the bar keep away.
void TheLanternIsSkippedAndTheChapterEnds(GameRunWorld& run) {
    TheGame::UI& ui = *Hud(run).ui;
    const double placeBrightness = Brightness(kPlacePatch);
    OpenTheLanternCloseUp(run);
    ASSERT_NE(Observed(run).MiniGame(), nullptr);
    Ostrel::MiniGameBase& game = *Observed(run).MiniGame();
    EXPECT_EQ(game.GetName(), "light_lantern");
    EXPECT_TRUE(game.IsSkipOffered());
    EXPECT_EQ(ui.GetDescription().GetText()->GetText(), u"Light the lantern on the post to call the ferry.");
    EXPECT_EQ(run.ScreenProblem("bonus_lantern_game_683x384.png"), "");
    // The close-up dims the place, which still shows through, and its lantern is dark.
    const double dimmed = Brightness(kPlacePatch);
    EXPECT_LT(dimmed, 0.75 * placeBrightness);
    EXPECT_GT(dimmed, 0.25 * placeBrightness) << "the place does not show through the close-up";
    EXPECT_LT(Brightness(kGlassPatch), kDarkGlass) << "the lantern looks lit before the wick is";

    const CorvaneEngine::Vector2 skip = Middle(*ui.GetScene()->GetLayer(TheGame::UI::kSkipButton)->GetWindow());
    ClickLayer(run, *ui.GetScene(), TheGame::UI::kSkipButton);
    Ostrel::Subscreen& closeUp = *LanternCloseUp(run);
    const std::string lantern = kLanternGame;
    const auto flameBurns = [&] {
        const SceneTools::ScenePlayer& scene = *closeUp.GetScene();
        return Place(run) != nullptr && scene.GetLayer(lantern + "/lantern_lit")->GetWindow()->GetAlpha() > 0.99f &&
               scene.GetLayer(lantern + "/flame")->GetWindow()->GetAlpha() > 0.99f;
    };
    AwaitState(run, flameBurns, "the flame shown before the chapter ends");
    EXPECT_GT(Brightness(kGlassPatch), kLitGlass) << "the lit lantern's glass stays dark";
    // While the flame burns, up to the chapter's end, a click on the veil leaves the close-up
    // open (the pointer then goes back to the skip), the panel with its buttons slides away
    // and the bar stays down.
    run.ClickAt(300.0f, 500.0f);
    run.MoveTo(skip.x, skip.y);
    const TheGame::Inventory& inventory = *Hud(run).inventory;
    float highestBar = 0.0f;
    float lastSlide = ui.GetSlide();
    bool stayedOpen = true;
    for (int frame = 0; frame < kPatience && Place(run) != nullptr; ++frame) {
        highestBar = std::max(highestBar, inventory.visibleProgress);
        lastSlide = ui.GetSlide();
        stayedOpen = stayedOpen && closeUp.IsOpened();
        run.Frames(1);
    }
    EXPECT_EQ(lastSlide, 0.0f) << "the panel stayed over the lit lantern";
    EXPECT_EQ(highestBar, 0.0f) << "the bar came up over the lit lantern";
    EXPECT_TRUE(stayedOpen) << "the lit lantern's close-up closed before the chapter's end";
    AwaitState(
        run, [&] { return run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable) == "final"; },
        "the final credits");
    EXPECT_EQ(*run.Game().GetCurrentGameLogicSlot(), nullptr);
    run.Frames(120);
    GameRunTest::TheCreditsSayAClickLeavesThem(run);
    EXPECT_EQ(run.ScreenProblem("bonus_final_credits_683x384.png"), "");
}

// What the chapter left on disk, read as the next start reads it: the bonus record holds the
// joined oar alone, its quests done, the lantern's game completed as skipped, the lantern's
// script's record of the skip, and the chapter finished; the main game is untouched.
void TheSavesHoldTheChapter(GameRunWorld& run) {
    GameRunTest::SavedProfiles saved(GameRunTest::kInstall, run.UserFolder(), run.world.Root() / "checker");
    ASSERT_EQ(saved.Manager().GetProfileCount(), 1u);
    EXPECT_FALSE(saved.Manager().IsDamaged());
    TheGame::Profile& profile = *saved.Current();
    EXPECT_TRUE(profile.IsGameCompleted());
    Ostrel::ProfileGameState& bonus = profile.GetBonusGameState();
    EXPECT_TRUE(bonus.GetMainMenuFlag());
    const auto& carried = bonus.GetInventory().entries;
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].name, "oar");
    EXPECT_EQ(carried[0].collected, 3u);
    SceneTools::SceneVariableManager& variables = bonus.GetVariables();
    EXPECT_EQ(variables.GetVariable("_lantern_lit"), "1");
    EXPECT_EQ(variables.GetVariable("_lantern_lit_by"), "skip");
    EXPECT_EQ(variables.GetVariable("_complete_mini_game-light_lantern"), "");
    ASSERT_NE(bonus.GetHintSystem(), nullptr);
    const Ostrel::QuestGraph& quests = bonus.GetHintSystem()->GetMainQuestGraph();
    for (const char* quest : {"find_oar_blade", "find_oar_shaft", "find_oar_grip", "find_tinderbox", "light_lantern"}) {
        ASSERT_NE(quests.FindQuest(quest), nullptr) << quest;
        EXPECT_TRUE(quests.FindQuest(quest)->IsDone()) << quest;
    }
    Ostrel::MiniGameStateBase lantern;
    lantern.Load(bonus.GetMiniGameFolder("light_lantern"));
    EXPECT_EQ(lantern.completed, 1);
    EXPECT_EQ(lantern.skipped, 1);
    EXPECT_EQ(lantern.skipOffered, 0);
    EXPECT_TRUE(profile.GetMainGameState().GetInventory().entries.empty());
    EXPECT_FALSE(profile.GetMainGameState().GetMainMenuFlag());
}

class BonusChapterRun : public ::testing::Test {
protected:
    void SetUp() override { TheGame::GameLogicMaker::Install(std::make_unique<ObservedPlaceMaker>()); }
    void TearDown() override { TheGame::GameLogicMaker::Install(nullptr); }
};

TEST_F(BonusChapterRun, TheOarTheTinderboxAndTheSkippedLanternEndTheChapter) {
    GameRunWorld run(GameRunTest::kInstall, "sample", GameRunTest::GameWindow::GameSize);
    run.SkipLogosToTheMenu();
    run.CreateFirstProfile("Pia");
    ASSERT_NO_FATAL_FAILURE(BonusButtonOpensTheDuskGate(run));
    ASSERT_NO_FATAL_FAILURE(TheThingsLieInTheGrassAndTheLanternStandsOnItsPost(run));
    ASSERT_NO_FATAL_FAILURE(TheGreyedHintSaysItRecharges(run));
    ASSERT_NO_FATAL_FAILURE(TheOarPartsJoinInTheBar(run));
    ASSERT_NO_FATAL_FAILURE(TheTinderboxIsUsedUpInItsCloseUp(run));
    ASSERT_NO_FATAL_FAILURE(TheLanternCloseUpIsLeftByItsButtonOrItsVeil(run));
    ASSERT_NO_FATAL_FAILURE(TheLanternIsSkippedAndTheChapterEnds(run));
    run.Stop();
    TheSavesHoldTheChapter(run);
}

}  // namespace
