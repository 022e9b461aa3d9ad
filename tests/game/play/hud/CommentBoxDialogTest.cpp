/*
 * Runs the comment strip and the dialog panel through simulated 25 ms frames and checks what they
 * show at chosen moments. The comment box takes a text with a duration, fades in, waits, fades out
 * and empties its label; the dialog steps through a list of phrases, fading between them, and
 * mirrors the current phrase in a scene variable. Both fixtures drive their object through frame
 * helpers that call Update, so a time in a test stands for a number of updates. Texts and scene
 * must exist before the dialog is built, because it looks up its layers in its constructor.
 */
#include <string>
#include <vector>

#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/Dialog.h"
#include "quest/saves/ProfileGameState.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/game/play/hud/HudPartsWorld.h"
#include "tools/Sprite2D.h"

#include <gtest/gtest.h>

namespace {

using TheGame::Dialog;

// Milliseconds per frame. The comment box fades at 3 per second, so one frame changes its opacity
// by 0.075, and the expected values below build on that step.
constexpr uint32_t kFrame = 25;

class CommentBoxTest : public ::testing::Test {
protected:
    CommentBoxTest() : holder_(hud_.world.GUI().CreateWindow(hud_.world.GUI().GetMiddleLayerWindow())) {}

    void Frames(float seconds) {
        hud_.Run(seconds, kFrame, [&] { box_.Update(); });
    }
    // The clicked frame updates the box too, so it counts as another 25 ms of fading and of
    // display time.
    void ClickedFrame() {
        hud_.ClickedFrame(kFrame, [&] { box_.Update(); });
    }

    // Declaration order matters: holder_ is created from the GUI in hud_, and box_ takes both, so
    // hud_ must come first and is destroyed last.
    HudTest::HudPartsWorld hud_;
    CorvaneEngine::GUIWindow* holder_;
    TheGame::CommentBox box_{&hud_.Resources(), holder_};
};

// The length of the text extends the requested time: here twenty characters add one second to the
// two asked for.
TEST_F(CommentBoxTest, TwentyCharactersForTwoSecondsStayThreeSeconds) {
    box_.SetText(u"twenty characters ok", 2.0f, true);
    EXPECT_FLOAT_EQ(box_.GetRemaining(), 3.0f);
    EXPECT_EQ(box_.GetAlpha(), 0.0f);
    // Twelve frames of 0.075 give 0.9; the two frames after them would reach 1.05, so the opacity
    // is capped at 1.
    Frames(0.3f);
    EXPECT_NEAR(box_.GetAlpha(), 0.9f, 1e-4);
    Frames(0.05f);
    EXPECT_EQ(box_.GetAlpha(), 1.0f) << "opaque within a third of a second";
    Frames(2.3f);
    EXPECT_EQ(box_.GetAlpha(), 1.0f) << "at 2.65 s";
    EXPECT_EQ(box_.GetBackground()->GetAlpha(), 1.0f);
    // Now 2.75 s have passed and 0.25 s are left, which is below the 0.3 s where the fade-out
    // starts.
    Frames(0.1f);
    EXPECT_LT(box_.GetAlpha(), 1.0f) << "fading from 0.3 s left";
    Frames(0.25f);
    // Thirteen fading frames: the one that reached 0.3 s left and the twelve after it.
    EXPECT_NEAR(box_.GetAlpha(), 1.0f - 3.0f * 0.325f, 1e-3f) << "at 3 s";
    EXPECT_EQ(box_.GetLabel()->GetText(), u"twenty characters ok");
    // One more frame would use up the last 0.025 of opacity; the second leaves room for rounding.
    // Once invisible, the box also drops its text.
    Frames(0.05f);
    EXPECT_EQ(box_.GetAlpha(), 0.0f);
    EXPECT_EQ(box_.GetLabel()->GetText(), u"");
}

// Skipping does not hide the comment at once: it shortens the remaining time to the 0.3 s of the
// fade-out, so a skipped comment still fades.
TEST_F(CommentBoxTest, AClickCutsASkippableCommentShortOnlyOnceHalfVisible) {
    box_.SetText(u"a comment", 5.0f, true);
    Frames(0.05f);
    ClickedFrame();
    // Two plain frames and the clicked one make 3 × 0.075 = 0.225. The remaining time is still
    // above the requested 5 s because of the addition for the text's length.
    EXPECT_NEAR(box_.GetAlpha(), 0.225f, 1e-4);
    EXPECT_GT(box_.GetRemaining(), 5.0f) << "ignored while below half opacity";
    // Four more frames bring the opacity to 0.525, just past one half, so the next click counts.
    Frames(0.1f);
    ClickedFrame();
    EXPECT_FLOAT_EQ(box_.GetRemaining(), 0.3f);

    // The same box is reused while its first comment is running out; a new SetText replaces both
    // the time and the skippable flag.
    box_.SetText(u"a comment", 5.0f, false);
    Frames(0.5f);
    ClickedFrame();
    EXPECT_GT(box_.GetRemaining(), 4.0f) << "an unskippable comment keeps its time";
}

// The box moves the window it was given, not just its own sprites: the vertical offset is read
// from holder_, while the label keeps 20 units of margin on both sides of the visible width.
TEST_F(CommentBoxTest, LinesPlaceTheStripAndTheLabel) {
    const CorvaneEngine::GUIManager& gui = hud_.world.GUI();
    const float left = gui.GetVisibleLeft();
    const float width = gui.GetVisibleRight() - left;
    struct Case {
        const char16_t* text;
        float stripY;
        float height;
    };
    // The label grows by 55 per line, but the strip's offset is not proportional to the lines: the
    // second line lowers it by 40, the third by another 20.
    const Case cases[] = {{u"one line", 0.0f, 55.0f}, {u"first\nsecond", -40.0f, 110.0f}, {u"a\nb\nc", -60.0f, 165.0f}};
    for (const Case& entry : cases) {
        box_.SetText(entry.text, 1.0f, true);
        EXPECT_FLOAT_EQ(holder_->GetPosition().y, entry.stripY);
        EXPECT_FLOAT_EQ(box_.GetLabel()->GetSize().x, width - 40.0f);
        EXPECT_FLOAT_EQ(box_.GetLabel()->GetSize().y, entry.height);
        EXPECT_FLOAT_EQ(box_.GetLabel()->GetPosition().x, left + 20.0f);
    }
}

// The strip hangs from the screen's top edge with its lower half on the screen (the game's
// screen is 768 high, the strip stands at 704): an outer window puts the fixture's top edge
// where the game's is. Whatever the number of lines, the text stands in the middle of the
// strip's part on the screen, well clear of the top edge.
TEST_F(CommentBoxTest, TheTextKeepsClearOfTheScreensTopEdge) {
    GUITest::InstallFont(hud_.world.Install(), "comment_box", GUITest::OlderLetters(u" "), 24.0f, 0.5f);
    CorvaneEngine::GUIManager& gui = hud_.world.GUI();
    constexpr float kTopEdge = 600.0f;
    constexpr float kMargin = 8.0f;
    CorvaneEngine::GUIWindow* hanging = gui.CreateWindow(gui.GetMiddleLayerWindow());
    // 600 - 768 = -168, so a strip standing at 704 lands at 536 and 64 units of it remain below
    // the top edge.
    hanging->SetPosition({0.0f, kTopEdge - 768.0f});
    holder_->SetParent(hanging);
    // This box is built after the font has been installed and the holder moved under the hanging
    // window; it shares holder_ with the fixture's box_.
    TheGame::CommentBox box(&hud_.Resources(), holder_);
    for (const char16_t* text : {u"the boat", u"the boat\nneeds an oar", u"the boat\nneeds\nan oar"}) {
        box.SetText(text, 1.0f, true);
        CorvaneEngine::GUITextLabel& label = *box.GetLabel();
        const CorvaneEngine::Transform& bounds = label.Refresh();
        // Empty bounds would make the margin checks meaningless, so the text must have a height
        // before anything is compared.
        ASSERT_GT(bounds.localMax.y, bounds.localMin.y);
        const float labelY = label.GetAbsolutePosition().y;
        // The GUI's y axis points up: the larger local bound is the top of the text, and the
        // strip's bottom edge is its own position.
        const float textTop = labelY + bounds.localMax.y;
        const float textBottom = labelY + bounds.localMin.y;
        const float stripBottom = box.GetBackground()->GetControl()->GetAbsolutePosition().y;
        SCOPED_TRACE(::testing::PrintToString(std::u16string(text).size()));
        EXPECT_LE(textTop, kTopEdge - kMargin) << "the text reaches the top edge";
        EXPECT_GE(textBottom, stripBottom + kMargin) << "the text leaves the strip";
        // Equal gaps above and below mean the text is centred in the visible part; one unit of
        // difference is allowed.
        EXPECT_NEAR(kTopEdge - textTop, textBottom - stripBottom, 1.0f) << "the text is off the strip's middle";
    }
}

// Two lines of text on the strip, drawn on the software device: the strip is lowered into
// the 800 × 600 screen by an outer window, and the font draws each letter as a block.
TEST_F(CommentBoxTest, TwoLineCommentFrame) {
    TestSupport::Picture blocks{256, 16, {}};
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 256; ++x) {
            // Sixteen cells of 16 × 16 pixels, each with a 12 × 12 opaque block and a two-pixel
            // transparent rim, so neighbouring letters stay apart in the picture. Pixels are
            // appended row by row, which is why y is the outer loop.
            const bool inside = x % 16 >= 2 && x % 16 < 14 && y >= 2 && y < 14;
            blocks.pixels.push_back(inside ? 0xFFF0E0C0u : 0x00000000u);
        }
    }
    hud_.world.WritePicture("data/fonts/blocks.png", blocks);
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage("data\\fonts\\blocks", false, true);
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    GUITest::InstallFont(hud_.world.Install(), "comment_box", GUITest::OlderLetters(u" "), 20.0f, 0.5f, material);
    CorvaneEngine::GUIWindow* lowered = hud_.world.GUI().CreateWindow(hud_.world.GUI().GetMiddleLayerWindow());
    lowered->SetPosition({0.0f, -300.0f});
    holder_->SetParent(lowered);
    TheGame::CommentBox box(&hud_.Resources(), holder_);
    box.SetText(u"the boat\nneeds an oar", 2.0f, true);
    // Forty frames: the fade-in needs fourteen and the comment lasts at least 2 s, so the picture
    // is taken at full opacity, away from both fades.
    hud_.Run(1.0f, kFrame, [&] { box.Update(); });
    ASSERT_EQ(box.GetAlpha(), 1.0f);

    // An empty string means the screen matches the stored picture; otherwise it holds the text
    // reported on failure.
    const std::string mismatch = HudTest::CompareScreen("comment_two_lines_800x600.png");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// The phrases stand out of key order on purpose: p2 before p1 and b before a show that the dialog
// sorts by key instead of following the file.
constexpr const char* kDialogTexts = R"(<gameplay><dialogs>
    <intro><p2>Two</p2><p1>One</p1><p3>Three</p3></intro>
    <other><b>Bee</b><a>Ay</a></other>
  </dialogs></gameplay>)";

// The two layers the dialog looks up by name: the parent, whose opacity is faded, and a text label
// inside it that receives the phrase.
constexpr const char* kPanelScene = R"(<s><layers><strip><dialog_text_parent shader="scene/white" size="10 10">
    <dialog_text_area type="text_label" size="300 40"/></dialog_text_parent></strip></layers><maps/></s>)";

// The dialog is built in the constructor body because it needs the texts and the scene that hud_
// creates there first.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        texts_ = &hud_.Texts(kDialogTexts);
        scene_ = &hud_.Scene(kPanelScene);
        dialog_ = std::make_unique<Dialog>(texts_, &hud_.variables, &hud_.Resources(), scene_);
    }

    void Frames(float seconds) {
        hud_.Run(seconds, kFrame, [&] { dialog_->Update(); });
    }
    void ClickedFrame() {
        hud_.ClickedFrame(kFrame, [&] { dialog_->Update(); });
    }
    std::u16string Shown() const { return dialog_->GetTextArea()->GetText(); }
    std::string Variable(const char* name) const { return hud_.variables.GetVariable(name); }

    // hud_ is declared before dialog_, so the dialog is destroyed while the variables, resources
    // and scene it points to still exist.
    HudTest::HudPartsWorld hud_;
    GUITools::GUITextTool* texts_;
    SceneTools::ScenePlayer* scene_;
    std::unique_ptr<Dialog> dialog_;
};

// The first phrase and its variable are set by StartDialog itself, before any frame. A click only
// starts the fade-out; the index moves on when that fade is over.
TEST_F(DialogTest, PhrasesFollowInKeyOrderAndAClickAdvances) {
    dialog_->StartDialog("intro", false);
    EXPECT_EQ(dialog_->GetPhrases(), (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_EQ(Shown(), u"One");
    EXPECT_EQ(Variable("_current_dialog_phrase"), "p1");
    Frames(0.35f);
    EXPECT_EQ(dialog_->GetState(), Dialog::kShown);
    EXPECT_EQ(dialog_->GetTextParent()->GetAlpha(), 1.0f);
    ClickedFrame();
    EXPECT_EQ(dialog_->GetState(), Dialog::kDisappearing);
    Frames(0.35f);
    EXPECT_EQ(dialog_->GetPhraseIndex(), 1);
    EXPECT_EQ(Shown(), u"Two");
    EXPECT_EQ(Variable("_current_dialog_phrase"), "p2");
    // The first pass goes from the second phrase to the third, the second pass ends the dialog.
    // The index then stays on 2, the last phrase, so IsActive is what tells that it is over.
    for (int phrase = 0; phrase < 2; ++phrase) {
        ClickedFrame();
        Frames(0.4f);
    }
    EXPECT_FALSE(dialog_->IsActive());
    EXPECT_EQ(dialog_->GetPhraseIndex(), 2);
    EXPECT_EQ(Variable("_current_dialog_phrase"), "");
}

TEST_F(DialogTest, AModalDialogIgnoresClicksAndAdvancesOnTheVariable) {
    dialog_->StartDialog("intro", true);
    Frames(0.4f);
    ClickedFrame();
    EXPECT_EQ(dialog_->GetState(), Dialog::kShown);
    // The variable is a one-shot request: a single Update acts on it and empties it, so a script
    // has to set it again for the next phrase.
    hud_.variables.SetVariable("_show_next_dialog_phrase", "1");
    Frames(0.025f);
    EXPECT_EQ(dialog_->GetState(), Dialog::kDisappearing);
    EXPECT_EQ(Variable("_show_next_dialog_phrase"), "") << "cleared every frame";
    Frames(0.4f);
    EXPECT_EQ(Shown(), u"Two");
}

// Close puts the dialog on its last phrase, so the fade-out that follows ends it instead of
// bringing up the second one. The phrase variable is emptied at once, not when the fade ends.
TEST_F(DialogTest, ClosingDuringTheFadeInEndsOnTheLastPhrase) {
    dialog_->StartDialog("intro", false);
    Frames(0.1f);
    EXPECT_EQ(dialog_->GetState(), Dialog::kAppearing);
    dialog_->Close();
    EXPECT_EQ(dialog_->GetState(), Dialog::kDisappearing);
    EXPECT_EQ(Variable("_current_dialog_phrase"), "");
    Frames(0.2f);
    EXPECT_FALSE(dialog_->IsActive());
    EXPECT_EQ(dialog_->GetState(), Dialog::kIdle);
    EXPECT_EQ(dialog_->GetPhraseIndex(), 2);
    EXPECT_EQ(dialog_->GetTextParent()->GetAlpha(), 0.0f);
}

TEST_F(DialogTest, ANewStartRestartsFromTheFirstPhraseOfItsList) {
    dialog_->StartDialog("intro", false);
    Frames(0.4f);
    ClickedFrame();
    Frames(0.4f);
    ASSERT_EQ(dialog_->GetPhraseIndex(), 1);
    // Starting over a running dialog drops the old list without a fade-out: index, opacity, name
    // and modality are all those of the new one, and key order makes a the first phrase.
    dialog_->StartDialog("other", true);
    EXPECT_EQ(dialog_->GetPhraseIndex(), 0);
    EXPECT_EQ(dialog_->GetState(), Dialog::kAppearing);
    EXPECT_EQ(dialog_->GetAlpha(), 0.0f);
    EXPECT_EQ(Shown(), u"Ay");
    EXPECT_EQ(dialog_->GetName(), "other");
    EXPECT_TRUE(dialog_->IsModal());
}

// The record holds active, modal, list name and phrase index in that order; resuming restores the
// modality and goes straight to the saved phrase.
TEST_F(DialogTest, SavedRecordsResumeOnlyActiveDialogsWhoseListExists) {
    Ostrel::ProfileDialogState inactive{false, false, "intro", 2};
    EXPECT_FALSE(dialog_->StartFromRecord(inactive));
    EXPECT_FALSE(dialog_->IsActive());

    Ostrel::ProfileDialogState saved{true, true, "intro", 1};
    EXPECT_TRUE(dialog_->StartFromRecord(saved));
    EXPECT_TRUE(dialog_->IsActive());
    EXPECT_TRUE(dialog_->IsModal());
    EXPECT_EQ(dialog_->GetPhraseIndex(), 1);
    EXPECT_EQ(Shown(), u"Two");
    EXPECT_EQ(Variable("_current_dialog_phrase"), "p2");

    // A list the texts no longer have: logged, nothing starts, the record is cleared.
    Dialog fresh(texts_, &hud_.variables, &hud_.Resources(), scene_);
    // StartFromRecord changes the record it is given: a vanished list resets the name and index
    // too, so the same record is not tried again later.
    Ostrel::ProfileDialogState gone{true, false, "removed_chapter", 3};
    EXPECT_FALSE(fresh.StartFromRecord(gone));
    EXPECT_FALSE(fresh.IsActive());
    EXPECT_FALSE(gone.active);
    EXPECT_EQ(gone.name, "");
    EXPECT_EQ(gone.phraseIndex, 0u);
    EXPECT_EQ(SceneTest::SceneWorld::CountErrors(
                  u"Dialog: the saved dialog list 'removed_chapter' has no phrases; it is not resumed."),
              1u);
}

// Starting an empty list directly is fatal, unlike resuming one from a record, which is only
// logged.
TEST_F(DialogTest, MissingLayersAndEmptyListsEndTheGame) {
    EXPECT_EQ(HudTest::SceneFatalText([&] { dialog_->StartDialog("removed_chapter", false); }),
              "Dialog list 'removed_chapter' is empty!");
    struct Case {
        const char* layers;
        const char* message;
    };
    const Case cases[] = {
        {R"(<dialog_text_parent/>)", "Dialog: Cannot find layer 'dialog_text_area'!"},
        {R"(<dialog_text_area shader="scene/white" size="5 5"/><dialog_text_parent/>)",
         "Dialog: layer 'dialog_text_area' is not a text label!"},
        {R"(<dialog_text_area type="text_label" size="5 5"/>)", "Dialog: Cannot find layer 'dialog_text_parent'!"},
    };
    // The dialog is built inside the lambda because the layers are checked in its constructor; no
    // StartDialog is needed to get the message.
    for (const Case& entry : cases) {
        SceneTools::ScenePlayer& scene = hud_.Scene(std::string("<s><layers>") + entry.layers + "</layers><maps/></s>");
        EXPECT_EQ(HudTest::SceneFatalText([&] { Dialog broken(texts_, &hud_.variables, &hud_.Resources(), &scene); }),
                  entry.message);
    }
}

}  // namespace
