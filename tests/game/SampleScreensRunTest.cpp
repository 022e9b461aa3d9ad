// The real game on the built install folder, past the logos and with a first profile made
// through the welcome window, opens the menu's other screens by injected clicks: the extras
// window and its jigsaw; the options window, whose music slider is dragged on the manual
// clock and confirmed, leaving the new volume in the configuration file on disk; the
// strategy guide, turned to a page and closed; the credits, rolled and closed. Nothing in
// the log is an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/NativePath.h"
#include "engine/gui/GUISlider.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "game/shell/GameHandlerGameExtras.h"
#include "game/shell/GameHandlerGameStrategy.h"
#include "tests/game/GameRunWorld.h"
#include "tools/SoundLibrary.h"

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

    GameRunWorld run_;
};

TEST_F(SampleScreensRunTest, TheExtrasWindowOpensTheJigsaw) {
    auto& extras = run_.FindHandler<TheGame::GameHandlerGameExtras>();
    OpenFromTheMenu("button_extras");
    EXPECT_TRUE(extras.IsWindowOpen());
    EXPECT_EQ(run_.Variable("_is_in_extras_window"), "1");
    run_.ClickMenuLayer("window_extras/controls/button_puzzle");
    run_.Frames(30);
    EXPECT_NE(extras.GetPuzzle(), nullptr);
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
    const std::string saved =
        "g_music_volume " + CorvaneEngine::Config::Instance()->GetValueAsString("g_music_volume");
    EXPECT_NE(IniOnDisk().find(saved), std::string::npos) << IniOnDisk();
}

TEST_F(SampleScreensRunTest, TheStrategyGuideAndTheCreditsOpenFromTheMenuAndClose) {
    auto& guide = run_.FindHandler<TheGame::GameHandlerGameStrategy>();
    OpenFromTheMenu("button_guide");
    EXPECT_TRUE(guide.IsOpen());
    run_.ClickInterfaceLayer("window_strategy/chapters_menu/button_0");
    run_.Frames(30);
    EXPECT_EQ(run_.Variable("sg_is_first_page"), "0");
    EXPECT_EQ(guide.GetCurrentChapter(), 0u);
    EXPECT_EQ(run_.ScreenProblem("strategy_guide_window_462x259.png"), "");
    run_.ClickInterfaceLayer("window_strategy/button_close");
    run_.Frames(30);
    EXPECT_FALSE(guide.IsOpen());

    auto& credits = run_.FindHandler<TheGame::GameHandlerGameCredits>();
    OpenFromTheMenu("button_credits");
    ASSERT_NE(credits.GetRoll(), nullptr);
    run_.Frames(60);
    EXPECT_EQ(run_.ScreenProblem("credits_window_462x259.png"), "");
    run_.ClickAt(100.0f, 100.0f);
    run_.Frames(30);
    EXPECT_EQ(run_.Variable("_is_in_credits_wnd"), "");
    EXPECT_EQ(credits.GetRoll(), nullptr);
}

}  // namespace
