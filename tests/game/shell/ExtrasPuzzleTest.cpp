// The extras jigsaw and its board on the fixture of JigsawWorld.h: the panel fills from the
// queue of collected pieces, pieces are picked and dropped by clicks, snap home within the
// radius, the layout goes into the saved state and back, replays and completion.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/shell/JigsawWorld.h"
#include "tests/scene/SceneTestWorld.h"

namespace {

using JigsawTest::JigsawWorld;
using JigsawTest::Vector2;
using TheGame::ExtrasPuzzle;
using TheGame::PiecesManager;
using Numbers = std::vector<uint32_t>;

// Lists the piece numbers in slot order, which are not the queue indices that the layout's
// panelEntries holds.
Numbers PanelNumbers(const PiecesManager& pieces) {
    Numbers numbers;
    for (const PiecesManager::Piece* piece : pieces.GetPanel()) numbers.push_back(piece->number);
    return numbers;
}

class ExtrasPuzzleTest : public ::testing::Test {
protected:
    // The radius is a text because it goes into the fixture's configuration; derived fixtures
    // choose it here, before the board is opened.
    explicit ExtrasPuzzleTest(uint32_t slots = 4, const std::string& radius = "5") : jigsaw_(slots, radius) {}

    ExtrasPuzzle& OpenWith(const std::set<uint32_t>& collected) {
        // The collected pieces are applied before the opening has run its course. The four further
        // frames let the pieces settle in their slots, so tests can click them at once.
        ExtrasPuzzle& puzzle = jigsaw_.Open();
        puzzle.ApplyCollected(collected);
        jigsaw_.UntilPlaying();
        jigsaw_.Frames(4);
        return puzzle;
    }
    // The slot centres as the GUI sees them.
    Vector2 SlotPoint(size_t slot) const {
        const Vector2 centre = jigsaw_.Pieces().GetSlotCentre(slot);
        return {JigsawWorld::kPictureX + centre.x, JigsawWorld::kPictureY + centre.y};
    }

    JigsawWorld jigsaw_;
};

TEST_F(ExtrasPuzzleTest, TheBoardHasAPieceForEveryLayoutChildAndSlotsDownThePanel) {
    ExtrasPuzzle& puzzle = jigsaw_.Open();
    PiecesManager& pieces = jigsaw_.Pieces();
    EXPECT_EQ(pieces.GetPieceCount(), 35u);
    EXPECT_EQ(pieces.GetSlotCount(), 4u);
    EXPECT_EQ(pieces.GetNeighboursOrder(), 2u);
    EXPECT_EQ(puzzle.GetPiecesPerItem(), 1u);
    // Slots are 8 × 20; the panel lies 200 units right of the picture.
    for (size_t slot = 0; slot < 4; ++slot) {
        // Half a slot's width from the panel's edge gives 200 + 4 = 204, and the centres lie at
        // 10, 30, 50 and 70 down the panel.
        EXPECT_FLOAT_EQ(pieces.GetSlotCentre(slot).x, 204.0f);
        EXPECT_FLOAT_EQ(pieces.GetSlotCentre(slot).y, 10.0f + 20.0f * static_cast<float>(slot));
    }
    const PiecesManager::Piece& piece = jigsaw_.Piece(9);
    EXPECT_FLOAT_EQ(piece.home.x, 20.0f);
    EXPECT_FLOAT_EQ(piece.home.y, 10.0f);
    EXPECT_FLOAT_EQ(piece.panelScale, 0.8f);
    // A piece stays invisible until it has been collected and put into the panel.
    EXPECT_FLOAT_EQ(piece.sprite->GetAlpha(), 0.0f);
    EXPECT_TRUE(pieces.GetPanel().empty());
    EXPECT_FALSE(pieces.IsComplete());
}

TEST_F(ExtrasPuzzleTest, TheFirstQueueEntriesFillThePanelThenPlacingRefillsAndAtTheEndClosesUp) {
    const std::set<uint32_t> collected = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    OpenWith(collected);
    PiecesManager& pieces = jigsaw_.Pieces();
    EXPECT_EQ(pieces.GetLayout().queue, (Numbers{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    EXPECT_EQ(PanelNumbers(pieces), (Numbers{2, 4, 6, 8}));
    // next is the queue index of the first entry that has not entered the panel yet, here 4, which
    // is piece 10.
    EXPECT_EQ(pieces.GetLayout().next, 4u);
    // Pieces in the panel sit scaled in the middle of their slots.
    const PiecesManager::Piece& second = *pieces.GetPanel()[1];
    // A scaled piece is 8 units across, so its top-left corner lies 4 units from the slot's
    // centre.
    EXPECT_TRUE(second.inPanel);
    EXPECT_FLOAT_EQ(second.sprite->GetPosition().x, 204.0f - 4.0f);
    EXPECT_FLOAT_EQ(second.sprite->GetPosition().y, 30.0f - 4.0f);
    EXPECT_FLOAT_EQ(second.sprite->GetAlpha(), 1.0f);

    // Slot 1 holds piece 4. Once that is placed, the slot takes queue entry 4, which is piece 10,
    // and next moves on to 5. The other slots keep their pieces.
    jigsaw_.PlaceBySlot(1);
    EXPECT_EQ(pieces.GetLayout().placed, (Numbers{4}));
    EXPECT_TRUE(jigsaw_.Piece(4).placed);
    EXPECT_EQ(PanelNumbers(pieces), (Numbers{2, 10, 6, 8}));
    EXPECT_EQ(pieces.GetLayout().panelEntries, (Numbers{0, 4, 2, 3}));
    EXPECT_EQ(pieces.GetLayout().next, 5u);

    // Pieces 2, 12, 14, 16 and 18 pass through slot 0 and are placed one after the other. Piece
    // 20, the last entry, is then left in it and next equals the queue's size.
    for (int i = 0; i < 5; ++i) jigsaw_.PlaceBySlot(0);
    EXPECT_EQ(pieces.GetLayout().next, 10u);
    EXPECT_EQ(PanelNumbers(pieces), (Numbers{20, 10, 6, 8}));
    // The queue is used up: the slot is removed and the pieces below move up a slot.
    jigsaw_.PlaceBySlot(1);
    EXPECT_EQ(PanelNumbers(pieces), (Numbers{20, 6, 8}));
    EXPECT_EQ(pieces.GetLayout().panelEntries, (Numbers{9, 2, 3}));
    // Pieces 6 and 8 need some frames to glide up to slots 1 and 2, where their corners are at 30
    // - 4 and 50 - 4.
    jigsaw_.Frames(8);
    EXPECT_FLOAT_EQ(pieces.GetPanel()[1]->sprite->GetPosition().y, 30.0f - 4.0f);
    EXPECT_FLOAT_EQ(pieces.GetPanel()[2]->sprite->GetPosition().y, 50.0f - 4.0f);
    EXPECT_TRUE(pieces.GetMoving().empty());
    EXPECT_FLOAT_EQ(jigsaw_.Piece(10).sprite->GetPosition().x, jigsaw_.Piece(10).home.x);
}

TEST_F(ExtrasPuzzleTest, APickedPieceFollowsThePointerCentredAndHoldingTheButtonDropsNothing) {
    OpenWith({0, 1});
    PiecesManager& pieces = jigsaw_.Pieces();
    PiecesManager::Piece& piece = *pieces.GetPanel()[0];
    const Vector2 pick = JigsawWorld::CentreOf(*piece.sprite->GetControl());
    jigsaw_.MoveTo(pick);
    EXPECT_EQ(pieces.GetCursorName(), "finger");
    // The press alone takes the piece out of the panel, and the pointer is hidden for as long as a
    // piece is dragged.
    jigsaw_.Press(pick, true);
    ASSERT_EQ(pieces.GetDragged(), &piece);
    EXPECT_FALSE(piece.inPanel);
    EXPECT_FALSE(jigsaw_.puzzle->IsCursorVisible());
    // Held, carried home and let go: a click drops, a release does not.
    const Vector2 home = JigsawWorld::HomePoint(piece);
    // HomePoint is where the pointer must be for the piece, centred on it, to have its corner
    // exactly at home.
    jigsaw_.MoveTo(home);
    EXPECT_FLOAT_EQ(piece.sprite->GetPosition().x, piece.home.x);
    EXPECT_FLOAT_EQ(piece.sprite->GetPosition().y, piece.home.y);
    // The release and two more frames leave the piece in hand; only the next press drops it.
    jigsaw_.Press(home, false);
    jigsaw_.Frames(2);
    EXPECT_EQ(pieces.GetDragged(), &piece);
    EXPECT_FALSE(piece.placed);
    jigsaw_.Press(home, true);
    EXPECT_EQ(pieces.GetDragged(), nullptr);
    EXPECT_TRUE(piece.placed);
    EXPECT_TRUE(jigsaw_.puzzle->IsCursorVisible());
}

// A drop at the offset from home, with the radius of the fixture: placed or flown back.
class ExtrasPuzzleRadiusTest : public ExtrasPuzzleTest {
protected:
    explicit ExtrasPuzzleRadiusTest(const std::string& radius) : ExtrasPuzzleTest(4, radius) {}

    // Picks piece 5 with one click and drops it with another. It returns right after the drop, so
    // a caller that checks the final position has to run frames first. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    bool PlacedAfterDropAt(const Vector2& offset) {
        OpenWith({5});
        PiecesManager::Piece& piece = jigsaw_.Piece(5);
        jigsaw_.Click(JigsawWorld::CentreOf(*piece.sprite->GetControl()));
        EXPECT_EQ(jigsaw_.Pieces().GetDragged(), &piece);
        jigsaw_.Click(JigsawWorld::HomePoint(piece, offset));
        EXPECT_EQ(jigsaw_.Pieces().GetDragged(), nullptr);
        return piece.placed;
    }
};

class ExtrasPuzzleRadiusThreeTest : public ExtrasPuzzleRadiusTest {
protected:
    ExtrasPuzzleRadiusThreeTest() : ExtrasPuzzleRadiusTest("3") {}
};

TEST_F(ExtrasPuzzleRadiusThreeTest, ADropAtExactlyTheRadiusFliesBackToItsSlot) {
    // The distance is 3 and so is the radius: a piece snaps home only when it is strictly nearer
    // than the radius.
    EXPECT_FALSE(PlacedAfterDropAt({3.0f, 0.0f}));
    PiecesManager::Piece& piece = jigsaw_.Piece(5);
    EXPECT_TRUE(piece.inPanel);
    // Layer 20 belongs to a piece in the panel; a placed piece has layer 2, as the next test
    // shows.
    EXPECT_EQ(piece.sprite->GetControl()->GetLayer(), 20);
    jigsaw_.Frames(8);
    EXPECT_FLOAT_EQ(piece.sprite->GetPosition().x, 204.0f - 4.0f);
    EXPECT_FLOAT_EQ(piece.sprite->GetPosition().y, 10.0f - 4.0f);
    EXPECT_EQ(PanelNumbers(jigsaw_.Pieces()), (Numbers{5}));
}

TEST_F(ExtrasPuzzleRadiusThreeTest, ADropInsideTheRadiusSnapsHome) {
    // The distance is the square root of 8, about 2.83, which is below 3, although the two offsets
    // add up to 4.
    EXPECT_TRUE(PlacedAfterDropAt({2.0f, -2.0f}));
    jigsaw_.Frames(4);
    EXPECT_FLOAT_EQ(jigsaw_.Piece(5).sprite->GetPosition().x, jigsaw_.Piece(5).home.x);
    EXPECT_EQ(jigsaw_.Piece(5).sprite->GetControl()->GetLayer(), 2);
    EXPECT_TRUE(jigsaw_.Pieces().IsComplete() == false);
}

class ExtrasPuzzleRadiusZeroTest : public ExtrasPuzzleRadiusTest {
protected:
    ExtrasPuzzleRadiusZeroTest() : ExtrasPuzzleRadiusTest("0") {}
};

// Even a drop exactly at home fails, because a distance of 0 is not less than a radius of 0.
TEST_F(ExtrasPuzzleRadiusZeroTest, ARadiusOfZeroSendsEveryDropBack) { EXPECT_FALSE(PlacedAfterDropAt({0.0f, 0.0f})); }

TEST_F(ExtrasPuzzleTest, APieceThatArrivedStaysMovingUntilItHasFadedIn) {
    jigsaw_.Open();
    jigsaw_.UntilPlaying();
    // Given straight to the board once the puzzle is playing, so the frames counted below start
    // with the piece's flight.
    jigsaw_.Pieces().ApplyCollected({3});
    PiecesManager::Piece& piece = jigsaw_.Piece(3);
    // After two frames the piece is in its slot but still partly transparent. It has to stay in
    // the moving list, as the fade is not finished; four more frames end both.
    jigsaw_.Frames(2);
    EXPECT_FLOAT_EQ(piece.sprite->GetPosition().y, 10.0f - 4.0f);
    EXPECT_LT(piece.sprite->GetAlpha(), 1.0f);
    EXPECT_EQ(jigsaw_.Pieces().GetMoving().size(), 1u);
    jigsaw_.Frames(4);
    EXPECT_TRUE(jigsaw_.Pieces().GetMoving().empty());
}

TEST_F(ExtrasPuzzleTest, TheLayoutGoesIntoTheStateAndComesBackInANewPuzzle) {
    OpenWith({1, 3, 5, 7, 9, 11});
    // Slot 2 held entry 2, piece 5. It is refilled with entry 4, piece 9, which gives the panel
    // entries {0, 1, 4, 3} and a next of 5.
    jigsaw_.PlaceBySlot(2);
    ExtrasPuzzle::State state;
    jigsaw_.puzzle->SaveState(state);
    EXPECT_TRUE(state.saved);
    EXPECT_EQ(state.queue, (Numbers{1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(state.panelEntries, (Numbers{0, 1, 4, 3}));
    EXPECT_EQ(state.placed, (Numbers{5}));
    EXPECT_EQ(state.next, 5u);

    jigsaw_.puzzle.reset();
    ExtrasPuzzle& again = jigsaw_.Open();
    // The state is loaded before the collected pieces are applied. Piece 13, new since the save,
    // is then added at the end of the queue, so the saved entry indices still point at the same
    // pieces.
    again.LoadState(state);
    again.ApplyCollected({1, 3, 5, 7, 9, 11, 13});
    EXPECT_EQ(jigsaw_.Pieces().GetLayout().queue, (Numbers{1, 3, 5, 7, 9, 11, 13}));
    EXPECT_EQ(PanelNumbers(jigsaw_.Pieces()), (Numbers{1, 3, 9, 7}));
    EXPECT_TRUE(jigsaw_.Piece(5).placed);
    jigsaw_.Frames(10);
    EXPECT_FLOAT_EQ(jigsaw_.Piece(5).sprite->GetPosition().x, jigsaw_.Piece(5).home.x);

    // A state never saved is not loaded.
    jigsaw_.puzzle.reset();
    // The other fields are still filled in, yet the flag alone makes LoadState ignore them: piece
    // 5 starts in the panel instead of being placed.
    state.saved = false;
    ExtrasPuzzle& fresh = jigsaw_.Open();
    fresh.LoadState(state);
    fresh.ApplyCollected({5});
    EXPECT_EQ(PanelNumbers(jigsaw_.Pieces()), (Numbers{5}));
    EXPECT_TRUE(jigsaw_.Pieces().GetLayout().placed.empty());
}

TEST_F(ExtrasPuzzleTest, ASavedLayoutIsCheckedAgainstTheBoardBeforeUse) {
    ExtrasPuzzle& puzzle = jigsaw_.Open();
    ExtrasPuzzle::State state;
    state.saved = true;
    // 99 is no piece of the board and the second 4 is a repeat, so four entries remain, and next
    // is brought down from 40 to 4. Of the placed numbers, 12 is not in the queue and the second 6
    // is a repeat.
    state.queue = {4, 99, 6, 4, 8, 10};
    // These index the saved queue, so they are renumbered when entries are dropped from it: entry
    // 4 is piece 8, which has index 2 in the checked queue.
    state.panelEntries = {0, 2, 7, 4, 0};
    state.placed = {6, 12, 6};
    state.next = 40;
    puzzle.LoadState(state);
    const TheGame::PiecesLayout& layout = jigsaw_.Pieces().GetLayout();
    EXPECT_EQ(layout.queue, (Numbers{4, 6, 8, 10}));
    EXPECT_EQ(layout.next, 4u);
    EXPECT_EQ(layout.placed, (Numbers{6}));
    // Entry 2 (piece 6) is placed, 7 is beyond the queue, the second 0 is a repeat.
    EXPECT_EQ(layout.panelEntries, (Numbers{0, 2}));
    // Two queue entries, next, two placed numbers and three panel entries.
    EXPECT_EQ(jigsaw_.LogCount(u"Saved puzzle layout:"), 8u);
    puzzle.ApplyCollected({4, 6, 8, 10});
    EXPECT_EQ(PanelNumbers(jigsaw_.Pieces()), (Numbers{4, 8}));
}

TEST_F(ExtrasPuzzleTest, ClickingTheDarkveilWhileDraggingClosesAndThePieceKeepsItsSlot) {
    OpenWith({0, 1, 2});
    PiecesManager::Piece& piece = *jigsaw_.Pieces().GetPanel()[1];
    jigsaw_.Click(JigsawWorld::CentreOf(*piece.sprite->GetControl()));
    ASSERT_EQ(jigsaw_.Pieces().GetDragged(), &piece);
    // The point lies outside the board, so this click closes the puzzle where a click on the board
    // would have dropped the piece.
    jigsaw_.Click({600.0f, 500.0f});
    EXPECT_EQ(jigsaw_.puzzle->GetState(), ExtrasPuzzle::kClosing);
    jigsaw_.Frames(6);
    EXPECT_EQ(jigsaw_.puzzle->GetState(), ExtrasPuzzle::kClosed);
    // Entry 1 is saved in its old place, so the piece that was in hand when the puzzle closed is
    // in the panel next time.
    ExtrasPuzzle::State state;
    jigsaw_.puzzle->SaveState(state);
    EXPECT_EQ(state.panelEntries, (Numbers{0, 1, 2}));
    EXPECT_TRUE(state.placed.empty());
}

TEST_F(ExtrasPuzzleTest, PlacingTheLastPieceCompletesAtOnceAndRevealsThePicture) {
    std::set<uint32_t> all;
    for (uint32_t i = 0; i < ExtrasPuzzle::kPieceCount; ++i) all.insert(i);
    ExtrasPuzzle::State state;
    state.saved = true;
    for (uint32_t i = 0; i < ExtrasPuzzle::kPieceCount; ++i) state.queue.push_back(i);
    // All pieces but the last are placed, the panel holds just entry 34, and next stands at the
    // queue's end, so a single placing completes the puzzle.
    state.placed.assign(state.queue.begin(), state.queue.end() - 1);
    state.panelEntries = {34};
    state.next = 35;
    ExtrasPuzzle& puzzle = jigsaw_.Open();
    puzzle.LoadState(state);
    puzzle.ApplyCollected(all);
    jigsaw_.UntilPlaying();
    EXPECT_FALSE(puzzle.IsCompleted());
    jigsaw_.PlaceBySlot(0);
    EXPECT_TRUE(puzzle.IsCompleted());
    EXPECT_EQ(puzzle.GetState(), ExtrasPuzzle::kRevealing);
    EXPECT_EQ(jigsaw_.LogCount(u"puzzle complete called"), 1u);
    // Completed on the button's down frame; the up frame revealed a step of 0.2 × 0.125.
    EXPECT_NEAR(puzzle.GetPicture()->GetAlpha(), 0.425f, 1e-5f);
    EXPECT_EQ(puzzle.GetPicture()->GetControl()->GetLayer(), 4);
    // Runs the reveal to its end: the puzzle goes back to playing with the picture opaque and the
    // smooth layer faded out.
    jigsaw_.UntilPlaying();
    EXPECT_EQ(puzzle.GetState(), ExtrasPuzzle::kPlaying);
    EXPECT_NEAR(puzzle.GetPicture()->GetAlpha(), 1.0f, 1e-4f);
    EXPECT_LE(puzzle.GetSmooth()->GetAlpha(), 0.0001f);

    // The whole picture in place: a new puzzle completes as soon as the pieces are applied.
    puzzle.SaveState(state);
    jigsaw_.puzzle.reset();
    ExtrasPuzzle& again = jigsaw_.Open();
    again.LoadState(state);
    again.ApplyCollected(all);
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.GetState(), ExtrasPuzzle::kRevealing);
    // The count covers both puzzles, one line from each completion.
    EXPECT_EQ(jigsaw_.LogCount(u"puzzle complete called"), 2u);
}

TEST_F(ExtrasPuzzleTest, AReplayFadesThePictureOutAndBackWithEveryPieceQueuedAgain) {
    OpenWith({1, 2, 3, 4, 5});
    jigsaw_.PlaceBySlot(0);
    jigsaw_.PlaceBySlot(0);
    ExtrasPuzzle& puzzle = *jigsaw_.puzzle;
    // A replay is requested through the puzzle's own variable, which is noticed during the next
    // frame.
    puzzle.GetVariables().SetVariable("_extras_puzzle_state_var", "replay");
    jigsaw_.Frames();
    EXPECT_EQ(puzzle.GetState(), ExtrasPuzzle::kReplayFadeOut);
    // The darkveil is switched off for the fade-out and on again with the fade-in, so a click on
    // it cannot close the puzzle in between.
    EXPECT_FALSE(puzzle.GetDarkveilWindow()->enabled);
    // At most ten frames are run, so a puzzle that never reaches the state fails the check below
    // instead of looping for ever.
    for (int i = 0; i < 10 && puzzle.GetState() != ExtrasPuzzle::kReplayRequested; ++i) jigsaw_.Frames();
    ASSERT_EQ(puzzle.GetState(), ExtrasPuzzle::kReplayRequested);
    // In kReplayRequested the puzzle waits for its owner: Setup clears the board, and applying the
    // collected pieces starts the fade-in. The two pieces placed earlier are queued again with the
    // rest.
    puzzle.Setup();
    puzzle.ApplyCollected({1, 2, 3, 4, 5});
    EXPECT_EQ(puzzle.GetState(), ExtrasPuzzle::kReplayFadeIn);
    EXPECT_TRUE(puzzle.GetDarkveilWindow()->enabled);
    EXPECT_EQ(jigsaw_.Pieces().GetLayout().queue, (Numbers{1, 2, 3, 4, 5}));
    EXPECT_EQ(PanelNumbers(jigsaw_.Pieces()), (Numbers{1, 2, 3, 4}));
    EXPECT_TRUE(jigsaw_.Pieces().GetLayout().placed.empty());
    jigsaw_.UntilPlaying();
    EXPECT_FLOAT_EQ(puzzle.GetPictureWindow()->GetAlpha(), 1.0f);
}

TEST_F(ExtrasPuzzleTest, UnreadableSettingsEndTheGameWithTheFileError) {
    struct Case {
        const char* file;
        const char* text;
        const char16_t* expected;
    } cases[] = {
        {"data\\extras_puzzle\\config.xml", "<config><panel", u"config.xml"},
        {"data\\extras_puzzle\\layouts\\ce_01.xml", "", u"ce_01.xml"},
    };
    for (const Case& c : cases) {
        // Both files are written whole before one is spoiled, so the second case does not fail on
        // the config.xml that the first one broke.
        jigsaw_.world.Write("data\\extras_puzzle\\config.xml", JigsawTest::ConfigXml(4, "5"));
        jigsaw_.world.Write("data\\extras_puzzle\\layouts\\ce_01.xml", JigsawTest::LayoutXml(35));
        jigsaw_.world.Write(c.file, c.text);
        // The fatal text has to name the spoiled file, which tells the two cases apart.
        const std::u16string fatal = SceneTest::FatalText([&] { jigsaw_.Open(); });
        EXPECT_NE(fatal.find(c.expected), std::u16string::npos) << CorvaneEngine::ToNarrowString(fatal);
    }
}

}  // namespace
