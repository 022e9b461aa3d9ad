// Arbitrary bytes as a wallpaper configuration: every size-class element that reads is
// composed over a small picture with any position, scale and colour, and the picture keeps
// its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Error.h"
#include "game/shell/CustomWallpaper.h"
#include "game/shell/WallpaperTextItem.h"
#include "tools/XMLParser.h"

namespace {

void Compose(GameTools::XMLNode<char>& element) {
    TheGame::WallpaperTextItem item(u"picture.bmp", nullptr, element, nullptr);
    item.background.Create(50, 40, 24);
    item.background.Fill(0.0f, 0.0f, 0.0f, 1.0f);
    // The layer is wider than the 50-pixel background, so composing has to cope with a layer that
    // does not fit.
    item.textLayer.Create(64, 32, 32);
    std::memset(item.textLayer.GetPixels(), 0, item.textLayer.RowBytes() * item.textLayer.GetHeight());
    // Fills rows 3 to 19 and columns 5 to 44 at four bytes a pixel, inside the 64 × 32 layer. The
    // rest stays zero, so the composer meets both empty and partly opaque pixels.
    for (uint32_t row = 3; row < 20; ++row) std::memset(item.textLayer.Row(row) + 5 * 4, 0xC0, 40 * 4);
    TheGame::CustomWallpaper::ComposeTextLayer(item);
    if (item.background.GetWidth() != 50 || item.background.GetHeight() != 40) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        root = GameTools::XMLParser().ParseMemory(reinterpret_cast<const char*>(data), size, u"wallpaper_config_1.xml");
    } catch (const CorvaneEngine::Error&) {
        return 0;
    }
    if (root == nullptr) return 0;
    for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
        // Looks for "id_0" to "id_3"; a missing size class is skipped.
        GameTools::XMLNode<char>* element = root->FindChild("id_" + std::to_string(sizeClass));
        if (element == nullptr) continue;
        // Caught for each element, so an error in one size class does not keep the later ones from
        // being composed.
        try {
            Compose(*element);
        } catch (const CorvaneEngine::Error&) {}
    }
    return 0;
}
