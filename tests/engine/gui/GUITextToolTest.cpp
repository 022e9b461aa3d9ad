/*
 * Checks how text files become keyed UTF-16 strings and how their letter and line-break rules
 * spread to the GUI manager and its widgets. Each test first writes XML under data/texts and then
 * constructs a GUITextTool; the constructor does the reading, so the files have to be on disk by
 * then. Results are read back both from the tool and from gui_, because the rules are held in both
 * places.
 */
#include "authoring/WriteFile.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tools/GUITextTool.h"

#include <string>
#include <vector>

namespace {

using GUITools::GUITextTool;

// The text as UTF-16 with a byte-order mark, little- or big-endian.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        // The unit 0x20AC becomes the bytes 20 AC big-endian and AC 20 little-endian. The braces
        // build a string of exactly two characters, so the zero high byte of a plain letter is
        // kept.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

class GUITextToolTest : public GUITest::GUIFixture {
protected:
    void WriteText(const std::string& name, const std::string& bytes) {
        Authoring::WriteFile(world_.InstallFolder() / "data" / "texts" / name, bytes);
    }
};

TEST_F(GUITextToolTest, TextsFromEveryListedFileFirstTextWins) {
    // An element with no file_name and one with an empty name sit between the real entries;
    // neither may stop the later files from being read.
    WriteText("texts_config.xml",
              "<config><a file_name=\"first.xml\"/><skipped/><b file_name=\"\"/>"
              "<c file_name=\"second.xml\"/><d file_name=\"third.xml\"/></config>");
    WriteText("first.xml", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                 u"<texts language=\"C\" hard_line_break=\"1\">"
                                 u"<input_letters letters=\"ab\u00e9\"/>"
                                 u"<game_title>Moor \u00c9t\u00e9</game_title>"
                                 u"<gameplay><dialogs><a>one<b>deep</b></a><c>three</c></dialogs>"
                                 u"<dialogsX><a>no</a></dialogsX></gameplay></texts>",
                                 false));
    // Plain UTF-8 without a byte-order mark. Its game_title comes second and loses to the first
    // file's, while menu/play is new and is added.
    WriteText("second.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><texts language=\"C\">"
              "<input_letters letters=\"xyz\"/><no_break_lines_letters letters=\"!?\"/>"
              "<game_title>later</game_title><menu><play>Pl\xC3\xA4y</play></menu></texts>");
    WriteText("third.xml", Utf16(u"<texts language=\"C\" hard_line_break=\"0\"><input_letters letters=\"q\"/>"
                                 u"<menu><quit>\u20ac</quit></menu></texts>",
                                 true));
    GUITextTool texts;
    EXPECT_EQ(texts.GetText("game_title"), u"Moor \u00c9t\u00e9");
    EXPECT_EQ(texts.GetText("menu/play"), u"Pl\u00e4y");
    EXPECT_EQ(texts.GetText("menu/quit"), u"\u20ac");
    EXPECT_EQ(texts.GetText("gameplay/dialogs/a/b"), u"deep");
    // The last file read sets the letters and the rule.
    EXPECT_EQ(gui_->GetInputLetters(), u"q");
    // The third file has no such node, so the second file's letters stay in force.
    EXPECT_EQ(gui_->GetNoBreakLetters(), u"!?");
    EXPECT_FALSE(texts.GetHardLineBreak());
    EXPECT_FALSE(gui_->GetHardLineBreak());

    // The prefix works with or without its closing slash. Keys come back relative to it and are
    // appended after what the vector already holds. The dialogsX branch must stay out, though its
    // name begins with the same letters.
    for (const std::string prefix : {"gameplay/dialogs/", "gameplay/dialogs"}) {
        std::vector<std::string> keys{"kept"};
        texts.GetTextKeys(prefix, keys);
        EXPECT_EQ(keys, (std::vector<std::string>{"kept", "a", "a/b", "c"})) << prefix;
    }
    std::vector<std::string> none;
    texts.GetTextKeys("", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(GUITextToolTest, MissingKeysAndBrokenFilesAreLogged) {
    // The unclosed element makes the whole document malformed, so not even the title before it is
    // kept.
    WriteText("texts.xml", "<texts hard_line_break=\"2\"><title>T</title><unclosed></texts>");
    GUITextTool broken;
    EXPECT_TRUE(LoggedError(u"Root node not found in 'data\\texts\\texts.xml' format"));
    EXPECT_TRUE(broken.GetTexts().empty());

    WriteText("texts.xml", "<texts hard_line_break=\"2\"><title>T</title></texts>");
    GUITextTool texts;
    // The value 2 counts as on, just like 1.
    EXPECT_TRUE(texts.GetHardLineBreak());
    EXPECT_TRUE(gui_->GetHardLineBreak());
    EXPECT_TRUE(LoggedError(u"(GUITextTool::GUITextTool): Unknown language"));
    EXPECT_TRUE(LoggedError(u"(GUITextTool::GUITextTool): Input letters node not found"));
    EXPECT_EQ(texts.GetText(""), u"");
    EXPECT_FALSE(LoggedError(u"(GUITextTool::GetText): There is no '' text"));
    EXPECT_TRUE(texts.HasText("title"));
    // HasText is asked before GetText, so no earlier lookup can have logged the missing key. Only
    // GetText logs it and returns the *** marker; the empty key gives empty text silently.
    EXPECT_FALSE(texts.HasText("nothing/here"));
    EXPECT_FALSE(LoggedError(u"(GUITextTool::GetText): There is no 'nothing/here' text"));
    EXPECT_EQ(texts.GetText("nothing/here"), u"***");
    EXPECT_TRUE(LoggedError(u"(GUITextTool::GetText): There is no 'nothing/here' text"));
}

TEST_F(GUITextToolTest, LoadedRulesReachExistingLabelsAndEditBoxes) {
    // Both widgets exist before any text is loaded, so the constructor has to push the rules out
    // to them.
    CorvaneEngine::GUITextLabel* label = gui_->CreateTextLabel({0, 0}, {100, 20}, nullptr, nullptr, nullptr);
    CorvaneEngine::GUIEditBox* box = gui_->CreateEditBox({0, 0}, {100, 20}, nullptr, nullptr, nullptr);
    WriteText("texts.xml",
              "<texts language=\"C\" hard_line_break=\"1\"><input_letters letters=\"ab\"/>"
              "<no_break_lines_letters letters=\"!\"/></texts>");
    GUITextTool on;
    EXPECT_TRUE(label->GetHardLineBreak());
    EXPECT_EQ(label->GetNoBreakLetters(), u"!");
    EXPECT_EQ(box->allowedLetters, u"ab");

    WriteText("texts.xml", "<texts language=\"C\" hard_line_break=\"0\"><input_letters letters=\"\"/></texts>");
    GUITextTool off;
    EXPECT_FALSE(label->GetHardLineBreak());
    // A label created after the load starts with the manager's current rule.
    EXPECT_FALSE(gui_->CreateTextLabel({0, 0}, {100, 20}, nullptr, nullptr, nullptr)->GetHardLineBreak());
}

}  // namespace
