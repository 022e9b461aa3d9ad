/*
 * Checks the game interface built over its loaded GUI scene: the container windows under the
 * parent layers, layer lookup, the menu button's fade, the credits flags and the difficulty
 * request. Interface and scripts talk through the world's shared variable store, so the tests set
 * or read variables there and compare them with what the interface reports. Fades and the
 * difficulty handler advance by frames, while the credits queries answer at once. Layers that
 * cannot be found end in a fatal error whose text is compared whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/FatalError.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GameHandlerGameUI.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "scene/ScenePlayer.h"
#include "tests/game/shell/InterfaceWorld.h"

namespace {

using CorvaneEngine::GUIWindow;
using SceneTest::FatalText;
using ShellTest::InterfaceWorld;
using TheGame::GUIGameUI;

// Holds just the world. Each test makes its own interface, since one deletes it midway and another
// has to pass a profile manager.
class GUIGameUITest : public ::testing::Test {
protected:
    InterfaceWorld world_;
};

bool LogHasLineStartingWith(std::u16string_view start) {
    for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test without scanning the line.
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}

TEST_F(GUIGameUITest, EachParentLayerGetsOneContainerWindowOnTheSharedStore) {
    auto ui = world_.MakeInterface();
    EXPECT_TRUE(ui->IsCreated());
    EXPECT_TRUE(ui->IsStarted());
    EXPECT_EQ(ui->GetScene()->GetVariables(), &world_.store);
    EXPECT_EQ(ui->GetScene()->GetSceneWindow()->GetParent(), ui->GetRootWindow());
    EXPECT_EQ(ui->GetRootWindow()->GetParent(), nullptr);

    const struct {
        GUIWindow* window;
        const char* layer;
    } windows[] = {{ui->GetGameLogicBottomWindow(), "window_game_logic_bottom"},
                   {ui->GetGameLogicUpperWindow(), "window_game_logic_upper"},
                   {ui->GetCursorWindow(), "window_cursor"},
                   {ui->GetMainMenuBottomWindow(), "window_main_menu_bottom"},
                   {ui->GetCreditsWindow(), "window_credits"}};
    for (const auto& [window, layer] : windows) {
        ASSERT_NE(window, nullptr) << layer;
        EXPECT_EQ(window->GetParent(), ui->FindLayerWindow(layer)) << layer;
        EXPECT_TRUE(window->GetChildren().empty()) << layer;
    }
    // The text stops after "0." because the digits that follow are a measured time and differ
    // between runs.
    EXPECT_TRUE(LogHasLineStartingWith(u"loading 'data\\ui\\gui_loaded.xml' time: 0."));

    // The windows outlive their scene layers only inside the interface: deleting it takes
    // them out of the GUI manager's list.
    const size_t listed = world_.world.GUI().GetWindows().Size();
    ui.reset();
    // Strictly less than listed - 5 means that more than the five container windows have gone: the
    // interface's other windows must leave the list as well.
    EXPECT_LT(world_.world.GUI().GetWindows().Size(), listed - 5);
}

TEST(GUIGameUIDataTest, AMissingParentLayerEndsTheGameNamingIt) {
    // The list has the other four parent layers, so the credits layer is the one that can fail,
    // and the message has to name it.
    InterfaceWorld noCredits(R"(<window_game_logic_bottom/><window_game_logic_upper/><window_cursor/>
                                <window_main_menu_bottom/>)");
    EXPECT_EQ(FatalText([&] { noCredits.MakeInterface(); }), u"GUI: Cannot find layer 'window_credits'!");
}

TEST_F(GUIGameUITest, FindingALayerWindowThatIsNotThereEndsTheGame) {
    auto ui = world_.MakeInterface();
    // The slash leads to a child layer. The parent window_menu_button exists, yet the message
    // gives the whole path that was asked for.
    EXPECT_EQ(FatalText([&] { ui->FindLayerWindow("window_menu_button/none"); }),
              u"GUI: Cannot find layer 'window_menu_button/none'!");
    EXPECT_EQ(ui->FindLayerWindow("window_menu_button/button"),
              ui->GetScene()->GetLayer("window_menu_button/button")->GetWindow());
}

TEST_F(GUIGameUITest, HidingTheMenuButtonTwiceFiresTheMoveOutEventTwice) {
    auto ui = world_.MakeInterface();
    GUIWindow& button = *ui->FindLayerWindow("window_menu_button");
    const auto frame = [&] { world_.Frames(1, [&] { ui->Update(); }); };
    frame();

    ui->UpdateMenuButton(true);
    EXPECT_FALSE(ui->IsMenuButtonEnabled());
    EXPECT_EQ(world_.store.GetVariable("_disable_menu"), "1");
    for (int i = 0; i < 4; ++i) frame();
    // Four frames into the fade the button must already be below 0.7, which leaves room to see a
    // restart as a jump upwards.
    const float halfWay = button.GetAlpha();
    EXPECT_LT(halfWay, 0.7f);

    ui->UpdateMenuButton(true);  // starts the fade again from the full button
    frame();
    // One frame after the second call alpha is well above the value reached before. Had the first
    // fade simply gone on, it would be lower.
    EXPECT_GT(button.GetAlpha(), halfWay + 0.2f);
    EXPECT_EQ(world_.store.GetVariable("_disable_menu"), "1");

    ui->UpdateMenuButton(false);
    EXPECT_TRUE(ui->IsMenuButtonEnabled());
    EXPECT_EQ(world_.store.GetVariable("_disable_menu"), "");
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_GT(button.GetAlpha(), 0.999f);
}

TEST_F(GUIGameUITest, CreditsFlagsComeFromTheInterfaceScene) {
    auto ui = world_.MakeInterface();
    // Any non-empty value means the credits are open, but only the exact text "final" means the
    // final ones: case and surrounding spaces count.
    const struct {
        const char* value;
        bool inCredits;
        bool finalCredits;
    } cases[] = {{"", false, false},      {"1", true, false},     {"final", true, true},
                 {"final ", true, false}, {"FINAL", true, false}, {" final", true, false}};
    for (const auto& c : cases) {
        world_.store.SetVariable("_is_in_credits_wnd", c.value);
        EXPECT_EQ(ui->IsInCreditsWindow(), c.inCredits) << "'" << c.value << "'";
        EXPECT_EQ(ui->IsFinalCredits(), c.finalCredits) << "'" << c.value << "'";
    }
    EXPECT_EQ(world_.store.GetVariable("_need_to_close_credits"), "");
    ui->RequestCloseCredits();
    EXPECT_EQ(world_.store.GetVariable("_need_to_close_credits"), "1");
}

TEST_F(GUIGameUITest, TheDifficultyRequestWaitsForAnActiveProfile) {
    const std::filesystem::path hints = std::filesystem::path(CORVANE_SOURCE_DIR) / "sample" / "data" / "hint_system";
    // A plain copy of a directory takes the files directly inside it and skips subdirectories.
    std::filesystem::copy(hints, world_.world.Install() / "data" / "hint_system");
    std::filesystem::create_directories(world_.world.Install() / "user");
    // Declared before the interface that receives its address, so it is destroyed after it.
    TheGame::ProfileManager profiles(TestSupport::EnginePath(world_.world.Install() / "user"));
    auto ui = world_.MakeInterface(&profiles);
    TheGame::GameHandlerGameUI handler(ui.get());
    EXPECT_EQ(handler.GetName(), "GameHandlerGameUI");

    world_.store.SetVariable("_difficulty_level_mode", "2");
    world_.store.SetVariable("_difficulty_level_skip", "75");
    // This variable is the request itself. The two set before it are just the values it asks to
    // have stored.
    world_.store.SetVariable("_difficulty_level_save_state_pls", "1");
    world_.Frames(2, [&] { handler.Update(); });
    EXPECT_EQ(world_.store.GetVariable("_difficulty_level_save_state_pls"), "1") << "no profile: the request waits";

    auto* profile = dynamic_cast<TheGame::Profile*>(profiles.CreateProfile(u"Ann"));
    ASSERT_NE(profile, nullptr);
    profiles.SetCurrentProfile(profile);
    // Making the profile current stores nothing yet: mode is still the default -1 until the
    // handler's next update.
    EXPECT_EQ(profile->GetDifficulty().mode, -1);
    world_.Frames(1, [&] { handler.Update(); });
    // The handler empties the request once it is served, so the values are taken once and not
    // every frame.
    EXPECT_EQ(world_.store.GetVariable("_difficulty_level_save_state_pls"), "");
    EXPECT_EQ(profile->GetDifficulty().mode, 2);
    EXPECT_FLOAT_EQ(profile->GetDifficulty().skipTime, 75.0f);
    EXPECT_TRUE(profile->GetDifficulty().skipsOn);

    world_.store.SetVariable("_difficulty_level_mode", "0");
    world_.Frames(1, [&] { handler.Update(); });
    EXPECT_EQ(profile->GetDifficulty().mode, 2) << "no request, nothing read";
}

}  // namespace
