/*
 * Checks how fonts are read from a file and then used. FontWriter builds the bytes of a font file
 * in memory, the fixture stores them under data/fonts in the test's install folder, and the font
 * manager loads them from there. The tests then look at what the font kept (glyphs, kerning pairs,
 * frames, version) and at the errors logged on the way. A font whose file is damaged still comes
 * back as an object, with version 0 and the glyphs read so far. The last tests cover sharing one
 * file under several names and the vertices written for a glyph.
 */
#include "authoring/FontWriter.h"
#include "authoring/WriteFile.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "tests/engine/gui/GUITestSupport.h"

#include <algorithm>
#include <string>

namespace {

using Authoring::FontGlyphRecord;
using Authoring::FontWriter;
using CorvaneEngine::GUIFont;
using CorvaneEngine::GUIGlyph;

// The texture rectangle, width ratio and offset are the same for each glyph, so tests tell glyphs
// apart by code, advance and flag. The float values are exact binary fractions and survive a write
// and a read unchanged.
FontGlyphRecord Glyph(uint16_t code, int32_t advance = 0, uint8_t flag = 1) {
    FontGlyphRecord glyph;
    glyph.code = code;
    glyph.u = 0.25f;
    glyph.v = 0.5f;
    glyph.du = 0.125f;
    glyph.dv = 0.0625f;
    glyph.widthRatio = 0.75f;
    glyph.xOffset = 1.5f;
    glyph.advance = advance;
    glyph.flag = flag;
    return glyph;
}

class GUIFontTest : public GUITest::GUIFixture {
protected:
    // Writes the bytes as data/fonts/<name> and gives its engine path.
    std::string Install(const std::string& name, const std::string& bytes) {
        Authoring::WriteFile(world_.InstallFolder() / "data" / "fonts" / name, bytes);
        return "data\\fonts\\" + name;
    }

    // The file name doubles as the font's name in the manager, so two loads in one test need
    // different names: a name already bound to another file is refused with null.
    GUIFont* Load(const std::string& name, const std::string& bytes, bool multiFrame = false) {
        return gui_->GetFontManager()->LoadFont(multiFrame, name, Install(name, bytes), descriptor_);
    }

    // Counts error messages that contain the text at any position, not just at the start. Use it
    // where a message must appear exactly once.
    static size_t CountErrors(std::u16string_view prefix) {
        size_t count = 0;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.kind == CorvaneEngine::MessageManager::kError &&
                message.text.find(prefix) != std::u16string::npos) {
                ++count;
            }
        }
        return count;
    }

    CorvaneEngine::ShaderDescriptor descriptor_;
};

TEST_F(GUIFontTest, EveryVersionReadsItsRecordLayout) {
    struct Case {
        uint32_t version;
        bool deprecated;
        bool newer;  // advance, offset, kerning and trailing values
    };
    // Versions 202 and 203 are reported as deprecated and lack the newer values; 300 and 301 have
    // them; 304 is accepted without a complaint but reads like the old layout.
    const Case cases[] = {
        {202, true, false}, {203, true, false}, {300, false, true}, {301, false, true}, {304, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FontWriter writer(c.version);
        // The glyphs are written out of code order, b before a, so that lookup by code can't
        // succeed just by following the file's order.
        writer.glyphs = {Glyph('b', 7, 0), Glyph('a', 5, 9)};
        // Both kerning forms get a different amount for the same pair, so the result shows which
        // one was read: -2 comes from the text keys of version 300, -3 from the character codes of
        // version 301.
        writer.textKerning = {{"ab", -2}};
        writer.codeKerning = {{'a', 'b', -3}};
        writer.trailing = {1, 2, 3, 4, 5, 6, 7, 8};
        const std::string name = "v" + std::to_string(c.version) + ".fnt";
        GUIFont* font = Load(name, writer.Write());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetVersion(), c.version);
        EXPECT_EQ(font->GetGlyphCount(), 2u);
        const GUIGlyph* a = font->FindGlyph('a');
        const GUIGlyph* b = font->FindGlyph('b');
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_EQ(font->FindGlyph('c'), nullptr);
        EXPECT_FLOAT_EQ(a->u, 0.25f);
        EXPECT_FLOAT_EQ(a->dv, 0.0625f);
        EXPECT_FLOAT_EQ(a->widthRatio, 0.75f);
        // Only the oldest layout stores the flag; a cleared byte clears it.
        EXPECT_EQ(b->flag, c.version == 202 ? 0 : 1);
        // The byte written for this glyph is 9, yet the flag reads back as 1: a nonzero byte is
        // reduced to 1 in version 202, and the other versions give 1 without storing it.
        EXPECT_EQ(a->flag, 1);
        EXPECT_EQ(font->GetGlyphAdvance('a'), c.newer ? 5 : 0);
        EXPECT_FLOAT_EQ(a->xOffset, c.newer ? 1.5f : 0.0f);
        EXPECT_EQ(font->GetKerning('a', 'b'), c.newer ? (c.version == 300 ? -2 : -3) : 0);
        // Checking the last of the eight values also shows that the reader stayed in step with the
        // file through the kerning before them.
        EXPECT_EQ(font->GetTrailingValues()[7], c.newer ? 8u : 0u);
        const std::u16string deprecated =
            u"\nDeprecated 'data\\fonts\\" + CorvaneEngine::ToWideString(name) + u"' format version, current is 300!";
        // The substr drops the leading newline and the closing exclamation mark, leaving the part
        // of the message that is searched for. The comparison with c.deprecated also proves that
        // the message is absent for the newer versions.
        EXPECT_EQ(LoggedError(deprecated.substr(1, deprecated.size() - 2)), c.deprecated);
        // Defaults the font tool may change later.
        EXPECT_FLOAT_EQ(font->lineSpacing, 1.2f);
        EXPECT_FLOAT_EQ(font->color.a, 1.0f);
        EXPECT_EQ(font->GetFrameCount(), 1u);
    }
}

TEST_F(GUIFontTest, SpacesAreNeverStoredAndGlyphsAreSorted) {
    FontWriter writer(301);
    writer.glyphs = {Glyph('z'), Glyph(32, 4), Glyph('m'), Glyph('A')};
    GUIFont* font = Load("sorted.fnt", writer.Write());
    // The count is the one given by the file, space included, so it may be larger than the number
    // of glyphs stored: 4 against 3 here.
    EXPECT_EQ(font->GetGlyphCount(), 4u);
    EXPECT_EQ(font->FindGlyph(32), nullptr);
    // The space was written with an advance of 4, but since its record isn't kept, the lookup
    // falls back to 0.
    EXPECT_EQ(font->GetGlyphAdvance(32), 0);
    ASSERT_EQ(font->GetGlyphs().size(), 3u);
    // The order by code matters beyond looks: the records came in as z, space, m, A, and the glyph
    // table has to be sorted after reading.
    EXPECT_TRUE(std::is_sorted(font->GetGlyphs().begin(), font->GetGlyphs().end(),
                               [](const auto& x, const auto& y) { return x.first < y.first; }));
}

TEST_F(GUIFontTest, BrokenFilesKeepWhatWasRead) {
    FontWriter writer(301);
    writer.glyphs = {Glyph('q'), Glyph('c'), Glyph('a')};
    writer.codeKerning = {{'a', 'c', 1}};
    const std::string whole = writer.Write();

    // A first word one off the file's size.
    std::string offByOne = whole;
    // The first word holds the file's size with its low byte first, so raising byte 0 is enough to
    // make it disagree with the real length. The font is then refused before any glyph is read.
    offByOne[0] = static_cast<char>(offByOne[0] + 1);
    GUIFont* wrongSize = Load("size.fnt", offByOne);
    EXPECT_TRUE(wrongSize->GetGlyphs().empty());
    EXPECT_EQ(wrongSize->GetVersion(), 0u);
    EXPECT_TRUE(LoggedError(u"Incorrect 'data\\fonts\\size.fnt' file format"));

    // Cut inside the third record (its size word patched to match): the first two glyphs
    // stay, and they are found although reading stopped early.
    std::string cut = whole.substr(0, 17 + 2 * 38 + 10);
    // 17 header bytes, two whole records of 38 and 10 bytes of the third make 103. Without the new
    // size word the load would stop at the size check and never reach the cut record.
    const uint32_t cutSize = static_cast<uint32_t>(cut.size());
    // The size goes in low byte first: 103 becomes 67 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) cut[i] = static_cast<char>((cutSize >> (8 * i)) & 0xFF);
    GUIFont* truncated = Load("cut.fnt", cut);
    EXPECT_EQ(truncated->GetVersion(), 0u);
    EXPECT_EQ(truncated->GetGlyphs().size(), 2u);
    // q was written before c, so finding both requires the glyphs to be sorted even when reading
    // ends early.
    EXPECT_NE(truncated->FindGlyph('q'), nullptr);
    EXPECT_NE(truncated->FindGlyph('c'), nullptr);
    // Kerning follows the glyph records in the file, so the reader stopped before reaching it.
    EXPECT_EQ(truncated->GetKerning('a', 'c'), 0);

    // A missing file still gives a font, without glyphs.
    GUIFont* missing = gui_->GetFontManager()->LoadFont(false, "missing", "data\\fonts\\none.fnt", descriptor_);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->GetGlyphs().empty());
}

TEST_F(GUIFontTest, KerningCountsBeyondTheFileAreRefused) {
    // A version 301 word count far larger than the bytes left.
    FontWriter writer(301);
    writer.glyphs = {Glyph('a')};
    std::string bytes = writer.Write();
    const size_t wordCount = 17 + 38;
    // The count sits right after the single glyph record, low byte first. Setting its highest byte
    // to 0x7F makes it at least 0x7F000000, which must be refused by comparing it with the bytes
    // left.
    bytes[wordCount + 3] = 0x7F;
    GUIFont* font = Load("words.fnt", bytes);
    EXPECT_EQ(font->GetVersion(), 0u);
    EXPECT_NE(font->FindGlyph('a'), nullptr);
    EXPECT_TRUE(LoggedError(u"Incorrect 'data\\fonts\\words.fnt' file format"));
}

TEST_F(GUIFontTest, TextKeyedKerning) {
    FontWriter writer(300);
    writer.glyphs = {Glyph('a')};
    // The one-letter key is skipped and "AV" still takes the third value; "\x80" is the euro
    // sign; a pair given twice keeps the later value.
    writer.textKerning = {{"ab", -1}, {"x", 9}, {"AV", -4}, {"\x80T", 3}, {"ab", -6}, {"", 5}};
    GUIFont* font = Load("kerning.fnt", writer.Write());
    EXPECT_EQ(font->GetVersion(), 300u);
    EXPECT_EQ(font->GetKerning('a', 'b'), -6);
    EXPECT_EQ(font->GetKerning('A', 'V'), -4);
    EXPECT_EQ(font->GetKerning(0x20AC, 'T'), 3);
    // A pair is ordered: the value for A then V says nothing about V then A.
    EXPECT_EQ(font->GetKerning('V', 'A'), 0);
    // Six entries leave three pairs: the one-letter and the empty key are skipped, and the
    // repeated pair takes one place.
    EXPECT_EQ(font->GetKerningTable().size(), 3u);
}

TEST_F(GUIFontTest, MultiFrameGlyphsTakeTheirRecordsFrame) {
    CorvaneEngine::ShaderStage stage;
    stage.kind = CorvaneEngine::ShaderStage::kFrameSequence;
    stage.frameCount = 5;
    stage.fileName = "data\\fonts\\page00";
    descriptor_.stages.push_back(stage);
    FontWriter writer(301);
    // Records 0..6: a space at 1, and two records past the five frames.
    writer.glyphs = {Glyph('a'), Glyph(32), Glyph('c'), Glyph('d'), Glyph('e'), Glyph('f'), Glyph('g')};
    GUIFont* font = Load("frames.fnt", writer.Write(), true);
    // The frame count comes from the frame sequence stage of the descriptor, not from the font
    // file.
    EXPECT_EQ(font->GetFrameCount(), 5u);
    ASSERT_NE(font->FindGlyph('e'), nullptr);
    // The frame is the record's index in the file, not the index among stored glyphs. The space at
    // record 1 isn't kept but still uses up frame 1, so e at record 4 gets frame 4 although just
    // three glyphs were stored before it.
    EXPECT_EQ(font->FindGlyph('e')->frame, 4u);
    EXPECT_EQ(font->FindGlyph('a')->frame, 0u);
    // No frame holds them: they are missing, and that is said once.
    EXPECT_EQ(font->FindGlyph('f'), nullptr);
    EXPECT_EQ(font->FindGlyph('g'), nullptr);
    EXPECT_EQ(CountErrors(u"Font 'data\\fonts\\frames.fnt' has more glyphs than its material has frames"), 1u);
    // Running out of frames doesn't count as a broken file, so the version stays set.
    EXPECT_EQ(font->GetVersion(), 301u);
}

TEST_F(GUIFontTest, NamesShareFontsByFile) {
    FontWriter writer(203);
    writer.glyphs = {Glyph('a')};
    const std::string path = Install("shared.fnt", writer.Write());
    CorvaneEngine::GUIFontManager& fonts = *gui_->GetFontManager();
    GUIFont* first = fonts.LoadFont(false, "title", path, descriptor_);
    GUIFont* second = fonts.LoadFont(false, "console", path, descriptor_);
    EXPECT_EQ(first, second);
    // A name in use can't be moved to a different file. The call gives null and adds nothing to
    // the fonts by file.
    EXPECT_EQ(fonts.LoadFont(false, "title", "data\\fonts\\other.fnt", descriptor_), nullptr);
    EXPECT_EQ(fonts.GetFontsByFile().size(), 1u);
    EXPECT_EQ(fonts.GetFont(""), nullptr);
    EXPECT_EQ(fonts.GetFont("nothing"), nullptr);

    fonts.UnloadFont("title");
    // The second unload finds no such name and must not take away the use that the other name
    // still has. The font goes when its last name is unloaded.
    fonts.UnloadFont("title");
    EXPECT_EQ(fonts.GetFont("console"), first);
    EXPECT_EQ(fonts.GetFontsByFile().size(), 1u);
    fonts.UnloadFont("console");
    EXPECT_TRUE(fonts.GetFontsByFile().empty());
    EXPECT_TRUE(fonts.GetFontsByName().empty());
}

TEST_F(GUIFontTest, GlyphQuadsLandOnWholePixels) {
    FontWriter writer(301);
    writer.glyphs = {Glyph('a')};
    GUIFont* font = Load("quads.fnt", writer.Write());
    CorvaneEngine::Model* page = font->CreateGlyphBatch(2, 0);
    ASSERT_NE(page, nullptr);
    CorvaneEngine::VertexBuffer& vertices = *page->GetVertexBuffer();
    // Each glyph takes four vertices, so a batch for two has eight.
    ASSERT_EQ(vertices.GetVertexCount(), 8u);
    const GUIGlyph& glyph = *font->FindGlyph('a');
    // Corners are summed first and then cut toward zero: x -0.7 becomes 0, and the right edge -0.7
    // + 10.9 = 10.2 becomes 10. Cutting position and size separately would give the same edge here
    // but 15 instead of 16 for 10.9 + 5.5.
    GUIFont::WriteGlyphQuad(vertices, glyph, *page, 0, -0.7f, 10.9f, 10.9f, 5.5f, {1, 0, 0, 1});
    GUIFont::WriteGlyphQuad(vertices, glyph, *page, 1, 10.9f, -0.7f, 2.0f, 2.0f, {1, 1, 1, 1});
    const CorvaneEngine::ColoredVertex* quad = vertices.ColoredVertices();
    EXPECT_EQ(quad[0].x, 0.0f);
    EXPECT_EQ(quad[0].y, 16.0f);  // 10.9 + 5.5
    EXPECT_EQ(quad[1].y, 10.0f);
    EXPECT_EQ(quad[2].x, 10.0f);  // -0.7 + 10.9
    EXPECT_FLOAT_EQ(quad[2].u, 0.375f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.5625f);
    EXPECT_EQ(quad[0].nz, 1.0f);
    EXPECT_EQ(quad[4].x, 10.0f);
    EXPECT_EQ(quad[5].y, 0.0f);
    EXPECT_EQ(quad[0].color, vertices.FloatsToColor(1, 0, 0, 1));
    // The second quad starts at vertex 4 and index 6. Its two triangles share the edge between
    // vertices 5 and 6.
    const uint32_t secondQuad[6] = {4, 5, 6, 6, 5, 7};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(page->GetIndexBuffer()->GetIndex(6 + i), secondQuad[i]);
    // The bounds grow with the quads written: the second one ends at 10.9 + 2.0 = 12.9, cut to 12,
    // past the first one's 10.
    EXPECT_FLOAT_EQ(page->bounds.localMax.x, 12.0f);
}

}  // namespace
