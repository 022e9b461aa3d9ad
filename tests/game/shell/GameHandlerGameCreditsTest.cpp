// The credits roll on the manual clock: the gaps between titles, lines, blocks and logos,
// the end of the menu credits and the held closing title of the end-of-game credits, a roll
// with nothing to show, reopening, and a frame mid-roll read back from the software device.
#include "game/shell/GameHandlerGameCredits.h"

#include "engine/gui/GUITextLabel.h"
#include "tests/game/shell/ScreenTestSupport.h"
#include "tests/support/SceneWorld.h"
#include "tools/GUITextTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using GameTools::CreditsRoll;
using TheGame::GameHandlerGameCredits;

// 20 ms frames at 50 units per second: one unit a frame.
constexpr uint32_t kFrame = 20;

// The final credits alone show block_end. In the menu roll the last entry is therefore "thanks",
// 50 + 40 + 120 + 130 = 340 frames after the first title.
constexpr const char* kCredits = R"(<credits>
  <block_00><title>team</title><text_00>alpha</text_00><text_01>beta</text_01></block_00>
  <block_01><image>mark</image><title>made with</title></block_01>
  <block_02><text_00>thanks</text_00></block_02>
  <block_04><title>never shown</title></block_04>
  <block_end><title>fin</title></block_end>
</credits>)";

class GameHandlerGameCreditsTest : public ::testing::Test {
protected:
    GameHandlerGameCreditsTest() {
        world_.Resources();
        ScreenTest::InstallBlockFont(world_.Install(), "credits_title", 24.0f);
        ScreenTest::InstallBlockFont(world_.Install(), "credits_line", 16.0f);
        TestSupport::Picture logo{32, 16, {}};
        for (uint32_t i = 0; i < 32 * 16; ++i) logo.pixels.push_back((i % 32) < 16 ? 0xFFC04030u : 0xFF30A050u);
        world_.WritePicture("logos/mark.png", logo);
        parent_ = world_.GUI().CreateWindow(world_.GUI().GetMiddleLayerWindow());
    }

    // The text file is written before the text tool is built, and the handler comes last because
    // it is given a pointer to the tool. With empty credits the file still holds another entry, so
    // only the credits are absent.
    void Texts(const std::string& credits) {
        Authoring::WriteFile(world_.Install() / "data/texts/texts.xml",
                             "<texts language=\"C\">" + credits + "<other>x</other></texts>");
        texts_ = std::make_unique<GUITools::GUITextTool>();
        handler_ = std::make_unique<GameHandlerGameCredits>(
            &variables_, [this] { return parent_; }, texts_.get());
    }
    void Frame() {
        world_.Frame(kFrame, [&] { handler_->Update(); });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Frames until the roll holds more elements than now; the count of frames it took.
    int FramesUntilAnotherElement() {
        const CreditsRoll& roll = *handler_->GetRoll();
        // Labels and pictures are counted together, so a logo and its title entering in one frame
        // are one arrival. An element that leaves lowers the count, so the result is exact only
        // while none leaves, which holds here for the first 540 frames or so.
        const size_t before = roll.GetLabels().size() + roll.GetPictures().size();
        for (int frames = 1; frames < 1000; ++frames) {
            Frame();
            if (roll.GetLabels().size() + roll.GetPictures().size() > before) return frames;
        }
        return -1;
    }
    // Labels are kept in order of arrival, so the last one is the newest; there must be at least
    // one.
    std::u16string NewestText() const { return handler_->GetRoll()->GetLabels().back()->GetText(); }
    std::string Close() const { return variables_.GetVariable(GameHandlerGameCredits::kCloseVariable); }

    SceneTest::SceneWorld world_;
    SceneTools::SceneVariableManager variables_;
    CorvaneEngine::GUIWindow* parent_ = nullptr;
    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<GameHandlerGameCredits> handler_;
};

TEST_F(GameHandlerGameCreditsTest, BlocksEnterAfterTheGapsOfTheirElementsAndTheMenuCreditsFinishOnce) {
    Texts(kCredits);
    variables_.SetVariable(GameHandlerGameCredits::kOpenVariable, "1");
    Frame();
    ASSERT_NE(handler_->GetRoll(), nullptr);
    EXPECT_EQ(NewestText(), u"team");
    EXPECT_FLOAT_EQ(handler_->GetRoll()->GetWindow()->GetPosition().x, 560.0f);

    struct Entry {
        // Frames since the previous entry, not since the start of the roll.
        int frames;
        const char16_t* text;
    };
    // Title 50, line 40, last line 40 + block gap 80; the logo block's title waits the block
    // gap plus its own height.
    for (const Entry e : {Entry{50, u"alpha"}, Entry{40, u"beta"}, Entry{120, u"made with"}, Entry{130, u"thanks"}}) {
        SCOPED_TRACE(std::string(e.text, e.text + std::char_traits<char16_t>::length(e.text)).c_str());
        EXPECT_EQ(FramesUntilAnotherElement(), e.frames);
        EXPECT_EQ(NewestText(), e.text);
    }
    const CreditsRoll& roll = *handler_->GetRoll();
    ASSERT_EQ(roll.GetPictures().size(), 1u);
    EXPECT_FLOAT_EQ(roll.GetPictures().front()->GetSize().x, 512.0f);

    // Block 03 is missing: the roll ends there, and block 04 never comes.
    EXPECT_EQ(FramesUntilAnotherElement(), -1);
    // The 999 frames just run outlast the last label, which is gone about 540 frames after it
    // enters, so the roll is empty and has reported its end.
    EXPECT_TRUE(roll.IsFinished());
    EXPECT_EQ(Close(), "1");
    EXPECT_TRUE(roll.GetLabels().empty());
    // Clearing the variable by hand shows that a finished roll does not set it a second time.
    variables_.SetVariable(GameHandlerGameCredits::kCloseVariable, "");
    Frames(5);
    EXPECT_EQ(Close(), "");

    // Closed and opened again: the roll starts from block 00.
    variables_.SetVariable(GameHandlerGameCredits::kOpenVariable, "");
    Frame();
    EXPECT_EQ(handler_->GetRoll(), nullptr);
    variables_.SetVariable(GameHandlerGameCredits::kOpenVariable, "1");
    Frame();
    EXPECT_EQ(NewestText(), u"team");
}

// A label moves one unit a frame and fades in over 30 frames, so alpha is 15 / 30 at frame 15. The
// fade out starts at 510, giving 1 - 10 / 30 at frame 520, and ends at 540; one frame later the
// label is gone.
TEST_F(GameHandlerGameCreditsTest, LabelsFadeInMoveUpAndFadeOut) {
    Texts(kCredits);
    variables_.SetVariable(GameHandlerGameCredits::kOpenVariable, "1");
    Frame();
    CorvaneEngine::GUITextLabel* title = handler_->GetRoll()->GetLabels().front();
    struct Point {
        int frames;
        float position;
        float alpha;
    };
    int done = 0;
    for (const Point p : {Point{15, 15.0f, 0.5f}, Point{30, 30.0f, 1.0f}, Point{520, 520.0f, 1.0f - 10.0f / 30.0f}}) {
        Frames(p.frames - done);
        done = p.frames;
        EXPECT_FLOAT_EQ(title->GetPosition().y, p.position);
        EXPECT_NEAR(title->GetAlpha(), p.alpha, 1e-5f);
    }
    Frames(21);
    // The old pointer is only compared here, never followed, as its label has left the roll.
    EXPECT_NE(handler_->GetRoll()->GetLabels().front(), title);
}

// A label that kept moving would be gone after about 540 units, but the closing title stops at
// 342. Since it stays, the roll does not finish and the close variable is left empty.
TEST_F(GameHandlerGameCreditsTest, TheFinalCreditsHoldTheClosingTitleAndNeverFinish) {
    Texts(kCredits);
    variables_.SetVariable(GameHandlerGameCredits::kOpenVariable, "final");
    Frames(1000);
    const CreditsRoll& roll = *handler_->GetRoll();
    ASSERT_EQ(roll.GetLabels().size(), 1u);
    EXPECT_EQ(NewestText(), u"fin");
    EXPECT_FLOAT_EQ(roll.GetLabels().back()->GetPosition().y, 342.0f);
    EXPECT_FLOAT_EQ(roll.GetLabels().back()->GetSize().y, 60.0f);
    EXPECT_FALSE(roll.IsFinished());
    EXPECT_EQ(Close(), "");
}

// Reaching the end and finishing are two steps: the first frame finds nothing more to add, and the
// second marks the roll finished and sets the close variable.
TEST_F(GameHandlerGameCreditsTest, ARollWithNothingToShowFinishesAtOnce) {
    Texts("");
    variables_.SetVariable(GameHandlerGameCredits::kOpenVariable, "1");
    Frame();
    EXPECT_TRUE(handler_->GetRoll()->IsEndReached());
    Frame();
    EXPECT_TRUE(handler_->GetRoll()->IsFinished());
    EXPECT_EQ(Close(), "1");
}

// The opening frame counts among the 300, so the first title stands at 299. The two lines entered
// 50 and 90 frames after it and the logo block 210, which puts text and logo in the same picture.
TEST_F(GameHandlerGameCreditsTest, AFrameMidRollDrawsAsItsGoldenFrame) {
    Texts(kCredits);
    variables_.SetVariable(GameHandlerGameCredits::kOpenVariable, "1");
    Frames(300);
    const TestSupport::Picture part = ScreenTest::ScreenColumns(400, 800);
    const fs::path golden = fs::path(CORVANE_SOURCE_DIR) / "tests/game/shell/data/credits_mid_roll_400x600.png";
    EXPECT_EQ(TestSupport::CompareWithGolden(golden, part, 2), "");
}

}  // namespace
