/*
 * Loads a bitmap font's glyphs and kerning from a binary file and builds the quad batches that
 * draw them. The material is made before the file is read, because a glyph's frame number depends
 * on the material's frame count. A file error is logged and loading stops there, but the glyphs
 * read so far are still sorted, as the binary search in FindGlyph needs. For drawing,
 * CreateGlyphBatch makes a page with its indices, depth and normals filled in, and WriteGlyphQuad
 * then adds position, texture cell and colour slot by slot.
 */
#include "engine/gui/GUIFont.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Windows1252.h"
#include "engine/graphics/GraphicsFiles.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {
namespace {

constexpr char kMagic[5] = {'C', 'V', 'F', 'N', 'T'};
constexpr uint32_t kSpaceCode = 32;
constexpr uint32_t kGlyphBatchFlags = 0x200C29;

// Both versions share one glyph record layout and differ in how they store kerning keys: as short
// strings in 300, as pairs of numeric codes in 301.
bool HasKerning(uint32_t version) { return version == 300 || version == 301; }
bool IsDeprecated(uint32_t version) { return version == 202 || version == 203; }

// Bytes per glyph record, which must match what ReadGlyph consumes: a 2-byte code and five 4-byte
// floats make 22, version 202 adds a 1-byte flag for 23, and the kerning versions add four 4-byte
// values for 38.
uint32_t RecordSize(uint32_t version) {
    if (version == 202) return 23;
    return HasKerning(version) ? 38 : 22;
}

template <typename T>
T ReadValue(FileBinary& file) {
    T value{};
    file.Read(&value, sizeof(T), 1);
    return value;
}

std::u16string FormatError(std::string_view file) { return u"Incorrect '" + ToWideString(file) + u"' file format"; }

// A count of elements of at least elementSize bytes each that the rest of the file cannot
// hold is a broken file, not a request to read that much.
void CheckCount(FileBinary& file, uint32_t count, uint32_t elementSize, std::string_view name) {
    const uint32_t left = file.GetSize() - file.GetPosition();
    // Dividing avoids the overflow that count * elementSize could hit. With 10 bytes left and
    // 4-byte elements, 10 / 4 = 2, so a count of 3 is refused.
    if (count > left / elementSize) throw FileError(FormatError(name));
}

// Kerning is looked up by UTF-16 unit, while text keys hold Windows-1252 bytes: byte 0x80, for
// example, becomes 0x20AC. The cast to unsigned char keeps bytes above 127 from turning negative.
uint16_t KeyCharacter(char byte) {
    char16_t unit = 0;
    DecodeWindows1252(static_cast<unsigned char>(byte), unit);
    return static_cast<uint16_t>(unit);
}

// Truncation toward zero, as the glyph quads are placed on whole pixels.
float Whole(float value) { return static_cast<float>(static_cast<int32_t>(value)); }

}  // namespace

// Whether the font has several frames is read from its material, whatever the caller says.
GUIFont::GUIFont(const ShaderDescriptor& descriptor, bool, Camera* camera, std::string_view file) : camera_(camera) {
    BuildMaterial(descriptor);
    ReadFile(file);
    color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    SizeFrameTables();
}

GUIFont::~GUIFont() {
    if (ShaderManager* shaders = ShaderManager::Instance()) shaders->DeleteShader(shader_);
}

// A font's textures are decoded when a page first draws from them (each frame's of a
// multi-frame font), so fonts that a run never shows cost no picture decoding at start.
void GUIFont::BuildMaterial(const ShaderDescriptor& descriptor) {
    ShaderManager* shaders = ShaderManager::Instance();
    if (shaders == nullptr) return;
    shader_ = shaders->CreateShader(ShaderManager::kNoLifetime, descriptor, ShaderManager::kListed, false, false);
    multiFrame_ = shader_ != nullptr && !shader_->stages.empty() && shader_->stages[0].frameCount > 1;
}

void GUIFont::SizeFrameTables() {
    // There is at least one entry, even without a material, and the three tables keep the same
    // length, so one frame number indexes them all.
    uint32_t frames = 1;
    if (shader_ != nullptr && !shader_->stages.empty()) frames = std::max<uint32_t>(1, shader_->stages[0].frameCount);
    frameGlyphCounts.assign(frames, 0);
    frameNextSlots.assign(frames, 0);
    framePages.assign(frames, nullptr);
}

void GUIFont::ReadFile(std::string_view name) {
    try {
        std::unique_ptr<FileBinary> file = OpenGraphicsFile(name);
        const uint32_t size = ReadValue<uint32_t>(*file);
        char magic[5] = {};
        file->Read(magic, 1, 5);
        const uint32_t version = ReadValue<uint32_t>(*file);
        // The file begins with its own total size, so a cut or extended file is refused before any
        // glyph is read.
        if (!std::equal(magic, magic + 5, kMagic) || size != file->GetSize()) throw FileError(FormatError(name));
        // Old versions are still loaded; the log entry is the only difference here.
        if (IsDeprecated(version)) {
            LogError(u"Deprecated '" + ToWideString(name) + u"' format version, current is " +
                     ToWideString(IntToString(kCurrentVersion)));
        }
        ReadGlyphs(*file, name, version);
        if (version == 300) ReadTextKerning(*file, name);
        if (version == 301) ReadCodeKerning(*file, name);
        if (HasKerning(version)) {
            for (uint32_t& value : trailing_) value = ReadValue<uint32_t>(*file);
        }
        // Set last, so the version stays 0 when reading failed part way.
        version_ = version;
    } catch (const FileError& error) {
        LogError(error.GetMessage());
    }
    // Lookups search the sorted table, so a broken file keeps its readable glyphs findable.
    SortGlyphs();
}

void GUIFont::ReadGlyphs(FileBinary& file, std::string_view name, uint32_t version) {
    glyphCount_ = ReadValue<uint32_t>(file);
    const uint32_t left = file.GetSize() - file.GetPosition();
    // The reservation is capped by the number of records the rest of the file can hold, so a
    // broken count cannot ask for huge memory. glyphCount_ keeps the file's own count and can
    // exceed the table's size, as ReadGlyph drops some records.
    glyphs_.reserve(std::min(glyphCount_, left / RecordSize(version)));
    for (uint32_t i = 0; i < glyphCount_; ++i) ReadGlyph(file, version, i, name);
}

void GUIFont::ReadGlyph(FileBinary& file, uint32_t version, uint32_t index, std::string_view name) {
    GUIGlyph glyph;
    const uint16_t code = ReadValue<uint16_t>(file);
    float cell[5] = {};
    file.Read(cell, 4, 5);
    glyph.u = cell[0];
    glyph.v = cell[1];
    glyph.du = cell[2];
    glyph.dv = cell[3];
    glyph.widthRatio = cell[4];
    if (HasKerning(version)) {
        glyph.xOffset = ReadValue<float>(file);
        glyph.keptValue1 = ReadValue<uint32_t>(file);
        glyph.keptValue2 = ReadValue<uint32_t>(file);
        glyph.advance = ReadValue<int32_t>(file);
    }
    if (version == 202) glyph.flag = ReadValue<uint8_t>(file) != 0 ? 1 : 0;
    // Records may be dropped only from here on, once their fields are read; leaving earlier would
    // start the next record in the middle of this one.
    if (code == kSpaceCode) return;
    if (multiFrame_) {
        // A record past the material's frames has no picture to show: it counts as missing.
        if (index >= shader_->stages[0].frameCount) {
            if (!loggedMissingFrame_) {
                LogError(u"Font '" + ToWideString(name) + u"' has more glyphs than its material has frames");
            }
            loggedMissingFrame_ = true;
            return;
        }
        // The frame is the record's place in the file, not in the table: if record 3 is a space
        // and is dropped, record 4 still takes frame 4.
        glyph.frame = index;
    }
    glyphs_.emplace_back(code, glyph);
}

void GUIFont::ReadTextKerning(FileBinary& file, std::string_view name) {
    const uint32_t keyCount = ReadValue<uint32_t>(file);
    CheckCount(file, keyCount, 1, name);
    std::vector<std::string> keys;
    file.ReadShortStrings(keys, keyCount);
    const uint32_t valueCount = ReadValue<uint32_t>(file);
    CheckCount(file, valueCount, 4, name);
    for (uint32_t i = 0; i < valueCount; ++i) {
        // Read even when no key matches, so that the file position stays right for the trailing
        // values that follow. A pair that occurs twice keeps its later value.
        const int32_t value = ReadValue<int32_t>(file);
        // A key too short to name a pair is skipped; the next key still takes the next value.
        if (i >= keys.size() || keys[i].size() < 2) continue;
        kerning_[{KeyCharacter(keys[i][0]), KeyCharacter(keys[i][1])}] = value;
    }
}

void GUIFont::ReadCodeKerning(FileBinary& file, std::string_view name) {
    const uint32_t wordCount = ReadValue<uint32_t>(file);
    CheckCount(file, wordCount, 4, name);
    std::vector<uint32_t> words(wordCount);
    if (wordCount > 0) file.Read(words.data(), 4, wordCount);
    const uint32_t valueCount = ReadValue<uint32_t>(file);
    CheckCount(file, valueCount, 4, name);
    for (uint32_t i = 0; i < valueCount; ++i) {
        const int32_t value = ReadValue<int32_t>(file);
        // Value i belongs to words 2i and 2i + 1. With 5 words, value 2 would need word 5 and is
        // skipped. The 64-bit sum cannot wrap for a large i.
        if (2 * static_cast<uint64_t>(i) + 1 >= words.size()) continue;
        kerning_[{static_cast<uint16_t>(words[2 * i]), static_cast<uint16_t>(words[2 * i + 1])}] = value;
    }
}

void GUIFont::SortGlyphs() {
    // Records with equal codes keep their file order, so FindGlyph returns the first of them.
    std::stable_sort(glyphs_.begin(), glyphs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

const GUIGlyph* GUIFont::FindGlyph(uint16_t code) const {
    const auto found = std::lower_bound(glyphs_.begin(), glyphs_.end(), static_cast<uint32_t>(code),
                                        [](const auto& entry, uint32_t key) { return entry.first < key; });
    // The search gives the first entry not below the code, which may be a different one: among 65
    // and 67, a search for 66 lands on 67 and must yield none.
    if (found == glyphs_.end() || found->first != code) return nullptr;
    return &found->second;
}

int32_t GUIFont::GetKerning(uint16_t first, uint16_t second) const {
    // The order of the pair matters: the kerning of A then V is a separate entry from V then A.
    const auto found = kerning_.find({first, second});
    return found == kerning_.end() ? 0 : found->second;
}

int32_t GUIFont::GetGlyphAdvance(uint16_t code) const {
    const GUIGlyph* glyph = FindGlyph(code);
    return glyph == nullptr ? 0 : glyph->advance;
}

Model* GUIFont::CreateGlyphBatch(uint32_t count, uint32_t frame) const {
    ModelManager* models = ModelManager::Instance();
    if (models == nullptr) return nullptr;
    Model* page = models->CreateModel(kGlyphBatchFlags, 4 * count, 6 * count, shader_, camera_, false, false);
    Shader* material = page->GetMaterial();
    if (material != nullptr && !material->GetStageStates().empty() && material->GetStageStates()[0].animation) {
        AnimationControl& animation = *material->GetStageStates()[0].animation;
        // Pins the page to one texture frame: playback stops, and the time and both frame fields
        // are set before UpdateAnimation takes them up. Glyphs from different frames therefore
        // need separate pages.
        animation.playing = false;
        animation.time = static_cast<float>(frame);
        animation.frameA = frame;
        animation.frameB = frame;
        material->UpdateAnimation();
    }
    if (IndexBuffer* indices = page->GetIndexBuffer()) {
        std::vector<uint32_t> order(6 * static_cast<size_t>(count));
        const uint32_t corners[6] = {0, 1, 2, 2, 1, 3};
        // A glyph takes four vertices and two triangles that share the edge between corners 1 and
        // 2. Indices 6 to 11, for the second glyph, become 4, 5, 6, 6, 5, 7.
        for (size_t i = 0; i < order.size(); ++i) order[i] = 4 * static_cast<uint32_t>(i / 6) + corners[i % 6];
        indices->SetData(static_cast<uint32_t>(order.size()), order.data());
    }
    if (VertexBuffer* vertices = page->GetVertexBuffer(); vertices != nullptr && vertices->IsColoured()) {
        ColoredVertex* all = reinterpret_cast<ColoredVertex*>(vertices->Lock(0, vertices->GetVertexCount()));
        // Depth and normal are the same for the whole page and are written once here, because
        // WriteGlyphQuad leaves them alone.
        for (uint32_t i = 0; i < vertices->GetVertexCount(); ++i) {
            all[i].z = 0.0f;
            all[i].nx = 0.0f;
            all[i].ny = 0.0f;
            all[i].nz = 1.0f;
        }
        vertices->Unlock();
    }
    return page;
}

void GUIFont::WriteGlyphQuad(VertexBuffer& vertices, const GUIGlyph& glyph, Model& page, uint16_t slot, float x,
                             float y, float width, float height, const Color& color) {
    const uint32_t first = 4 * static_cast<uint32_t>(slot);
    // A slot beyond the page, or a buffer without coloured vertices, is left unwritten; the cast
    // below relies on the ColoredVertex layout.
    if (!vertices.IsColoured() || first + 4 > vertices.GetVertexCount()) return;
    const uint32_t packed = vertices.FloatsToColor(color.r, color.g, color.b, color.a);
    auto* quad = reinterpret_cast<ColoredVertex*>(vertices.Lock(first, 4));
    // The corner order must match the index pattern in CreateGlyphBatch: left then right, with the
    // y + height corner first on each side.
    const float corners[4][4] = {{x, y + height, glyph.u, glyph.v + glyph.dv},
                                 {x, y, glyph.u, glyph.v},
                                 {x + width, y + height, glyph.u + glyph.du, glyph.v + glyph.dv},
                                 {x + width, y, glyph.u + glyph.du, glyph.v}};
    for (int i = 0; i < 4; ++i) {
        // The edges are truncated separately, so the drawn width can differ from the one given: x
        // 10.7 with width 5.5 runs from 10 to 16.
        quad[i].x = Whole(corners[i][0]);
        quad[i].y = Whole(corners[i][1]);
        quad[i].u = corners[i][2];
        quad[i].v = corners[i][3];
        quad[i].color = packed;
    }
    vertices.Unlock();
    // Bounds are computed once per page, on its last slot: with 3 glyphs, slot 2 gives 8 + 4 = 12
    // vertices. That slot must be written last, or the bounds will miss quads written after it.
    if (first + 4 != vertices.GetVertexCount()) return;
    page.ComputeBoundingBox(page.bounds);
    page.bounds.placement = page.worldMatrix;
    page.bounds.Update(true);
}

}  // namespace CorvaneEngine
