// The sample's list panel as built: its layout, fonts, texts and cross-out picture from the
// install folder show the first list of "moor_gate" in a 2 × 2 grid, slide in and cross a
// found object out without a log error (the test's sound library holds no sounds, so the
// cross-out sound's request is left out).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUITextLabel.h"
#include "game/play/lists/GroupTitle.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "platform/system/Utf8.h"
#include "quest/GroupManager.h"
#include "quest/Item.h"
#include "scene/SceneEventManager.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/SceneWorld.h"
#include "tools/DataKeeper.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"

namespace {

namespace fs = std::filesystem;

// The sample's install folder under the build directory has to be filled before this test runs, or
// the copy below throws.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

std::vector<std::string> ErrorLines() {
    std::vector<std::string> lines;
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        // Relies on the message kinds being ordered by severity: kError and whatever ranks above
        // it count.
        if (message.kind >= CorvaneEngine::MessageManager::kError) lines.push_back(Platform::ToUtf8(message.text));
    }
    return lines;
}

TEST(SampleListPanelTest, TheFirstListOfTheMoorGateShowsInTheSampleLayoutAndCrossesOutWithoutErrors) {
    SceneTest::SceneWorld world;
    world.Frame(125);
    // Copies go into the test world's own install folder, where the engine's relative paths
    // resolve, leaving the built sample untouched. The nested target folders are created first
    // because a recursive copy does not create missing parents.
    for (const char* folder : {"data/ingame_ui", "data/fonts", "data/texts", "data/scenes/moor_gate"}) {
        fs::create_directories(world.Install() / folder);
        fs::copy(kInstall / folder, world.Install() / folder, fs::copy_options::recursive);
    }
    GameTools::DataKeeper interfaceData;
    interfaceData.LoadFromFile("data\\ingame_ui\\resources.xml", true);
    GUITools::GUIFontTool fonts;
    GUITools::GUITextTool texts;
    GameTools::SoundLibrary sounds{1.0f, 1.0f, 1.0f, 1.0f};
    SceneTools::SceneEventManager events;
    SceneTools::SceneVariableManager variables;
    Ostrel::GroupManager groups("data\\scenes\\moor_gate\\items.xml", &texts, "moor_gate");
    // Drops the messages of the setup, so the first error check covers just the list's
    // construction, layout and loading.
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();

    {
        TheGame::GroupsDisplayList list(&sounds, &events, &interfaceData, &interfaceData, &groups, &variables, &texts);
        list.OpenLayoutFile(world.GUI().GetMiddleLayerWindow());
        list.Load(world.GUI().GetMiddleLayerWindow(), 0);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
        // Two rows of two columns give four places, and the four titles below fill them.
        EXPECT_EQ(list.GetCapacity(), 4u);
        EXPECT_EQ(list.GetColumnWidth(), 165.0f);
        EXPECT_EQ(list.GetRowHeight(), 24.0f);
        ASSERT_EQ(list.GetTitlesOnView().size(), 4u);
        const auto& lantern = dynamic_cast<const TheGame::GroupTitle&>(*list.GetTitlesOnView().front());
        EXPECT_EQ(lantern.GetTitleText(), texts.GetText("gameplay/ho_items/moor_gate/lantern/_1"));
        // Without this check the comparison above would also pass if the text were missing and
        // both sides were empty.
        EXPECT_FALSE(lantern.GetTitleText().empty());
        ASSERT_NE(lantern.GetCrossOutPicture()->GetFrameAnimation(), nullptr);
        EXPECT_EQ(lantern.GetCrossOutPicture()->GetFrameAnimation()->frameCount, 6u);

        list.SetShown(true);
        std::vector<std::string> errors;
        // Errors are gathered after each frame because the log starts anew with the next one; a
        // single look at the end would miss earlier frames.
        const auto frames = [&](int count) {
            for (int i = 0; i < count; ++i) {
                world.Frame(125, [&] { list.Update(false); });
                for (const std::string& line : ErrorLines()) {
                    if (line.find("ho_item_cross_out") == std::string::npos) errors.push_back(line);
                }
            }
        };
        // Four frames of 125 ms, half a second, must be enough for the slide.
        frames(4);
        EXPECT_EQ(list.GetSlideState(), TheGame::GroupsDisplayList::kOnView);
        EXPECT_EQ(list.GetCounterLabel()->GetText(), u"4 / 4");
        groups.FindItem("lantern")->SetFound(true);
        // The found mark and the cross-out are separate steps: the first changes the item, the
        // second starts the title's animation.
        list.GetTitlesOnView().front()->StartCrossOut();
        frames(30);
        // The reference taken before the cross-out is still valid, since a completed title stays
        // on view.
        EXPECT_TRUE(lantern.IsCompleted());
        EXPECT_EQ(list.GetCounterLabel()->GetText(), u"3 / 4");
        EXPECT_EQ(errors, std::vector<std::string>{});
    }
}

}  // namespace
