// Label text over arbitrary bytes: the first four bytes give the label's width and height
// and its layout switches (multi-line, auto-fit, hard line break, no-break letters, alignment);
// the rest, read as UTF-16 units, is the text with its mark-up. The label is laid out in two
// small fonts, one of each record layout, then once more at another rule scale.
#include "authoring/FontWriter.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"

#include <string>

namespace {

constexpr size_t kHeaderSize = 4;
constexpr uint32_t kAlignments[4] = {CorvaneEngine::GUITextLabel::kCentreX, CorvaneEngine::GUITextLabel::kCentreY,
                                     CorvaneEngine::GUITextLabel::kRight, CorvaneEngine::GUITextLabel::kTop};

// Letters a to z, digits and a few marks; the newer layout kerns a pair and advances by 5.
std::string FontBytes(uint32_t version) {
    Authoring::FontWriter writer(version);
    const std::string codes = "abcdefghijklmnopqrstuvwxyz0123456789.,!?{}()";
    for (char c : codes) {
        Authoring::FontGlyphRecord glyph;
        glyph.code = static_cast<uint8_t>(c);
        glyph.widthRatio = 0.5f;
        glyph.advance = 5;
        glyph.xOffset = 0.5f;
        writer.glyphs.push_back(glyph);
    }
    writer.codeKerning = {{'a', 'v', -2}, {'{', 'r', 3}};
    return writer.Write();
}

void LoadFont(const FuzzFolder& folder, const std::string& name, uint32_t version, float size) {
    const std::string bytes = FontBytes(version);
    const std::u16string path =
        folder.Write(name + ".fnt", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    CorvaneEngine::GUIFontManager* fonts = CorvaneEngine::GUIManager::Instance()->GetFontManager();
    CorvaneEngine::GUIFont* font =
        fonts->LoadFont(false, name, CorvaneEngine::ToNarrowString(path), CorvaneEngine::ShaderDescriptor());
    font->size = size;
    font->space = 0.4f;
}

void Prepare(const FuzzFolder& folder) {
    if (CorvaneEngine::ShaderManager::Instance() != nullptr) return;
    CorvaneEngine::ShaderManager::Instance(new CorvaneEngine::ShaderManager);
    CorvaneEngine::GUIManager::Instance(new CorvaneEngine::GUIManager);
    LoadFont(folder, "newer", 301, 12.0f);
    LoadFont(folder, "older", 203, 7.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFolder folder;
    Prepare(folder);
    if (size < kHeaderSize) return 0;
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    const float width = static_cast<float>(data[0]) / 2.0f;
    const float height = static_cast<float>(data[1]) / 2.0f;
    const uint8_t switches = data[2];
    gui.SetHardLineBreak((switches & 4) != 0);
    gui.SetNoBreakLetters((switches & 8) != 0 ? u"!.a" : u"");
    CorvaneEngine::GUITextLabel* label = gui.CreateTextLabel({0, 0}, {width, height}, nullptr, nullptr, nullptr);
    label->SetFont((switches & 0x80) != 0 ? "older" : "newer", label->GetBaseRule());
    label->SetMultiLine((switches & 1) != 0);
    label->SetAutoFit((switches & 2) != 0);
    uint32_t alignment = 0;
    for (int bit = 0; bit < 3; ++bit) {
        if ((switches & (0x10 << bit)) != 0) alignment |= kAlignments[bit];
    }
    if ((data[3] & 1) != 0) alignment |= kAlignments[3];
    label->SetAlignment(alignment);
    label->SetFontSize(static_cast<float>(data[3] >> 1));
    std::u16string text;
    for (size_t i = kHeaderSize; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    label->SetText(text);
    label->Refresh();
    label->SetRuleScale(label->GetBaseRule(), 0.5f);
    label->Refresh();
    gui.DeleteTextLabel(label);
    return 0;
}
