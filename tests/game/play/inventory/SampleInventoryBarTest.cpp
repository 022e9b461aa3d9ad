// The sample's inventory bar as built: its scene, pictures, slide model and name plate from
// the install folder make a bar without log errors whose script shows the give-item pop-up,
// closes it with its button and lets the item fly into its slot, and whose slot shows the
// item's name under the pointer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/play/inventory/InventorySlot.h"
#include "platform/system/Utf8.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/PlayWorld.h"
#include "tools/DataKeeper.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"
#include "tools/XMLParser.h"

namespace {

namespace fs = std::filesystem;
using State = Ostrel::InventoryItemRecord::State;

const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

// The error lines of the log; the gears picture belongs to the cursors' list, which the
// built data may not have yet.
std::vector<std::string> ErrorLines() {
    std::vector<std::string> lines;
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        const std::string text = Platform::ToUtf8(message.text);
        if (message.kind >= CorvaneEngine::MessageManager::kError &&
            text.find("ui/cursors/gears") == std::string::npos) {
            lines.push_back(text);
        }
    }
    return lines;
}

TEST(SampleInventoryBarTest, TheBarShowsThePopUpLetsTheItemInAndNamesItsSlot) {
    PlayTest::PlayWorld play;
    SceneTest::SceneWorld& world = play.world;
    for (const char* folder : {"data/ingame_ui", "data/inventory", "data/texts", "data/fonts", "data/cursors"}) {
        if (!fs::exists(kInstall / folder)) continue;
        fs::create_directories(world.Install() / folder);
        fs::copy(kInstall / folder, world.Install() / folder, fs::copy_options::recursive);
    }
    GameTools::DataKeeper& resources = world.Resources();
    resources.LoadFromFile("data\\ingame_ui\\resources.xml", true);
    resources.LoadFromFile("data\\inventory\\resources.xml", true);
    if (fs::exists(kInstall / "data/cursors/resources.xml"))
        resources.LoadFromFile("data\\cursors\\resources.xml", true);
    GUITools::GUIFontTool fonts;
    GUITools::GUITextTool texts;
    auto description = GameTools::XMLParser().ParseFile("data\\inventory\\inventory.xml");
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();

    auto bar =
        std::make_unique<TheGame::Inventory>(&resources, nullptr, &play.variables, nullptr, &texts,
                                             world.GUI().GetFrontLayerWindow(), description.get(), &play.initialiser);
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) world.Frame(20, [&] { bar->Update(false); });
    };
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    EXPECT_EQ(bar->GetVisibleSlotCount(), 7u);
    EXPECT_EQ(bar->GetSlotStep().x, 67.0f);

    // The pop-up shows and closes with its button.
    bar->GiveItem("key");
    bar->ShowGiveItemPopUp();
    frames(2);
    SceneTools::SceneLayer& popUp = *bar->GetScene().GetLayer("give_item_pop_up");
    EXPECT_EQ(popUp.GetSprite()->GetAlpha(), 1.0f);
    EXPECT_FALSE(bar->GetPopUp().GetLabel()->GetText().empty());
    const CorvaneEngine::GUIWindow& close =
        *bar->GetScene().GetLayer("give_item_pop_up/window/background/close_button")->GetWindow();
    const CorvaneEngine::Vector2 corner = close.GetAbsolutePosition();
    const int x = static_cast<int>(corner.x + close.GetSize().x / 2);
    const int y = 599 - static_cast<int>(corner.y + close.GetSize().y / 2);
    auto input = world.Input();
    input.MouseMotion(x, y);
    frames(1);
    input.MouseButton(SDL_BUTTON_LEFT, true, x, y);
    frames(1);
    input.MouseButton(SDL_BUTTON_LEFT, false, x, y);
    frames(2);
    EXPECT_FALSE(bar->GetPopUp().IsOpen());
    EXPECT_EQ(popUp.GetSprite()->GetAlpha(), 0.0f);
    Ostrel::InventoryItemRecord& key = *bar->GetSlot(0).GetItem();
    for (int i = 0; i < 200 && key.state != State::kInSlot; ++i) frames(1);
    EXPECT_EQ(key.state, State::kInSlot);

    // The bar opens low and the slot names its item.
    input.MouseMotion(700, 599 - 10);
    frames(20);
    EXPECT_TRUE(bar->open);
    const CorvaneEngine::Vector2 slot = bar->GetSlot(0).GetWindow()->GetAbsolutePosition();
    input.MouseMotion(static_cast<int>(slot.x + 30), 599 - static_cast<int>(slot.y + 30));
    frames(10);
    EXPECT_TRUE(bar->GetSlot(0).IsNameShown());
    EXPECT_EQ(bar->GetHoveredName(), texts.GetText("gameplay/inventory_items/key"));
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    bar.reset();
}

}  // namespace
