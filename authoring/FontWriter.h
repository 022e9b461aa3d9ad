#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Authoring {

// One glyph record of a ".fnt" font file; the fields a version does not store are left out.
struct FontGlyphRecord {
    uint16_t code = 0;
    float u = 0.0f;
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    float widthRatio = 1.0f;
    float xOffset = 0.0f;
    uint32_t keptValue1 = 0;
    uint32_t keptValue2 = 0;
    int32_t advance = 0;
    uint8_t flag = 1;
};

// A version 300 kerning entry: the key's first two bytes name the pair.
struct FontTextKerning {
    std::string key;
    int32_t value = 0;
};

// A version 301 kerning entry, keyed by character codes.
struct FontCodeKerning {
    uint16_t first = 0;
    uint16_t second = 0;
    int32_t value = 0;
};

// Writes the bytes of a ".fnt" font file (magic "CVFNT") of any version: the glyph records
// in the version's layout and, for 300 and 301, the kerning table and the trailing block.
class FontWriter {
public:
    explicit FontWriter(uint32_t version) : version_(version) {}

    std::vector<FontGlyphRecord> glyphs;
    std::vector<FontTextKerning> textKerning;
    std::vector<FontCodeKerning> codeKerning;
    std::array<uint32_t, 8> trailing{};

    std::string Write() const;

private:
    uint32_t version_;
};

}  // namespace Authoring
