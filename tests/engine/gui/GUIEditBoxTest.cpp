/*
 * Tests the text entry box: which characters it accepts, its editing keys, length and width
 * limits, the blinking caret and scrolling. The fixture installs two fonts, makes boxes through
 * the GUI manager and injects window events, running a frame after each character so that the
 * boxes take it in. Results are read in two forms: GetEditText gives the plain text, while GetText
 * gives the visible part with the caret's mark-up in it. No box has to be selected first; those
 * registered with the manager receive what is typed.
 */
#include "engine/core/Controls.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIEditBox.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/engine/gui/GUITextTestFonts.h"

#include <string>

namespace {

using CorvaneEngine::GUIEditBox;

class GUIEditBoxTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        Authoring::FontWriter writer = GUITest::OlderLetters(u".#");
        // A record whose flag is cleared: the letter cannot be typed.
        Authoring::FontGlyphRecord locked = GUITest::TestGlyph(u'\u00e9');
        // With the flag at zero the letter has a glyph in the font but is still refused when
        // typed.
        locked.flag = 0;
        writer.glyphs.push_back(locked);
        // Installed from a copy, because the second font below takes its glyphs from the same
        // writer.
        GUITest::InstallFont(world_.InstallFolder(), "older", Authoring::FontWriter(writer), 10.0f, 0.5f);
        Authoring::FontWriter flagged(202);
        // Copied after the locked letter was added, so this font has it too.
        flagged.glyphs = writer.glyphs;
        GUITest::InstallFont(world_.InstallFolder(), "flagged", flagged, 10.0f, 0.5f);
        RunFrame();
    }

    GUIEditBox* Box(const std::string& font = "older") {
        GUIEditBox* box = gui_->CreateEditBox({0, 0}, {300, 40}, nullptr, nullptr, nullptr);
        // Only the font changes; the box's own base rule is passed back in.
        box->SetFont(font, box->GetBaseRule());
        return box;
    }

    // One character (UTF-8) per frame, as the window records the last one typed in a frame.
    void Type(const std::string& text) {
        Platform::EventInjector injector = TestSupport::InjectorForEngineWindow();
        for (size_t i = 0; i < text.size();) {
            // Takes in the continuation bytes, whose top two bits are 10, so that a character is
            // sent whole. In "a\xC3\xA9z" the second character starts at byte 1, and end moves
            // from 2 to 3 to include 0xA9.
            size_t end = i + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
            // The same key serves for any character; the text event is what says which one was
            // typed.
            injector.Key(SDL_SCANCODE_A, true);
            injector.Text(text.substr(i, end - i));
            RunFrame();
            injector.Key(SDL_SCANCODE_A, false);
            i = end;
        }
        // The last key release is still waiting after the loop, and this frame takes it in.
        RunFrame();
    }

    void Press(SDL_Scancode key) {
        TestSupport::InjectorForEngineWindow().Tap(key);
        RunFrame();
    }

    void Hold(SDL_Scancode key, bool down) {
        // The key stays down over later frames until this is called again with false, so a test
        // must let go of what it holds.
        TestSupport::InjectorForEngineWindow().Key(key, down);
        RunFrame();
    }
};

TEST_F(GUIEditBoxTest, TypingKeepsBelowTheMaximumLength) {
    GUIEditBox* box = Box();
    // The text must stay shorter than the limit, so 4 allows three letters and "d" and "e" are
    // dropped.
    box->maxLength = 4;
    Type("abcde");
    EXPECT_EQ(box->GetEditText(), u"abc");
    EXPECT_EQ(box->GetCaret(), 3);
    // The caret is a mark-up block of the label after the shown text.
    EXPECT_EQ(box->GetText(), u"abc{rule}{|}");
    // The index counts drawn characters, in which {rule} has no place: after "abc" the caret mark
    // is number 3.
    EXPECT_EQ(box->GetCharacters()[box->GetCaretIndex()].code, u'|');
}

TEST_F(GUIEditBoxTest, EditingKeys) {
    GUIEditBox* box = Box();
    box->SetText(u"abc");
    // SetText leaves the caret at the end. Left moves it from 3 to 2, and Backspace removes the
    // "b" before it, which leaves it at 1.
    Press(SDL_SCANCODE_LEFT);
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(box->GetEditText(), u"ac");
    EXPECT_EQ(box->GetCaret(), 1);
    EXPECT_EQ(box->GetText(), u"a{rule}{|}c");

    // At the start Backspace and Left do nothing; at the end Delete and Right do nothing.
    Press(SDL_SCANCODE_HOME);
    Press(SDL_SCANCODE_BACKSPACE);
    Press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(box->GetEditText(), u"ac");
    EXPECT_EQ(box->GetCaret(), 0);
    Press(SDL_SCANCODE_END);
    Press(SDL_SCANCODE_DELETE);
    Press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(box->GetEditText(), u"ac");
    EXPECT_EQ(box->GetCaret(), 2);
    Press(SDL_SCANCODE_HOME);
    Press(SDL_SCANCODE_DELETE);
    EXPECT_EQ(box->GetEditText(), u"c");

    // Enter, Tab and the arrows up and down type nothing, though the system types a character
    // for the first two.
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_TAB, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}) Press(key);
    EXPECT_EQ(box->GetEditText(), u"c");
}

TEST_F(GUIEditBoxTest, OverwriteReplacesEvenAtTheMaximumWidth) {
    GUIEditBox* box = Box();
    box->SetText(u"abc");
    box->maxTextWidth = 17.0f;  // "abc" is 17 wide
    // Home and Right put the caret at 1, in front of "b", which is the letter to be replaced.
    Press(SDL_SCANCODE_HOME);
    Press(SDL_SCANCODE_RIGHT);
    Press(SDL_SCANCODE_INSERT);
    EXPECT_TRUE(box->overwrite);
    // One letter replaces another of the same width, so the text stays at 17 and is accepted at
    // the limit. The caret moves past it to 2.
    Type("x");
    EXPECT_EQ(box->GetEditText(), u"axc");
    EXPECT_EQ(box->GetCaret(), 2);
    // Inserting would make the text too wide.
    Press(SDL_SCANCODE_INSERT);
    Type("y");
    EXPECT_EQ(box->GetEditText(), u"axc");
}

TEST_F(GUIEditBoxTest, WhatCanBeTyped) {
    struct Case {
        const char* name;
        std::string font;
        bool punctuationFilter;
        std::u16string allowed;
        bool anyLetter;
        std::string typed;
        std::u16string kept;
    };
    // A refused character is skipped without stopping the rest: "abcab" with only a and b allowed
    // gives "abab". The punctuation filter removes the space as well, while a missing glyph does
    // not keep a space out.
    const Case cases[] = {
        {"everything the font draws", "older", false, u"", false, "a.# b", u"a.# b"},
        {"punctuation filter", "older", true, u"", false, "a.# b", u"ab"},
        {"allowed letters", "older", false, u"ab", false, "abcab", u"abab"},
        {"any letter ignores the allowed letters", "older", false, u"ab", true, "abc", u"abc"},
        {"no glyph: only the space", "older", false, u"", false, "a1 b", u"a b"},
        {"a cleared glyph flag", "flagged", false, u"", false, "a\xC3\xA9z", u"az"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUIEditBox* box = Box(c.font);
        box->punctuationFilter = c.punctuationFilter;
        box->allowedLetters = c.allowed;
        box->anyLetter = c.anyLetter;
        Type(c.typed);
        EXPECT_EQ(box->GetEditText(), c.kept);
        // Boxes still in the list would receive the next case's typing. The box leaves the list
        // before it is deleted, so the list never holds a dead pointer.
        gui_->GetEditBoxes().Remove(box);
        delete box;
    }
}

TEST_F(GUIEditBoxTest, InputLettersComeFromTheGUIManager) {
    gui_->SetInputLetters(u"xy");
    GUIEditBox* later = Box();
    EXPECT_EQ(later->allowedLetters, u"xy");
    // A change in the manager also reaches a box that already exists, not just boxes made later.
    gui_->SetInputLetters(u"a");
    EXPECT_EQ(later->allowedLetters, u"a");
}

TEST_F(GUIEditBoxTest, NothingIsTypedWhileAltIsHeldOrTypingIsBlocked) {
    GUIEditBox* box = Box();
    // With Ctrl the window passes the keys on; Alt alone would keep them for its menu.
    Hold(SDL_SCANCODE_LCTRL, true);
    Type("a");
    EXPECT_EQ(box->GetEditText(), u"a");
    // Ctrl stays down, and "a" was accepted with it, so Alt alone accounts for the refusal of "b".
    Hold(SDL_SCANCODE_LALT, true);
    Type("b");
    EXPECT_EQ(box->GetEditText(), u"a");
    Hold(SDL_SCANCODE_LALT, false);
    Hold(SDL_SCANCODE_LCTRL, false);

    CorvaneEngine::Controls::Instance()->typingBlocked = true;
    Type("c");
    EXPECT_EQ(box->GetEditText(), u"a");
    CorvaneEngine::Controls::Instance()->typingBlocked = false;
    // The result is "ad" and not "acd": what is typed while blocked is lost, not kept for later.
    Type("d");
    EXPECT_EQ(box->GetEditText(), u"ad");
}

TEST_F(GUIEditBoxTest, TwoBoxesBothTakeTheTypedCharacter) {
    GUIEditBox* first = Box();
    GUIEditBox* second = Box();
    Type("q");
    EXPECT_EQ(first->GetEditText(), u"q");
    EXPECT_EQ(second->GetEditText(), u"q");
}

TEST_F(GUIEditBoxTest, TheCaretShowsForTheFirstHalfOfEverySecond) {
    GUIEditBox* box = Box();
    box->SetText(u"ab");
    CorvaneEngine::Timer& timer = *CorvaneEngine::TimerManager::Instance()->GetMainTimer();
    struct Case {
        float time;
        float alpha;
    };
    // The fraction of the second decides: 1.4 gives 0.4 and shows the caret, while 2.5 gives
    // exactly 0.5, which already belongs to the hidden half.
    for (const Case c : {Case{0.2f, 1.0f}, Case{0.7f, 0.0f}, Case{1.4f, 1.0f}, Case{2.5f, 0.0f}}) {
        SCOPED_TRACE(c.time);
        timer.SetTime(c.time);
        EXPECT_TRUE(Step(*box, {-50, -50}));
        // The caret is hidden through its alpha and stays among the characters, so its index
        // remains valid and the letters keep their full alpha.
        EXPECT_FLOAT_EQ(box->GetAppearances()[box->GetCaretIndex()].color.a, c.alpha);
        EXPECT_FLOAT_EQ(box->GetAppearances()[0].color.a, 1.0f);
    }
    // At this time an enabled box would show its caret, so the zero alpha below comes from
    // disabling it.
    timer.SetTime(0.2f);
    box->enabled = false;
    box->UpdateEnabled();
    EXPECT_FALSE(Step(*box, {-50, -50}));
    EXPECT_FLOAT_EQ(box->GetAppearances()[box->GetCaretIndex()].color.a, 0.0f);
}

TEST_F(GUIEditBoxTest, TheViewScrollsToKeepTheCaretShown) {
    GUIEditBox* box = Box();
    box->SetMaxVisibleTextLength(30.0f);  // four letters and the caret
    box->SetText(u"abcdefghij");
    // The caret is at the end, so the view skips six of the ten letters and shows the last four.
    EXPECT_EQ(box->GetFirstVisible(), 6);
    Step(*box, {-50, -50});
    EXPECT_EQ(box->GetText(), u"ghij{rule}{|}");
    EXPECT_LE(box->Refresh().halfSize.x * 2.0f, 30.0f);
    Press(SDL_SCANCODE_HOME);
    // With the caret at the front the view starts at the first letter again, and five letters are
    // shown after the caret.
    EXPECT_EQ(box->GetText(), u"{rule}{|}abcde");
}

TEST_F(GUIEditBoxTest, TheCaretStaysInsideTheShownText) {
    // Text given before the box had a font is not scrolled; the font then makes it wider
    // than the visible width, and the caret lies past the shown part.
    GUIEditBox* box = gui_->CreateEditBox({0, 0}, {300, 40}, nullptr, nullptr, nullptr);
    // The order of these calls matters: text, visible width and only then the font, so that the
    // first visible letter is still 0 when the text gets its width.
    box->SetText(u"aaaaaaaaaa");
    box->SetMaxVisibleTextLength(20.0f);
    EXPECT_EQ(box->GetFirstVisible(), 0);
    box->SetFont("older", box->GetBaseRule());
    box->SetCursorChar(u'_');
    EXPECT_TRUE(Step(*box, {-50, -50}));
    // The caret belongs after the tenth letter, but only three are shown, so its mark is placed
    // right after those, at index 3.
    EXPECT_EQ(box->GetText(), u"aaa{rule}{_}");
    EXPECT_EQ(box->GetCaretIndex(), 3u);
}

}  // namespace
