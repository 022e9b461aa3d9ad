#pragma once

#include "engine/core/Color.h"
#include "engine/core/EngineFwd.h"
#include "engine/gui/GUIGlyph.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CorvaneEngine {

// A bitmap font: a material whose texture holds the glyph images, and the glyph table,
// kerning and values read from a ".fnt" file (magic "CVFNT"). Made and deleted by the font
// manager. A file that cannot be read leaves a font with the glyphs read so far.
class GUIFont {
public:
    static constexpr uint32_t kCurrentVersion = 300;

    GUIFont(const ShaderDescriptor& descriptor, bool multiFrame, Camera* camera, std::string_view file);
    virtual ~GUIFont();
    GUIFont(const GUIFont&) = delete;
    GUIFont& operator=(const GUIFont&) = delete;

    // The code's glyph, or none (spaces never have one).
    const GUIGlyph* FindGlyph(uint16_t code) const;
    // The pair's kerning in font pixels, 0 for a pair not in the table.
    int32_t GetKerning(uint16_t first, uint16_t second) const;
    // The code's pen advance in font pixels, 0 without a glyph.
    int32_t GetGlyphAdvance(uint16_t code) const;

    // A new quad batch for count glyphs drawn from the texture frame.
    Model* CreateGlyphBatch(uint32_t count, uint32_t frame) const;
    // Writes slot's four vertices in the page, positions truncated toward zero; after the page's last slot the vertex
    // buffer is unlocked and the page's bounds are recomputed.
    static void WriteGlyphQuad(VertexBuffer& vertices, const GUIGlyph& glyph, Model& page, uint16_t slot, float x,
                               float y, float width, float height, const Color& color);

    Shader* GetShader() const { return shader_; }
    uint32_t GetVersion() const { return version_; }
    uint32_t GetGlyphCount() const { return glyphCount_; }
    const std::vector<std::pair<uint32_t, GUIGlyph>>& GetGlyphs() const { return glyphs_; }
    const std::map<std::pair<uint16_t, uint16_t>, int32_t>& GetKerningTable() const { return kerning_; }
    // The eight trailing values A to H of the newer layouts (0 otherwise).
    const uint32_t* GetTrailingValues() const { return trailing_; }
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(frameGlyphCounts.size()); }

    float size = 1.0f;
    // The width laid out for characters without a glyph.
    float space = 1.0f;
    float shiftRatio = 1.0f;
    float virtualScale = 1.0f;
    float lineSpacing = 1.2f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Scratch tables, one entry per texture frame, that a text label fills while it builds
    // its glyph pages.
    std::vector<uint32_t> frameGlyphCounts;
    std::vector<uint32_t> frameNextSlots;
    std::vector<Model*> framePages;

private:
    void BuildMaterial(const ShaderDescriptor& descriptor);
    void ReadFile(std::string_view file);
    void ReadGlyphs(FileBinary& file, std::string_view name, uint32_t version);
    void ReadGlyph(FileBinary& file, uint32_t version, uint32_t index, std::string_view name);
    void ReadTextKerning(FileBinary& file, std::string_view name);
    void ReadCodeKerning(FileBinary& file, std::string_view name);
    void SortGlyphs();
    void SizeFrameTables();

    Camera* camera_ = nullptr;
    Shader* shader_ = nullptr;
    bool multiFrame_ = false;
    bool loggedMissingFrame_ = false;
    uint32_t glyphCount_ = 0;
    std::vector<std::pair<uint32_t, GUIGlyph>> glyphs_;
    std::map<std::pair<uint16_t, uint16_t>, int32_t> kerning_;
    uint32_t trailing_[8] = {};
    uint32_t version_ = 0;
};

}  // namespace CorvaneEngine
