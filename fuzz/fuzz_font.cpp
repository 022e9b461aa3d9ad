// Font files over arbitrary bytes: read as a single-frame font and as a four-frame font, then
// every stored glyph, its advance and a few kerning pairs are looked up.
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"

namespace {

// One frame-sequence stage of four frames, which the entry point passes to its second load
// together with the true flag.
CorvaneEngine::ShaderDescriptor FourFrames() {
    CorvaneEngine::ShaderDescriptor descriptor;
    CorvaneEngine::ShaderStage stage;
    stage.kind = CorvaneEngine::ShaderStage::kFrameSequence;
    stage.frameCount = 4;
    stage.fileName = "fonts\\missing00";
    descriptor.stages.push_back(stage);
    return descriptor;
}

// The results are dropped, so a fault shows only as a crash inside a lookup, not as a wrong value.
void Exercise(const CorvaneEngine::GUIFont& font) {
    for (const auto& [code, glyph] : font.GetGlyphs()) {
        font.FindGlyph(static_cast<uint16_t>(code));
        font.GetGlyphAdvance(static_cast<uint16_t>(code));
        // The second character is fixed, giving one pair per stored glyph.
        font.GetKerning(static_cast<uint16_t>(code), 'A');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFolder folder;
    // The instance outlives the call, so only the first input creates it.
    if (CorvaneEngine::ShaderManager::Instance() == nullptr) {
        CorvaneEngine::ShaderManager::Instance(new CorvaneEngine::ShaderManager);
    }
    const std::string path = CorvaneEngine::ToNarrowString(folder.Write("font.fnt", data, size));
    // Local to the call, so each input starts with a new font manager.
    CorvaneEngine::GUIFontManager fonts(nullptr);
    if (auto* font = fonts.LoadFont(false, "plain", path, CorvaneEngine::ShaderDescriptor())) Exercise(*font);
    // Also runs when the load returned null; "frames" below is still loaded when the manager is
    // destroyed.
    fonts.UnloadFont("plain");
    if (auto* font = fonts.LoadFont(true, "frames", path, FourFrames())) Exercise(*font);
    return 0;
}
