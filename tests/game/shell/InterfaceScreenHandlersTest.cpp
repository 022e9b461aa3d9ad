// The options, guide and credits handlers made as the game makes them, on the interface
// scene: the credits roll runs under the interface's credits window, and a scene without the
// guide's or the options window's layers ends the game naming the first missing layer.
#include "engine/core/FatalError.h"
#include "engine/core/StringUtils.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "game/shell/GameHandlerGameLogicMenu.h"
#include "game/shell/GameHandlerGameStrategy.h"
#include "tests/game/shell/InterfaceWorld.h"
#include "tools/GUITextTool.h"
#include "tools/SoundLibrary.h"

#include <gtest/gtest.h>

namespace {

template <typename Work>
std::u16string FatalMessage(Work work) {
    try {
        work();
    } catch (const CorvaneEngine::FatalError& error) {
        return error.GetMessage();
    }
    return u"(no fatal error)";
}

TEST(InterfaceScreenHandlersTest, TheCreditsRollRunsUnderTheInterfacesCreditsWindow) {
    ShellTest::InterfaceWorld world;
    world.Write("data\\texts\\texts.xml",
                R"(<texts language="C"><credits><block_00><title>team</title></block_00></credits></texts>)");
    GUITools::GUITextTool texts;
    auto interface = world.MakeInterface();
    TheGame::GameHandlerGameCredits credits(interface.get(), nullptr, nullptr, nullptr, &texts);
    EXPECT_EQ(credits.GetName(), "GameHandlerGameCredits");
    world.store.SetVariable(TheGame::GameHandlerGameCredits::kOpenVariable, "1");
    world.Frames(2, [&] { credits.Update(); });
    ASSERT_NE(credits.GetRoll(), nullptr);
    EXPECT_EQ(credits.GetRoll()->GetWindow()->GetParent(), interface->GetCreditsWindow());
}

TEST(InterfaceScreenHandlersTest, MissingWindowLayersOfTheInterfaceEndTheGame) {
    ShellTest::InterfaceWorld world;
    auto interface = world.MakeInterface();
    auto cursor = world.MakeCursor(interface->GetCursorWindow());

    TheGame::GameHandlerGameStrategy guide(interface.get(), nullptr, cursor.get());
    EXPECT_EQ(guide.GetName(), "override_me");
    EXPECT_EQ(FatalMessage([&] { guide.Update(); }),
              u"GUI: Cannot find layer 'window_strategy/inner_menu/common_text'!");

    GameTools::SoundLibrary sounds{1.0f, 1.0f, 1.0f, 1.0f};
    TheGame::GameHandlerGameLogicMenu options(sounds, interface.get());
    EXPECT_EQ(options.GetName(), "GameHandlerGameLogicMenu");
    EXPECT_EQ(FatalMessage([&] { options.Update(); }),
              u"GUI: Cannot find layer 'window_options/controls/slider_music'!");
}

}  // namespace
