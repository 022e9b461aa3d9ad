#include "engine/core/MessageManager.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUITextLabel.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/engine/gui/GUITextTestFonts.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using CorvaneEngine::Color;
using CorvaneEngine::GUITextLabel;
using GUITest::Vector2;

std::array<float, 4> Rgba(const Color& color) { return {color.r, color.g, color.b, color.a}; }

class GUITextLabelTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        // Letters 5 wide stepping by 6, 10 high; a space without glyph is 5 wide.
        GUITest::InstallFont(world_.InstallFolder(), "older", GUITest::OlderLetters(u"!"), 10.0f, 0.5f);
        GUITest::InstallFont(world_.InstallFolder(), "big", GUITest::OlderLetters(), 20.0f, 0.5f);
    }

    GUITextLabel* Label(const std::u16string& text, Vector2 size = {100, 50}, const std::string& font = "older") {
        GUITextLabel* label = gui_->CreateTextLabel({10, 20}, size, nullptr, nullptr, nullptr);
        label->SetFont(font, label->GetBaseRule());
        label->SetText(text);
        label->Refresh();
        return label;
    }

    static std::u16string Shown(const GUITextLabel& label) {
        std::u16string shown;
        for (const auto& character : label.GetCharacters()) shown.push_back(static_cast<char16_t>(character.code));
        return shown;
    }

    // The placed characters grouped into lines by their height.
    static std::vector<std::u16string> Lines(const GUITextLabel& label) {
        std::vector<std::u16string> lines;
        float lineY = 0.0f;
        for (const auto& character : label.GetCharacters()) {
            if (character.rule->font == nullptr || character.code == 10) continue;
            if (lines.empty() || std::fabs(character.y - lineY) > 0.01f) lines.emplace_back();
            lineY = character.y;
            lines.back().push_back(static_cast<char16_t>(character.code));
        }
        return lines;
    }

    static size_t CountErrors(std::u16string_view part) {
        size_t count = 0;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.kind == CorvaneEngine::MessageManager::kError &&
                message.text.find(part) != std::u16string::npos) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(GUITextLabelTest, SetTextNormalisesLineBreaks) {
    struct Case {
        std::u16string text;
        std::u16string stored;
        uint32_t lines;
    };
    const Case cases[] = {
        {u"ab", u"ab", 1},
        {u"a\n", u"a\n ", 2},     // a final line feed gets a space: two lines
        {u"a\r\nb", u"a\nb", 2},  // the pair counts as one line feed
        {u"a\r\n", u"a\n ", 2},
        {u"a\n\nb", u"a\n \nb", 3},      // the empty line gets a space
        {u"a\n\n\nb", u"a\n \n\nb", 4},  // the third feed gives a line with no characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored.begin(), c.stored.end()));
        GUITextLabel* label = Label(c.text);
        EXPECT_EQ(label->GetText(), c.stored);
        EXPECT_EQ(label->GetLineCount(), c.lines);
    }
    // Setting the same text again changes nothing.
    GUITextLabel* label = Label(u"same");
    label->SetText(u"same");
    EXPECT_FALSE(label->IsParsePending());
}

TEST_F(GUITextLabelTest, LinesStepDownByTheLineSpacingAndAnEmptyLineHasNoHeight) {
    GUITextLabel* label = Label(u"a\n\n\nb");
    const auto& characters = label->GetCharacters();
    ASSERT_EQ(Shown(*label), u"a\n \n\nb");
    // Lines of height 10 at spacing 1.2; the line without characters does not move the pen.
    EXPECT_FLOAT_EQ(characters[0].y - characters[2].y, 12.0f);
    EXPECT_FLOAT_EQ(characters[0].y - characters[5].y, 24.0f);
    EXPECT_FLOAT_EQ(characters[5].y, 0.0f);
    label->SetLineSpacing(2.0f);
    label->Refresh();
    EXPECT_FLOAT_EQ(characters[0].y - characters[5].y, 40.0f);
}

TEST_F(GUITextLabelTest, MarkUpBlocks) {
    struct Case {
        std::u16string text;
        std::u16string shown;
        size_t rules;
    };
    const Case cases[] = {
        {u"x{rule color(1 0 0 1)}{red}y", u"xredy", 1},
        {u"{rule scale(2)}{abc", u"ab", 1},      // the text's last character closes the block
        {u"ab{rule color(1 0 0 1)}", u"ab", 1},  // closed by the last character: empty block
        {u"ab{rule color(1 0 0 1)}{", u"ab", 1},
        {u"ab{rule color(1 0 0 1) cd", u"ab", 0},  // a header never closed hides the rest
        {u"a{b}c", u"a{b}c", 0},                   // braces outside a block are characters
        {u"{rule}{a{b}c", u"a{bc", 1},             // a block ends at its first closing brace
        {u"{rule}xab}cd", u"abcd", 1},             // the character after the header is skipped
        {u"a{rule}{b}{rule}{c}d", u"abcd", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        GUITextLabel* label = Label(c.text);
        EXPECT_EQ(Shown(*label), c.shown);
        EXPECT_EQ(label->GetRules().size(), c.rules);
    }
}

TEST_F(GUITextLabelTest, MarkUpParametersStyleOnlyTheirBlock) {
    GUITextLabel* label = Label(
        u"x{rule color(1 0 0 1) id(red)}{ab}y{rule scale(2) color(0,1)}{c}"
        u"{rule font(big)}{d}{rule font(nothing)}{ef}g{rule}{h}color(0 0 1 1)");
    ASSERT_EQ(Shown(*label), u"xabycdefghcolor(0 0 1 1)");
    const auto& characters = label->GetCharacters();
    const auto& looks = label->GetAppearances();
    const Color white{1, 1, 1, 1};
    EXPECT_EQ(Rgba(looks[0].color), Rgba(white));
    EXPECT_EQ(Rgba(looks[1].color), Rgba(Color{1, 0, 0, 1}));
    EXPECT_EQ(characters[1].rule->id, "red");
    EXPECT_EQ(Rgba(looks[3].color), Rgba(white));
    // Missing colour numbers are 0; the scale doubles the character.
    EXPECT_EQ(Rgba(looks[4].color), Rgba(Color{0, 1, 0, 0}));
    EXPECT_FLOAT_EQ(characters[4].height, 20.0f);
    EXPECT_FLOAT_EQ(characters[5].height, 20.0f);  // font "big"
    EXPECT_EQ(Rgba(characters[5].rule->color), Rgba(white));
    // An unknown font: its characters are neither placed nor drawn, and nothing is logged.
    EXPECT_EQ(characters[6].rule->font, nullptr);
    EXPECT_FLOAT_EQ(characters[8].x - characters[5].x, 11.0f);
    EXPECT_EQ(CountErrors(u"unknown character 'e'"), 0u);
    // Parameters after the header's brace belong to the text, not to the rule.
    EXPECT_EQ(Rgba(looks[9].color), Rgba(white));
}

TEST_F(GUITextLabelTest, AlignmentPlacesTheBlock) {
    struct Case {
        uint32_t flags;
        Vector2 minimum;
    };
    // "ab" is 11 × 10 in a 100 × 50 label.
    const Case cases[] = {
        {0, {0, 0}},
        {GUITextLabel::kLeft | GUITextLabel::kBottom, {0, 0}},
        {GUITextLabel::kTop | GUITextLabel::kRight, {89, 40}},
        {GUITextLabel::kCentreX | GUITextLabel::kCentreY, {44.5f, 20}},
        {GUITextLabel::kRight | GUITextLabel::kCentreX | GUITextLabel::kTop | GUITextLabel::kCentreY, {89, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        GUITextLabel* label = Label(u"ab");
        label->SetAlignment(c.flags);
        const CorvaneEngine::Transform& bounds = label->Refresh();
        EXPECT_FLOAT_EQ(bounds.worldMin.x, c.minimum.x);
        EXPECT_FLOAT_EQ(bounds.worldMin.y, c.minimum.y);
        EXPECT_FLOAT_EQ(bounds.halfSize.x, 5.5f);
        EXPECT_FLOAT_EQ(bounds.halfSize.y, 5.0f);
    }
    // Each line is centred on its own.
    GUITextLabel* lines = Label(u"ab\nabcd");
    lines->SetAlignment(GUITextLabel::kCentreX);
    lines->Refresh();
    EXPECT_FLOAT_EQ(lines->GetCharacters()[0].x, 44.5f);
    EXPECT_FLOAT_EQ(lines->GetCharacters()[3].x, 38.5f);
}

TEST_F(GUITextLabelTest, NewerFontsAdvanceByTheirAdvancesSpaceAndKerning) {
    Authoring::FontWriter writer(301);
    for (char16_t c : {u'a', u'b'}) {
        Authoring::FontGlyphRecord glyph = GUITest::TestGlyph(c);
        glyph.advance = 4;
        glyph.xOffset = 1.0f;
        writer.glyphs.push_back(glyph);
    }
    writer.codeKerning = {{'a', 'b', -2}};
    GUITest::InstallFont(world_.InstallFolder(), "newer", writer, 10.0f, 0.3f);

    // a: offset 1, pen + 4 + 1. Space: 3 wide (the space value as a width ratio) and
    // advancing by 0.3 + 0.3 + 1 (the value in font pixels). b: offset 1.
    GUITextLabel* spaced = Label(u"a b", {100, 50}, "newer");
    const auto& characters = spaced->GetCharacters();
    EXPECT_FLOAT_EQ(characters[0].x, 1.0f);
    EXPECT_FLOAT_EQ(characters[1].x, 5.0f);
    EXPECT_FLOAT_EQ(characters[1].width, 3.0f);
    EXPECT_FLOAT_EQ(characters[2].x, 7.6f);
    EXPECT_FLOAT_EQ(spaced->GetBounds().halfSize.x, (12.6f - 1.0f) / 2.0f);

    // The pair a b is kerned by -2; the scale applies to advance, kerning and letter spacing.
    GUITextLabel* kerned = Label(u"ab", {100, 50}, "newer");
    EXPECT_FLOAT_EQ(kerned->GetCharacters()[1].x, 4.0f);
    kerned->SetRuleScale(kerned->GetBaseRule(), 2.0f);
    kerned->Refresh();
    EXPECT_FLOAT_EQ(kerned->GetCharacters()[0].x, 2.0f);
    EXPECT_FLOAT_EQ(kerned->GetCharacters()[1].x, 8.0f);
}

TEST_F(GUITextLabelTest, WrappingBreaksAtCandidates) {
    struct Case {
        const char* name;
        std::u16string text;
        float width;
        bool hardLineBreak;
        std::u16string noBreakLetters;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"spaces", u"aaa bbb ccc", 40, false, u"", {u"aaa ", u"bbb ", u"ccc"}},
        {"no-break space", u"aaa\u00A0bbb ccc", 40, false, u"", {u"aaa\u00A0bbb ", u"ccc"}},
        {"letters only overflow", u"aaa!", 20, false, u"", {u"aaa!"}},
        {"no-break letters break before any other letter", u"aaa!", 20, false, u"x", {u"aaa", u"!"}},
        {"never before a no-break letter", u"aaa!", 20, false, u"!", {u"aa", u"a!"}},
        {"one word overflows", u"aaaa", 10, false, u"", {u"aaaa"}},
        {"hard break", u"aaaa", 10, true, u"", {u"aa", u"a", u"a"}},
        {"never before the third character", u"aa", 3, true, u"", {u"aa"}},
        // Letters wider than the label: each line's first letter overflows instead of
        // starting its line again forever.
        {"wider than the label, hard break", u"aaaa", 3, true, u"", {u"aa", u"a", u"a"}},
        {"wider than the label, no-break letters", u"aaaa", 3, false, u"x", {u"aa", u"a", u"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUITextLabel* label = gui_->CreateTextLabel({0, 0}, {c.width, 100}, nullptr, nullptr, nullptr);
        label->SetFont("older", label->GetBaseRule());
        label->SetHardLineBreak(c.hardLineBreak);
        label->SetNoBreakLetters(c.noBreakLetters);
        label->SetMultiLine(true);
        label->SetText(c.text);
        label->Refresh();
        EXPECT_EQ(Lines(*label), c.lines);
        EXPECT_EQ(label->GetLineCount(), c.lines.size());
    }
    // Without multi-line nothing is broken.
    GUITextLabel* single = Label(u"aaa bbb ccc", {40, 100});
    EXPECT_EQ(Lines(*single).size(), 1u);
}

TEST_F(GUITextLabelTest, AutoFitTakesTheLargestWholePercentThatFits) {
    GUITest::InstallFont(world_.InstallFolder(), "fit", GUITest::OlderLetters(), 20.0f, 0.5f);
    struct Case {
        std::u16string text;
        Vector2 size;
        bool multiLine;
        float scale;
        uint32_t lines;
    };
    // Size 20 at scale 1: the search runs from 40 to 99 percent. "aaaa" is 43 wide at 100%.
    const Case cases[] = {
        {u"a", {100, 50}, false, 1.0f, 1},
        {u"aaaa", {30, 50}, false, 0.69f, 1},
        {u"aaaa", {5, 50}, false, 0.4f, 1},  // nothing fits: the lowest percentage
        {u"a\na", {100, 5}, true, 0.4f, 2},
        // A block of scale 0 has no height: it is left out of the smallest font height.
        {u"{rule scale(0)}{a}aaaa", {30, 50}, false, 0.69f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        GUITextLabel* label = Label(c.text, c.size, "fit");
        label->SetMultiLine(c.multiLine);
        label->SetAutoFit(true);
        label->Refresh();
        EXPECT_FLOAT_EQ(label->GetFitScale(), c.scale);
        EXPECT_EQ(label->GetLineCount(), c.lines);
    }
    // With only fonts of size 0, no height is left: the search starts at 0.
    CorvaneEngine::GUIFont* flat =
        GUITest::InstallFont(world_.InstallFolder(), "flat", GUITest::OlderLetters(), 0.0f, 0.5f);
    GUITextLabel* label = Label(u"{rule scale(0)}{a}aa", {100, 50}, "flat");
    EXPECT_FLOAT_EQ(label->SmallestFontHeight(), 100000.0f);
    flat->size = 20.0f;
    EXPECT_FLOAT_EQ(label->SmallestFontHeight(), 20.0f);
}

TEST_F(GUITextLabelTest, CharactersWithoutGlyphTakeTheSpaceWidthAndGraphicOnesAreLogged) {
    Authoring::FontWriter writer(203);
    writer.glyphs = {GUITest::TestGlyph('a')};
    GUITest::InstallFont(world_.InstallFolder(), "sparse", writer, 10.0f, 0.8f);
    GUITextLabel* label = Label(u"{rule id(tag)}{a b}", {100, 50}, "sparse");
    EXPECT_TRUE(
        LoggedError(u"GUITextLabel::UpdateCharacters: unknown character 'b' (code: 0x62) in font: tag "
                    u"text: {rule id(tag)}{a b}"));
    EXPECT_EQ(CountErrors(u"unknown character"), 1u);  // the space is never logged
    EXPECT_FLOAT_EQ(label->GetCharacters()[2].width, 8.0f);
    EXPECT_EQ(label->GetCharacters()[2].page, nullptr);
    EXPECT_NE(label->GetCharacters()[0].page, nullptr);
}

TEST_F(GUITextLabelTest, RuleColourAndScaleChangeOnlyTheirCharacters) {
    GUITextLabel* label = Label(u"a{rule}{b}");
    gui_->UpdateVisuals();
    CorvaneEngine::GUITextLabel::Rule* block = label->GetRules()[0].get();
    label->SetRuleColor(Color{1.00005f, 1, 1, 1}, block);
    EXPECT_FALSE(label->IsQuadsPending());
    label->SetRuleColor(Color{0, 0, 1, 1}, block);
    EXPECT_TRUE(label->IsQuadsPending());
    EXPECT_FALSE(label->IsLayoutPending());
    EXPECT_EQ(Rgba(label->GetAppearances()[0].color), Rgba(Color{1, 1, 1, 1}));
    EXPECT_EQ(Rgba(label->GetAppearances()[1].color), Rgba(Color{0, 0, 1, 1}));
    label->SetRuleScale(block, 3.0f);
    EXPECT_TRUE(label->IsLayoutPending());
    label->Refresh();
    EXPECT_FLOAT_EQ(label->GetCharacters()[0].height, 10.0f);
    EXPECT_FLOAT_EQ(label->GetCharacters()[1].height, 30.0f);
    label->SetCharacterColor(0, Color{0, 1, 0, 1});
    label->SetCharacterColor(7, Color{0, 1, 0, 1});  // past the characters: ignored
    EXPECT_EQ(Rgba(label->GetAppearances()[0].color), Rgba(Color{0, 1, 0, 1}));
}

TEST_F(GUITextLabelTest, GlyphPagesDrawInFrontOfTheLabelAtItsPlace) {
    GUITextLabel* label = Label(u"ab{rule font(big) color(1 0 0 1)}{c}");
    label->SetAlpha(0.5f);
    gui_->UpdateVisuals();
    const auto& pages = label->GetPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FLOAT_EQ(pages[0]->viewDepth, label->GetDepth() - 0.0025f);
    EXPECT_FLOAT_EQ(pages[1]->viewDepth, label->GetDepth() - 0.005f);
    EXPECT_FLOAT_EQ(pages[0]->worldMatrix.m[3], 10.0f);
    EXPECT_FLOAT_EQ(pages[0]->worldMatrix.m[7], 20.0f);
    EXPECT_TRUE((pages[1]->GetFlags() & CorvaneEngine::Model::kVisible) != 0);
    // The second quad of the first page is b, 6 to the right; colours carry the label's alpha.
    CorvaneEngine::VertexBuffer& vertices = *pages[0]->GetUnclippedVertexBuffer();
    ASSERT_EQ(vertices.GetVertexCount(), 8u);
    const CorvaneEngine::ColoredVertex* quads = vertices.ColoredVertices();
    EXPECT_EQ(quads[5].x, 6.0f);
    EXPECT_EQ(quads[0].color, vertices.FloatsToColor(1, 1, 1, 0.5f));
    EXPECT_EQ(pages[1]->GetUnclippedVertexBuffer()->ColoredVertices()[0].color, vertices.FloatsToColor(1, 0, 0, 0.5f));

    // Transparent: the pages are hidden, after one last write of the quads at the new alpha.
    label->SetAlpha(0.0f);
    gui_->UpdateVisuals();
    EXPECT_FLOAT_EQ(label->GetPageAlpha(), 0.0f);
    EXPECT_TRUE((pages[0]->GetFlags() & CorvaneEngine::Model::kVisible) == 0);
    label->SetText(u"changed");
    gui_->UpdateVisuals();
    EXPECT_TRUE(label->IsParsePending());

    // Deleting the label deletes its pages.
    CorvaneEngine::Model* page = pages[0];
    gui_->DeleteTextLabel(label);
    EXPECT_FALSE(CorvaneEngine::ModelManager::Instance()->GetModels().Contains(page));
}

TEST_F(GUITextLabelTest, GlyphPagesFollowTheLabelsCameraClipRegionAndVisibility) {
    GUITextLabel* label = Label(u"ab");
    ASSERT_EQ(label->GetPages().size(), 1u);
    CorvaneEngine::Model* page = label->GetPages()[0];
    EXPECT_EQ(page->camera, gui_->GetCamera());

    // The region is taken at once: the label parses again and the new page holds it.
    CorvaneEngine::ClipRegion region(CorvaneEngine::Transform::FromBox({0, 0, 0}, {50, 50, 0}));
    label->SetClipRegion(&region);
    ASSERT_EQ(label->GetPages().size(), 1u);
    page = label->GetPages()[0];
    EXPECT_EQ(page->GetClipRegion(), &region);
    gui_->ForgetClipRegion(&region);
    EXPECT_EQ(page->GetClipRegion(), nullptr);
    EXPECT_EQ(label->GetClipRegion(), nullptr);

    label->visible = false;
    label->UpdateVisible();
    EXPECT_TRUE((page->GetFlags() & CorvaneEngine::Model::kVisible) == 0);
    EXPECT_FALSE(label->UpdateVisuals());
}

}  // namespace
