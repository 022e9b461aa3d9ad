/*
 * Reads the jigsaw's settings out of two parsed XML trees into plain fields. Numbers come from
 * attributes of child elements, colours from attributes of the layout's root.
 */
#include "game/shell/ExtrasPuzzleConfig.h"

#include <array>
#include <cstdlib>

#include "tools/NumberLists.h"

namespace TheGame {

namespace {

// A missing element and a missing attribute both give null, so callers need only one test.
const char* ChildAttribute(GameTools::XMLNode<char>& root, const char* element, const char* attribute) {
    GameTools::XMLNode<char>* child = root.FindChild(element);
    return child != nullptr ? child->GetAttribute(attribute) : nullptr;
}

void ReadUnsigned(GameTools::XMLNode<char>& root, const char* element, const char* attribute, uint32_t& out) {
    if (const char* value = ChildAttribute(root, element, attribute)) {
        // Text that does not start with a number gives 0 and replaces the default; "12px" gives
        // 12.
        out = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    }
}

CorvaneEngine::Color ReadColor(const char* text, const CorvaneEngine::Color& fallback) {
    std::array<float, 4> values{fallback.r, fallback.g, fallback.b, fallback.a};
    if (text != nullptr) GameTools::ParseFloatList(text, values);
    return {values[0], values[1], values[2], values[3]};
}

}  // namespace

void ExtrasPuzzleConfig::ReadConfig(GameTools::XMLNode<char>& root) {
    ReadUnsigned(root, "panel", "size", slotCount);
    ReadUnsigned(root, "neighbors", "order", neighboursOrder);
    ReadUnsigned(root, "pieces_for_item", "value", piecesPerItem);
    if (const char* value = ChildAttribute(root, "radius", "value")) snapRadius = std::strtof(value, nullptr);
}

void ExtrasPuzzleConfig::ReadLayout(GameTools::XMLNode<char>& root) {
    backgroundColor = ReadColor(root.GetAttribute("background_color"), {0.0f, 0.0f, 0.0f, 0.0f});
    // Must follow the background colour, which is its fallback.
    smoothColor = ReadColor(root.GetAttribute("smooth_color"), backgroundColor);
    pieceCount = static_cast<uint32_t>(root.GetChildCount());
}

}  // namespace TheGame
