#pragma once

#include <cstdint>
#include <string>

#include "tools/ControlSounds.h"

namespace CorvaneEngine {
class Model;
class ShaderDescriptor;
}  // namespace CorvaneEngine

namespace GameTools {

class TexturePack;

// What the sprite reader gathers from a sprite's XML element before the sprite is made.
// The pointers are borrowed from the resource registry.
struct SpriteDescription {
    // The kind of GUI control, by the element's "type".
    enum ControlKind : int32_t {
        kWindow = 0,
        kButton = 1,
        kCheckBox = 2,
        kSlider = 3,
        kScrollArea = 4,
        kTextLabel = 5,
        kEditBox = 6,
    };

    int32_t controlKind = kWindow;
    CorvaneEngine::Model* model = nullptr;
    CorvaneEngine::ShaderDescriptor* material = nullptr;
    TexturePack* texturePack = nullptr;
    std::string textureName;
    std::string videoFile;
    std::string videoAlphaFile;
    bool videoAlphaCompressed = false;
    std::string alphaMaskFile;
    std::string soundName;
    std::string movementFile;
    uint8_t positionGiven = 0;
    float positionX = 0.0f;
    float positionY = 0.0f;
    uint8_t scaleGiven = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float uvScaleU = 1.0f;
    float uvScaleV = 1.0f;
    uint8_t flipVertical = 0;
    uint8_t flipHorizontal = 0;
    uint8_t disableBlending = 0;
    uint8_t disableFiltering = 0;
    // Engine blend factor codes: 4 source alpha, 5 one minus source alpha.
    int32_t sourceBlend = 4;
    int32_t destinationBlend = 5;
    ControlSounds controlSounds;
    int32_t uvRotation = 0;
    std::string name;
};

}  // namespace GameTools
