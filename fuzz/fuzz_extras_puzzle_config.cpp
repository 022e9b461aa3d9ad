// Arbitrary bytes as the jigsaw's "config.xml" and as its layout file: reading keeps every
// default it is not given, the smooth colour falls back to the background colour, and the
// piece count is the root's child count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/Error.h"
#include "game/shell/ExtrasPuzzleConfig.h"
#include "tools/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        root = GameTools::XMLParser().ParseMemory(reinterpret_cast<const char*>(data), size, u"config.xml");
    } catch (const CorvaneEngine::Error&) {
        return 0;
    }
    if (root == nullptr) return 0;
    TheGame::ExtrasPuzzleConfig config;
    config.ReadConfig(*root);
    if (root->FindChild("pieces_for_item") == nullptr && config.piecesPerItem != 1) std::abort();
    config.ReadLayout(*root);
    if (config.pieceCount != root->GetChildCount()) std::abort();
    if (!root->HasAttribute("smooth_color")) {
        const auto& a = config.backgroundColor;
        const auto& b = config.smoothColor;
        const auto same = [](float x, float y) { return x == y || (x != x && y != y); };
        if (!same(a.r, b.r) || !same(a.g, b.g) || !same(a.b, b.b) || !same(a.a, b.a)) std::abort();
    }
    return 0;
}
