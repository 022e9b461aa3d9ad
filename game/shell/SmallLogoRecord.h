#pragma once

#include <string>

namespace CorvaneEngine {
class Shader;
}

namespace TheGame {

// One small logo of the game registry: its material (owned by the registry) and the
// rectangle and link of its description file; both points stay at -10000 unless the
// description gives all three values.
struct SmallLogoRecord {
    static constexpr float kUnset = -10000.0f;

    CorvaneEngine::Shader* material = nullptr;
    float minX = kUnset;
    float minY = kUnset;
    float maxX = kUnset;
    float maxY = kUnset;
    std::string link;
};

}  // namespace TheGame
