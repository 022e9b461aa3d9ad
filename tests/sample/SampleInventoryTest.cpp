// The sample's inventory as built: every item of inventory.xml read with the item
// descriptor, drawn in its slot and held (each piece of a composite item too) with the
// inventory's registry: each material names a picture of the install folder, the model has
// its 31 frames and the log stays free of errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Shader.h"
#include "platform/system/Utf8.h"
#include "quest/inventory/InventoryItem.h"
#include "quest/inventory/InventoryItemIcon.h"
#include "quest/inventory/InventoryItemInfo.h"
#include "tests/support/SceneWorld.h"
#include "tools/DataKeeper.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"
#include "tools/XMLParser.h"

namespace {

namespace fs = std::filesystem;

const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

// The picture of a material of the registry, as a file of the built install folder (none
// for a material without a picture).
fs::path PictureOf(GameTools::DataKeeper& resources, const std::string& material) {
    const CorvaneEngine::Shader& shader = *resources.GetShader(material);
    if (shader.stages.empty()) return {};
    std::string path = shader.GetFrameFileName(0, 0) + ".png";
    std::replace(path.begin(), path.end(), '\\', '/');
    return kInstall / path;
}

TEST(SampleInventoryTest, EveryItemAndPieceIsDrawnWithItsOwnPicturesAndTheAnimatedModel) {
    SceneTest::SceneWorld world;
    for (const char* folder : {"data/inventory", "data/texts"}) {
        fs::create_directories(world.Install() / folder);
        fs::copy(kInstall / folder, world.Install() / folder, fs::copy_options::recursive);
    }
    GUITools::GUITextTool texts;
    GameTools::DataKeeper resources;
    resources.LoadFromFile("data\\inventory\\resources.xml", true);
    auto inventory = GameTools::XMLParser().ParseFile("data\\inventory\\inventory.xml");
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();

    std::vector<std::string> names;
    for (size_t i = 0; i < inventory->GetChildCount(); ++i) {
        GameTools::XMLNode<char>& element = *inventory->GetChild(i);
        names.push_back(element.GetName());
        Ostrel::InventoryItemInfo item(&texts, element);
        EXPECT_FALSE(item.GetDisplayName().empty()) << item.GetName();
        for (const std::string& material : {item.GetMaterial(), item.GetBigMaterial()}) {
            EXPECT_TRUE(fs::is_regular_file(PictureOf(resources, material))) << material;
        }
        Ostrel::InventoryItemIcon icon(resources, item, nullptr);
        EXPECT_EQ(icon.GetPlusOff() != nullptr, item.IsInteractive()) << item.GetName();
        if (item.IsInteractive()) {
            for (const char* badge :
                 {Ostrel::InventoryItemIcon::kPlusOnMaterial, Ostrel::InventoryItemIcon::kPlusOffMaterial}) {
                EXPECT_TRUE(fs::is_regular_file(PictureOf(resources, badge))) << badge;
            }
        }
        std::vector<std::string> pieces{""};
        for (const auto& [piece, material] : item.GetParts()) pieces.push_back(piece);
        for (const std::string& piece : pieces) {
            Ostrel::InventoryItem held(piece, resources, item);
            EXPECT_TRUE(fs::is_regular_file(PictureOf(resources, held.GetMaterialName()))) << piece;
            ASSERT_NE(held.GetSprite().GetModelAnimation(), nullptr);
            EXPECT_EQ(held.GetSprite().GetModelAnimation()->frameCount, 31u) << item.GetName();
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"key", "coin", "oar", "tinderbox"}));
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
    }
}

// The coin lying on the ferry house's shelf is the coin its pop-up gives and the bar then
// holds: the shelf's layer shows the very picture of the coin's slot.
TEST(SampleInventoryTest, TheCoinOnTheShelfIsThePictureTheInventoryShows) {
    SceneTest::SceneWorld world;
    for (const char* folder : {"data/inventory", "data/scenes/ferry_house"}) {
        fs::create_directories(world.Install() / folder);
        fs::copy(kInstall / folder, world.Install() / folder, fs::copy_options::recursive);
    }
    GameTools::DataKeeper resources;
    resources.LoadFromFile("data\\inventory\\resources.xml", true);
    resources.LoadFromFile("data\\scenes\\ferry_house\\resources.xml", true);
    auto inventory = GameTools::XMLParser().ParseFile("data\\inventory\\inventory.xml");
    const Ostrel::InventoryItemInfo coin(nullptr, *inventory->FindChild("coin"));
    auto shelf = GameTools::XMLParser().ParseFile("data\\scenes\\ferry_house\\ferry_shelf.xml");
    GameTools::XMLNode<char>* layer = shelf->FindChild("layers")->FindChild("coin");
    ASSERT_NE(layer, nullptr);
    const fs::path onTheShelf = PictureOf(resources, layer->GetAttribute("shader"));
    EXPECT_TRUE(fs::is_regular_file(onTheShelf)) << onTheShelf;
    EXPECT_EQ(onTheShelf, PictureOf(resources, coin.GetIconMaterial(1, nullptr)));
}

TEST(SampleInventoryTest, TheKeyIsHeldByItsCornerAndOpensTheChest) {
    auto inventory = GameTools::XMLParser().ParseDiskFile(
        CorvaneEngine::FromNativePath((kInstall / "data/inventory/inventory.xml").string()));
    Ostrel::InventoryItemInfo key(nullptr, *inventory->FindChild("key"));
    EXPECT_EQ(key.GetOffsetPoint().x, 64.0f);
    EXPECT_EQ(key.GetOffsetPoint().y, 64.0f);
    ASSERT_EQ(key.GetDropZones().size(), 1u);
    EXPECT_EQ(key.GetDropZones().front()->name, "chest");
    Ostrel::InventoryItemInfo oar(nullptr, *inventory->FindChild("oar"));
    EXPECT_EQ(oar.GetPartCount(), 3u);
}

}  // namespace
