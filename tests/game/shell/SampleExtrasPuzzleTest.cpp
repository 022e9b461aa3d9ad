// The sample's jigsaw as built: its scene, configuration, layout and the pack cut from the
// generated picture open a puzzle of 35 pieces and five slots without log errors; with every
// piece home the pieces show exactly the picture they were cut from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/PiecesManager.h"
#include "platform/system/Utf8.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tools/DataKeeper.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"
#include "tools/TexturePack.h"

namespace {

namespace fs = std::filesystem;
using TheGame::ExtrasPuzzle;
using TheGame::PiecesManager;

// Opens the built jigsaw in a scene player world and checks it by its objects and by its pixels.
// The fixture copies the built data into the world's install folder and loads the resources before
// a test makes its puzzle. One test looks at the pieces' grid and at the slots while the puzzle
// plays. The other loads a finished state, waits until the pieces stop moving and compares two
// readings of the screen, one with the pieces alone and one with the whole picture.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

// Keeps messages of kind kError and of higher kinds. Returning the lines rather than a count lets
// a failed comparison print them.
std::vector<std::string> ErrorLines() {
    std::vector<std::string> lines;
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        if (message.kind >= CorvaneEngine::MessageManager::kError) lines.push_back(Platform::ToUtf8(message.text));
    }
    return lines;
}

// The screen's pixels (3 bytes each) of the rectangle, bottom row first.
std::vector<uint8_t> ScreenPart(uint32_t left, uint32_t bottom, uint32_t width, uint32_t height) {
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    // The pixel step follows the screen's depth, while three bytes are copied per pixel. At 32
    // bits, pixel 10 starts at byte 40 and bytes 40 to 42 are taken.
    const uint32_t bytes = screen.GetBits() / 8;
    std::vector<uint8_t> part;
    for (uint32_t y = bottom; y < bottom + height; ++y) {
        const uint8_t* row = screen.Row(y);
        for (uint32_t x = left; x < left + width; ++x) part.insert(part.end(), row + x * bytes, row + x * bytes + 3);
    }
    return part;
}

class SampleExtrasPuzzleTest : public ::testing::Test {
protected:
    SampleExtrasPuzzleTest() {
        for (const char* folder : {"data/extras_puzzle", "data/scenes/common"}) {
            // The recursive copy makes just the last folder of its target, so the parents have to
            // exist first.
            fs::create_directories(world_.world.Install() / folder);
            fs::copy(kInstall / folder, world_.world.Install() / folder, fs::copy_options::recursive);
        }
        GameTools::DataKeeper& resources = world_.world.Resources();
        resources.LoadFromFile("data\\scenes\\common\\resources.xml", true);
        resources.LoadFromFile("data\\extras_puzzle\\resources.xml", true);
        // Messages from the set-up are dropped, so ErrorLines reports what happens from the making
        // of the puzzle on.
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }

    SceneTest::ScenePlayerWorld world_;
    GameTools::SoundLibrary sounds_{1.0f, 1.0f, 1.0f, 1.0f};
};

TEST_F(SampleExtrasPuzzleTest, TheSamplePuzzleHasThirtyFivePiecesOnAGridAndFiveSlots) {
    // Two layers more than there are pieces.
    ASSERT_EQ(world_.world.Resources().GetTexturePack("extras_puzzle/ce_01")->GetLayers().size(), 37u);
    ExtrasPuzzle puzzle(&world_.world.Resources(), nullptr, &sounds_, world_.world.GUI().GetMiddleLayerWindow());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    PiecesManager& pieces = *puzzle.GetPiecesManager();
    EXPECT_EQ(pieces.GetPieceCount(), 35u);
    EXPECT_EQ(pieces.GetSlotCount(), 5u);
    // A set drops duplicates, so 35 entries mean that no two pieces share a home.
    std::set<std::pair<float, float>> homes;
    for (const auto& piece : pieces.GetPieces()) {
        EXPECT_EQ(piece->sprite->GetControl()->GetSize().x, 100.0f);
        EXPECT_EQ(piece->sprite->GetControl()->GetSize().y, 100.0f);
        homes.insert({piece->home.x, piece->home.y});
    }
    EXPECT_EQ(homes.size(), 35u);
    // Piece 0 is the top-left cell of the picture.
    EXPECT_EQ(pieces.GetPieces()[0]->home.x, 0.0f);
    // The picture is 700 wide, which gives seven columns of 100 and so five rows for 35 pieces.
    // Heights count from the bottom and a home is a piece's lower left corner, so the top row lies
    // at 500 - 100 = 400.
    EXPECT_EQ(pieces.GetPieces()[0]->home.y, 400.0f);
    EXPECT_EQ(puzzle.GetPicture()->GetControl()->GetSize().x, 700.0f);

    // Seven pieces for five slots: the panel must fill up and hold no more than five.
    puzzle.ApplyCollected({0, 1, 2, 3, 4, 5, 6});
    for (int i = 0; i < 20; ++i) {
        world_.Frames(1, [&] { puzzle.Update(); });
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    }
    EXPECT_EQ(puzzle.GetState(), ExtrasPuzzle::kPlaying);
    EXPECT_EQ(pieces.GetPanel().size(), 5u);
}

TEST_F(SampleExtrasPuzzleTest, EveryPieceHomeShowsThePictureItWasCutFrom) {
    ExtrasPuzzle puzzle(&world_.world.Resources(), nullptr, &sounds_, world_.world.GUI().GetMiddleLayerWindow());
    // A finished game: the queue holds 0 to 34 in order, the same pieces are placed, and the next
    // index stands at the queue's end.
    ExtrasPuzzle::State state;
    state.saved = true;
    std::set<uint32_t> all;
    for (uint32_t i = 0; i < ExtrasPuzzle::kPieceCount; ++i) {
        state.queue.push_back(i);
        all.insert(i);
    }
    state.placed = state.queue;
    state.next = ExtrasPuzzle::kPieceCount;
    puzzle.LoadState(state);
    puzzle.ApplyCollected(all);
    ASSERT_TRUE(puzzle.IsCompleted());
    // Completion is reported while pieces may still be moving. The limit of 40 frames keeps a
    // piece that never arrives from hanging the test, and the assertion after the loop then fails.
    for (int i = 0; i < 40 && !puzzle.GetPiecesManager()->GetMoving().empty(); ++i) {
        world_.Frames(1, [&] { puzzle.Update(); });
    }
    ASSERT_TRUE(puzzle.GetPiecesManager()->GetMoving().empty());
    // The visible part of the picture: from (200, 134) to the screen's right and top edges.
    constexpr uint32_t kLeft = 200, kBottom = 134, kWidth = 600, kHeight = 466;
    // With the picture and the smooth sprite transparent, the pieces have to produce the image
    // themselves. The frame after this is needed because the screen is read as last drawn.
    puzzle.GetPicture()->SetAlpha(0.0f);
    puzzle.GetSmooth()->SetAlpha(0.0f);
    world_.Frames(1, [] {});
    const std::vector<uint8_t> pieces = ScreenPart(kLeft, kBottom, kWidth, kHeight);

    for (const auto& piece : puzzle.GetPiecesManager()->GetPieces()) piece->sprite->SetAlpha(0.0f);
    // Full white with alpha 1 undoes the zero alpha set above and leaves the picture's own colours
    // untinted.
    puzzle.GetPicture()->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    world_.Frames(1, [] {});
    const std::vector<uint8_t> picture = ScreenPart(kLeft, kBottom, kWidth, kHeight);

    ASSERT_EQ(pieces.size(), picture.size());
    size_t differing = 0;
    // Counts colour bytes, not pixels, that differ by more than 6, which lets small rounding
    // differences pass. The area has 600 × 466 × 3 = 838800 bytes, so fewer than 8388 may differ.
    for (size_t i = 0; i < pieces.size(); ++i) differing += std::abs(int{pieces[i]} - int{picture[i]}) > 6;
    EXPECT_LT(differing, pieces.size() / 100) << "of " << pieces.size();
    // The picture is no flat colour: a misplaced cut would show.
    EXPECT_GT(std::set<uint8_t>(picture.begin(), picture.end()).size(), 50u);
}

}  // namespace
