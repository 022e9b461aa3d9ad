// The sample's card-pairs game as built: its scene, the layout "test_24" and the pack
// "ho_card_pairs/items" from the install folder start a game of two layers of 6 × 4 cards
// with the tutorial glow, whose cards show pictures of the pack; the log stays free of
// errors through the fade-in and a first pair turned up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "game/play/cardpairs/HoCardPairsGameplay.h"
#include "platform/system/Utf8.h"
#include "tests/game/play/LogLines.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tools/DataKeeper.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"
#include "tools/TexturePack.h"

namespace {

namespace fs = std::filesystem;
using TheGame::HoCardPairs::Gameplay;

const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

using PlayTest::ErrorLinesInLog;

TEST(SampleCardPairsTest, TheSampleLayoutStartsAFullFieldWithTheTutorialGlowAndNoErrors) {
    SceneTest::ScenePlayerWorld world;
    for (const char* folder : {"data/ho_card_pairs", "data/scenes/common"}) {
        fs::create_directories(world.world.Install() / folder);
        fs::copy(kInstall / folder, world.world.Install() / folder, fs::copy_options::recursive);
    }
    GameTools::DataKeeper& resources = world.world.Resources();
    resources.LoadFromFile("data\\scenes\\common\\resources.xml", true);
    resources.LoadFromFile("data\\ho_card_pairs\\resources.xml", true);
    ASSERT_EQ(resources.GetTexturePack("ho_card_pairs/items")->GetLayers().size(), 28u);
    GameTools::SoundLibrary sounds{1.0f, 1.0f, 1.0f, 1.0f};
    SceneTools::SceneVariableManager variables;
    auto place = SceneTest::SceneWorld::Parse("<moor_gate/>");
    CorvaneEngine::SetRandomSeed(1235);
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();

    Gameplay game(&resources, &sounds, nullptr, &variables, world.world.GUI().GetMiddleLayerWindow(), place.get());
    EXPECT_EQ(ErrorLinesInLog(), std::vector<std::string>{});
    EXPECT_EQ(game.GetLayoutName(), "test_24");
    ASSERT_EQ(game.GetCards().size(), 48u);
    std::set<uint32_t> pictures;
    for (const auto& card : game.GetCards()) {
        pictures.insert(card->pictureNumber);
        EXPECT_EQ(card->back->GetControl()->GetSize().x, 96.0f);
        EXPECT_EQ(card->back->GetControl()->GetSize().y, 128.0f);
        EXPECT_EQ(card->picture->GetControl()->GetSize().x, 64.0f);
    }
    EXPECT_EQ(pictures.size(), 24u);
    EXPECT_EQ(*pictures.rbegin(), 23u);

    game.SetPanelCount(12);
    for (int i = 0; i < 40 && game.GetState() != Gameplay::kInput; ++i) {
        world.Frames(1, [&] { game.Update(false); });
        EXPECT_EQ(ErrorLinesInLog(), std::vector<std::string>{});
    }
    EXPECT_EQ(game.GetState(), Gameplay::kInput);
    // The glow marks one pair still on the field once play has begun.
    size_t tutorGlows = 0;
    for (const auto& card : game.GetCards()) tutorGlows += card->tutorGlow != nullptr && !card->taken ? 1 : 0;
    EXPECT_EQ(tutorGlows, 2u);
}

}  // namespace
