// The real game on the built install folder, past the logos and with a first profile made
// through the welcome window, opens the menu's other screens by injected clicks: the extras
// window and its jigsaw, where a piece is placed and the closed jigsaw's layout is found in
// the profile on disk, and whose "?" button shows how to play; the options window, whose
// music slider is dragged on the manual clock and confirmed, leaving the new volume in the
// configuration file on disk; the strategy guide, turned to a page and closed; the credits,
// rolled and closed; the difficulty window, opened by its button or by a start of play on a
// profile without a difficulty, left without a choice. Nothing in the log is an error.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "game/shell/GameHandlerGameExtras.h"
#include "game/shell/GameHandlerGameStrategy.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/PiecesManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/CreditsSteps.h"
#include "tests/game/GameRunWorld.h"
#include "tests/game/InstructionCardSteps.h"
#include "tests/support/TempDir.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"

namespace {

using GameRunTest::GameRunWorld;

std::string IniOnDisk() {
    std::ifstream file(CorvaneEngine::ToNativePath(CorvaneEngine::Config::Instance()->GetFullPath()));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class SampleScreensRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        run_.SkipLogosToTheMenu();
        run_.CreateFirstProfile("ada");
    }

    // A button of the menu's panel, then frames until the window it opens is on screen.
    void OpenFromTheMenu(const std::string& button) {
        run_.ClickMenuLayer("window_main_menu/controls/" + button);
        run_.Frames(30);
    }
    void ThePageIsWrittenBesideItsPictureFromTheTop();

    GameRunWorld run_;
};

TEST_F(SampleScreensRunTest, APiecePlacedInTheJigsawIsInTheProfileOnDisk) {
    auto& extras = run_.FindHandler<TheGame::GameHandlerGameExtras>();
    // Six pieces picked up in play wait in the jigsaw's panel.
    std::vector<uint32_t>& collected = run_.Game().GetMainMenu()->GetActiveProfile()->GetPuzzleCollection().flags;
    collected.assign(TheGame::ExtrasPuzzle::kPieceCount, 0);
    std::fill(collected.begin(), collected.begin() + 6, 1u);
    OpenFromTheMenu("button_extras");
    EXPECT_TRUE(extras.IsWindowOpen());
    EXPECT_EQ(run_.Variable("_is_in_extras_window"), "1");
    run_.ClickMenuLayer("window_extras/controls/button_puzzle");
    run_.Frames(120);
    ASSERT_NE(extras.GetPuzzle(), nullptr);
    EXPECT_EQ(run_.ScreenProblem("extras_jigsaw_462x259.png"), "");

    TheGame::PiecesManager& pieces = *extras.GetPuzzle()->GetPiecesManager();
    ASSERT_FALSE(pieces.GetPanel().empty());
    TheGame::PiecesManager::Piece& piece = *pieces.GetPanel()[0];
    const uint32_t number = piece.number;
    run_.ClickWindow(*piece.sprite->GetControl());
    // A held piece sits at the pointer less its grab offset; it is let go near its home.
    run_.ClickAt(piece.home.x + piece.grabOffset.x + 5.0f, piece.home.y + piece.grabOffset.y + 5.0f);
    ASSERT_TRUE(piece.placed);
    run_.ClickWindow(*extras.GetPuzzle()->GetCloseButton());
    run_.Frames(30);
    EXPECT_EQ(extras.GetPuzzle(), nullptr);

    const std::filesystem::path user = run_.UserFolder();
    run_.Stop();
    CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(TestSupport::EnginePath(GameRunTest::kInstall),
                                                                        TestSupport::EnginePath(user), false));
    {
        TheGame::ProfileManager fromDisk(TestSupport::EnginePath(user));
        ASSERT_EQ(fromDisk.GetProfileCount(), 1u);
        const auto& layout = static_cast<TheGame::Profile*>(fromDisk.GetProfile(0))->GetPuzzleLayout();
        EXPECT_TRUE(layout.saved);
        EXPECT_EQ(layout.placed, (std::vector<uint32_t>{number}));
    }
    CorvaneEngine::FileManager::Reset();
}

// The jigsaw's "?" button shows how to play on a card beside the panel, clear of the picture
// and the slots; a second click on the button puts it away, and so does a click on the card,
// which leaves the jigsaw open. While a piece is carried the button takes no click.
TEST_F(SampleScreensRunTest, TheJigsawsQuestionButtonShowsHowToPlayUntilPutAway) {
    auto& extras = run_.FindHandler<TheGame::GameHandlerGameExtras>();
    std::vector<uint32_t>& collected = run_.Game().GetMainMenu()->GetActiveProfile()->GetPuzzleCollection().flags;
    collected.assign(TheGame::ExtrasPuzzle::kPieceCount, 0);
    std::fill(collected.begin(), collected.begin() + 6, 1u);
    OpenFromTheMenu("button_extras");
    run_.ClickMenuLayer("window_extras/controls/button_puzzle");
    run_.Frames(120);
    ASSERT_NE(extras.GetPuzzle(), nullptr);
    const TheGame::ExtrasPuzzle& puzzle = *extras.GetPuzzle();
    const SceneTools::ScenePlayer& scene = puzzle.GetScene();
    ASSERT_TRUE(scene.IsLayer("instructions") && scene.IsLayer("instructions/text"));
    const GameRunTest::InstructionCard card(scene);
    ASSERT_NE(card.text, nullptr);
    EXPECT_FALSE(card.Shown());
    card.ShowAndPutAwayBothWays(
        run_, "snaps home",
        [&] {
            for (const char* board : {"parent_image", "parent_panel"}) {
                EXPECT_FALSE(GameRunTest::Overlap(card.card, *scene.GetLayer(board)->GetWindow()))
                    << "the card lies over " << board;
            }
        },
        [&] { EXPECT_EQ(puzzle.GetState(), TheGame::ExtrasPuzzle::kPlaying); });

    TheGame::PiecesManager& pieces = *puzzle.GetPiecesManager();
    ASSERT_FALSE(pieces.GetPanel().empty());
    run_.ClickWindow(*pieces.GetPanel()[0]->sprite->GetControl());
    ASSERT_NE(pieces.GetDragged(), nullptr);
    run_.ClickWindow(card.button);
    run_.Frames(2);
    EXPECT_FALSE(card.Shown()) << "the button answered while a piece was carried";
}

TEST_F(SampleScreensRunTest, AMusicSliderDraggedAndConfirmedIsSavedInTheConfigurationFile) {
    OpenFromTheMenu("button_options");
    ASSERT_EQ(run_.Variable("_engine_track_main_menu_options"), "track");
    auto& slider = dynamic_cast<CorvaneEngine::GUISlider&>(
        *run_.Game().GetMainMenu()->FindLayerWindow("window_options/controls/slider_music"));
    const uint32_t before = slider.tick;

    // The thumb is dragged 120 units to the left, a step a frame.
    const CorvaneEngine::Vector2 thumb = slider.GetToddler()->GetAbsolutePosition();
    run_.MoveTo(thumb.x + 12.0f, thumb.y + 12.0f);
    run_.Frames(2);
    run_.Button(true);
    run_.Frames(1);
    for (int step = 1; step <= 4; ++step) {
        run_.MoveTo(thumb.x + 12.0f - step * 30.0f, thumb.y + 12.0f);
        run_.Frames(1);
    }
    run_.Button(false);
    run_.Frames(2);
    ASSERT_LT(slider.tick + 200u, before);
    const float volume = static_cast<float>(slider.tick) / 1000.0f;
    GameTools::SoundLibrary& sounds = *run_.Game().GetSoundLibrary();
    EXPECT_FLOAT_EQ(sounds.GetGroup(sounds.FindGroup("music")).volume, volume);

    run_.ClickMenuLayer("window_options/controls/button_1");
    EXPECT_EQ(run_.Variable("_engine_track_main_menu_options"), "");
    EXPECT_NEAR(std::stof(CorvaneEngine::Config::Instance()->GetValueAsString("g_music_volume")), volume, 1e-4f);
    const std::string saved = "g_music_volume " + CorvaneEngine::Config::Instance()->GetValueAsString("g_music_volume");
    EXPECT_NE(IniOnDisk().find(saved), std::string::npos) << IniOnDisk();
}

// A page of the guide is written in the body's letters from the top of the page, level with its
// picture, and its text takes at least the picture's height: the page is not left empty.
void SampleScreensRunTest::ThePageIsWrittenBesideItsPictureFromTheTop() {
    TheGame::GUIGameUI& ui = *run_.Game().GetInterface();
    auto& text =
        dynamic_cast<CorvaneEngine::GUITextLabel&>(*ui.FindLayerWindow("window_strategy/inner_menu/common_text"));
    const CorvaneEngine::GUIWindow& picture = *ui.FindLayerWindow("window_strategy/inner_menu/icon_0");
    ASSERT_TRUE(text.IsEffectivelyVisible());
    const CorvaneEngine::Transform& bounds = text.Refresh();
    const float textTop = text.GetAbsolutePosition().y + bounds.localMax.y;
    const float textHeight = bounds.localMax.y - bounds.localMin.y;
    const float pictureTop = picture.GetAbsolutePosition().y + picture.GetSize().y;
    EXPECT_NEAR(textTop, pictureTop, 24.0f) << "the text does not begin level with the picture";
    EXPECT_GE(textHeight, picture.GetSize().y) << "the text leaves the page empty";
}

TEST_F(SampleScreensRunTest, TheStrategyGuideAndTheCreditsOpenFromTheMenuAndClose) {
    auto& guide = run_.FindHandler<TheGame::GameHandlerGameStrategy>();
    OpenFromTheMenu("button_guide");
    EXPECT_TRUE(guide.IsOpen());
    run_.ClickInterfaceLayer("window_strategy/chapters_menu/button_0");
    run_.Frames(30);
    EXPECT_EQ(run_.Variable("sg_is_first_page"), "0");
    EXPECT_EQ(guide.GetCurrentChapter(), 0u);
    ThePageIsWrittenBesideItsPictureFromTheTop();
    EXPECT_EQ(run_.ScreenProblem("strategy_guide_window_462x259.png"), "");
    run_.ClickInterfaceLayer("window_strategy/button_close");
    run_.Frames(30);
    EXPECT_FALSE(guide.IsOpen());

    auto& credits = run_.FindHandler<TheGame::GameHandlerGameCredits>();
    OpenFromTheMenu("button_credits");
    ASSERT_NE(credits.GetRoll(), nullptr);
    run_.Frames(60);
    GameRunTest::TheCreditsSayAClickLeavesThem(run_);
    EXPECT_EQ(run_.ScreenProblem("credits_window_462x259.png"), "");
    run_.ClickAt(100.0f, 100.0f);
    run_.Frames(30);
    EXPECT_EQ(run_.Variable("_is_in_credits_wnd"), "");
    EXPECT_EQ(credits.GetRoll(), nullptr);
}

// A player who has never played is offered a start where a player under way is offered to go
// on. The difficulty window opens from its own button, and from "Start", "New game" and the
// bonus chapter's button while the profile has no difficulty; it leaves without a choice by
// its Back button, and by Escape, for the menu it was opened from, and nothing starts.
TEST_F(SampleScreensRunTest, ANewPlayerIsOfferedAStartAndTheDifficultyWindowLeavesByBackOrEscape) {
    TheGame::GameMainMenu& menu = *run_.Game().GetMainMenu();
    const auto words = [&](const std::string& label) {
        return dynamic_cast<const CorvaneEngine::GUITextLabel&>(*menu.FindLayerWindow(label)).GetText();
    };
    const auto shown = [&](const std::string& window) {
        const CorvaneEngine::GUIWindow& shownWindow = *menu.FindLayerWindow(window);
        return shownWindow.IsEffectivelyVisible() && shownWindow.GetEffectiveAlpha() == 1.0f;
    };
    EXPECT_EQ(words("window_main_menu/controls/button_continue/title"), u"Start");

    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"Back", [&] { run_.ClickMenuLayer("window_difficulty/controls/button_back"); }},
        {"Escape", [&] { run_.PressKey(SDL_SCANCODE_ESCAPE); }},
    };
    bool started = false;
    run_.afterEachFrame = [&] { started |= !run_.Variable("_engine_loading_game_logic_data_state").empty(); };
    for (const char* opener : {"button_difficulty", "button_continue", "button_new_game", "button_bonus"}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(opener) + ", then " + way.way);
            OpenFromTheMenu(opener);
            ASSERT_TRUE(shown("window_difficulty"));
            way.leave();
            run_.Frames(30);
            EXPECT_FALSE(shown("window_difficulty"));
            EXPECT_TRUE(shown("window_main_menu"));
            EXPECT_EQ(words("window_main_menu/difficulty_name"), u"Difficulty: not chosen");
            EXPECT_FALSE(started) << "play started without a difficulty";
        }
    }
    run_.afterEachFrame = nullptr;
}

// Touch screens and remote desktops send the pointer's jump and the press together: the
// press counts where the pointer lands, as it does after the pointer has rested there.
TEST_F(SampleScreensRunTest, APressThatComesWithThePointersJumpOpensTheMenuButtonsWindow) {
    const CorvaneEngine::GUIWindow& button =
        *run_.Game().GetMainMenu()->FindLayerWindow("window_main_menu/controls/button_options");
    const CorvaneEngine::Vector2 corner = button.GetAbsolutePosition();
    run_.MoveTo(10.0f, 10.0f);
    run_.Frames(2);
    run_.MoveTo(corner.x + button.GetSize().x / 2.0f, corner.y + button.GetSize().y / 2.0f);
    run_.Button(true);
    run_.Frames(1);
    run_.Button(false);
    run_.Frames(30);
    EXPECT_EQ(run_.Variable("_engine_track_main_menu_options"), "track");
}

}  // namespace
