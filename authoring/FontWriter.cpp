/*
 * Builds a font file's bytes from the records the caller puts in the public vectors, with the
 * constructor's version deciding which glyph fields and which kerning table go out; data the
 * version has no place for is skipped without an error.
 */
#include "authoring/FontWriter.h"

#include "authoring/ByteWriter.h"

namespace Authoring {
namespace {

bool HasKerning(uint32_t version) { return version == 300 || version == 301; }

void WriteGlyph(ByteWriter& out, const FontGlyphRecord& glyph, uint32_t version) {
    out.U16(glyph.code);
    for (float value : {glyph.u, glyph.v, glyph.du, glyph.dv, glyph.widthRatio}) out.F32(value);
    if (HasKerning(version)) {
        out.F32(glyph.xOffset);
        out.U32(glyph.keptValue1);
        out.U32(glyph.keptValue2);
        out.U32(static_cast<uint32_t>(glyph.advance));
    }
    if (version == 202) out.U8(glyph.flag);
}

}  // namespace

std::string FontWriter::Write() const {
    ByteWriter out;
    out.BeginFile("CVFNT", version_);
    out.U32(static_cast<uint32_t>(glyphs.size()));
    for (const FontGlyphRecord& glyph : glyphs) WriteGlyph(out, glyph, version_);
    if (version_ == 300) {
        // Keys and values are separate lists, each with its own count, so they must be written in
        // the same order for entry n of one to match entry n of the other.
        out.U32(static_cast<uint32_t>(textKerning.size()));
        for (const FontTextKerning& entry : textKerning) out.ShortString(entry.key);
        out.U32(static_cast<uint32_t>(textKerning.size()));
        for (const FontTextKerning& entry : textKerning) out.U32(static_cast<uint32_t>(entry.value));
    }
    if (version_ == 301) {
        // The codes form one flat list counted per code: 3 pairs give a count of 6 and six codes,
        // then a count of 3 and three values.
        out.U32(static_cast<uint32_t>(2 * codeKerning.size()));
        for (const FontCodeKerning& entry : codeKerning) {
            out.U32(entry.first);
            out.U32(entry.second);
        }
        out.U32(static_cast<uint32_t>(codeKerning.size()));
        for (const FontCodeKerning& entry : codeKerning) out.U32(static_cast<uint32_t>(entry.value));
    }
    if (HasKerning(version_)) {
        for (uint32_t value : trailing) out.U32(value);
    }
    return out.TakeFile();
}

}  // namespace Authoring
