#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "tools/XMLNode.h"

namespace TheGame {

// The jigsaw's settings: from "config.xml" the panel's slot count, the neighbours order,
// the snap radius and the pieces per item; from the layout file the picture's background
// and smooth colours and the piece count (one per child of the root).
struct ExtrasPuzzleConfig {
    uint32_t slotCount = 0;
    uint32_t neighboursOrder = 0;
    float snapRadius = 0.0f;
    uint32_t piecesPerItem = 1;
    CorvaneEngine::Color backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    CorvaneEngine::Color smoothColor{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t pieceCount = 0;

    // Missing elements and attributes keep their defaults.
    void ReadConfig(GameTools::XMLNode<char>& root);
    // Without "smooth_color" the smooth colour is the background colour.
    void ReadLayout(GameTools::XMLNode<char>& root);
};

}  // namespace TheGame
