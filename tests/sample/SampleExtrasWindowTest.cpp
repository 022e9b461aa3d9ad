// The sample's extras window played over the built data with the program's main menu,
// profiles and extras handlers: the menu's "+" button opens the window, whose puzzle button
// counts the player's pieces and whose music player holds the three tracks; the jigsaw
// opens over it (compared with a reviewed frame), a piece is placed by clicks, and closing
// the jigsaw writes its layout into the player's profile file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/GameHandlerGameExtras.h"
#include "game/shell/PiecesManager.h"
#include "game/shell/Profile.h"
#include "tests/sample/SampleMenuTestBase.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HalfSizeScreen.h"
#include "tools/DataKeeper.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"

namespace {

namespace fs = std::filesystem;
using TheGame::ExtrasPuzzle;

// Drives the menu and the extras handler by clicks and frame steps, then reads the outcome from
// store variables, window texts, the screen and a newly loaded profile manager. Sounds and
// resources are loaded and a current profile with three found pieces is set before the menu
// starts; the extras handler comes last because it is given pointers to all of these. The test is
// one long session in which each step relies on the window state left by the step before.
class SampleExtrasWindowTest : public SampleTest::SampleMenuTestBase {
protected:
    SampleExtrasWindowTest()
        : SampleMenuTestBase({"ui", "scenes", "fonts", "texts", "hint_system", "levels", "extras_puzzle", "audio"}) {
        sounds_.Load();
        gameData_.LoadFromFile("data\\scenes\\common\\resources.xml", true);
        gameData_.LoadFromFile("data\\extras_puzzle\\resources.xml", true);
        auto* ann = static_cast<TheGame::Profile*>(profiles_->CreateProfile(u"ann"));
        // One flag for each piece, all cleared, before pieces 0, 8 and 20 are marked as found; the
        // title then reads 3 of 35.
        ann->GetPuzzleCollection().flags.assign(ExtrasPuzzle::kPieceCount, 0);
        for (const uint32_t piece : {0u, 8u, 20u}) ann->GetPuzzleCollection().flags[piece] = 1;
        profiles_->SetCurrentProfile(ann);
        StartMenu(&sounds_);
        extras_ = std::make_unique<TheGame::GameHandlerGameExtras>(profiles_.get(), menu_.get(), &gameData_, &sounds_,
                                                                   texts_.get(), nullptr);
    }
    ~SampleExtrasWindowTest() override {
        // The handler was given the menu's pointer, so it has to go before the menu is stopped.
        extras_.reset();
        StopMenu();
    }

    void UpdateMoreHandlers() override { extras_->Update(); }

    GameTools::DataKeeper gameData_;
    GameTools::SoundLibrary sounds_{1.0f, 1.0f, 1.0f, 1.0f};
    std::unique_ptr<TheGame::GameHandlerGameExtras> extras_;
};

TEST_F(SampleExtrasWindowTest, TheExtrasWindowOpensTheJigsawAndAPlacedPieceReachesTheProfileFile) {
    Frames(2);
    store_.SetVariable("_activate_main_menu", "1");
    Frames(4);
    ClickLayer("window_main_menu/controls/button_extras");
    Frames(2);
    ASSERT_TRUE(extras_->IsWindowOpen());
    // The cast to a reference throws if the layer is not a text label, so a wrong window type
    // cannot pass unnoticed.
    EXPECT_EQ(dynamic_cast<CorvaneEngine::GUITextLabel&>(
                  *menu_->FindLayerWindow(TheGame::GameHandlerGameExtras::kPuzzleTitleLayer))
                  .GetText(),
              u"Moor Puzzle\nPieces found: 3 of 35");
    EXPECT_EQ(extras_->GetTrackSounds().size(), 3u);
    EXPECT_EQ(extras_->GetCurrentTrack(), 0);
    EXPECT_EQ(dynamic_cast<CorvaneEngine::GUITextLabel&>(
                  *menu_->FindLayerWindow("window_extras/window_music/tracks/button_track_2/text"))
                  .GetText(),
              u"The Last Ferry");

    ClickLayer("window_extras/controls/button_puzzle");
    ASSERT_NE(extras_->GetPuzzle(), nullptr);
    EXPECT_EQ(store_.GetVariable("_extras_puzzle_state_var"), "activated");
    // Waits for the opening to finish, but for 20 frames at most, so a jigsaw that never reaches
    // play fails the test instead of hanging it.
    for (int i = 0; i < 20 && extras_->GetPuzzle()->GetState() != ExtrasPuzzle::kPlaying; ++i) Frames(1);
    Frames(4);
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const fs::path golden = fs::path(CORVANE_SOURCE_DIR) / "tests/sample/data/extras_jigsaw_400x300.png";
    // The result is a description of the mismatch, empty when the pictures agree.
    const std::string mismatch = TestSupport::CompareWithGolden(golden, TestSupport::HalfSizeScreen(screen), 3);
    EXPECT_TRUE(mismatch.empty()) << mismatch;

    TheGame::PiecesManager& pieces = *extras_->GetPuzzle()->GetPiecesManager();
    // The panel holds the found pieces in ascending order, so index 1 is piece 8.
    ASSERT_EQ(pieces.GetPanel().size(), 3u);
    TheGame::PiecesManager::Piece& piece = *pieces.GetPanel()[1];
    EXPECT_EQ(piece.number, 8u);
    ClickWindow(*piece.sprite->GetControl());
    ASSERT_EQ(pieces.GetDragged(), &piece);
    const CorvaneEngine::Vector2 picture = extras_->GetPuzzle()->GetPictureWindow()->GetAbsolutePosition();
    // The home position is relative to the picture, so the picture's screen position is added; the
    // extra 50 moves the click inward from the home's corner.
    Click(picture.x + piece.home.x + 50.0f, picture.y + piece.home.y + 50.0f);
    EXPECT_TRUE(piece.placed);

    // The puzzle is gone after these frames, so the references pieces and piece must not be used
    // from here on.
    ClickWindow(*extras_->GetPuzzle()->GetCloseButton());
    Frames(6);
    EXPECT_EQ(extras_->GetPuzzle(), nullptr);
    EXPECT_EQ(store_.GetVariable("_extras_puzzle_complete"), "1");
    // A second manager loads the user folder again, so the values below come from the written file
    // and not from the profile still in memory.
    TheGame::ProfileManager reread(UserFolder());
    ASSERT_EQ(reread.GetProfileCount(), 1u);
    const ExtrasPuzzle::State& saved = static_cast<TheGame::Profile*>(reread.GetProfile(0))->GetPuzzleLayout();
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.queue, (std::vector<uint32_t>{0, 8, 20}));
    EXPECT_EQ(saved.placed, (std::vector<uint32_t>{8}));
    // These are positions in the queue, not piece numbers: 0 and 2 stand for pieces 0 and 20,
    // while position 1, piece 8, has left the panel for the picture.
    EXPECT_EQ(saved.panelEntries, (std::vector<uint32_t>{0, 2}));

    ClickLayer("window_extras/controls/button_close");
    Frames(2);
    EXPECT_EQ(store_.GetVariable("_is_in_extras_window"), "");
    EXPECT_FALSE(extras_->IsWindowOpen());
}

}  // namespace
