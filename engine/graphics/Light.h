#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

#include <cstdint>

namespace CorvaneEngine {

// One device light. Made by the render system's factory; its settings reach the device at
// the light manager's next Apply.
class Light {
public:
    enum Type : uint32_t { kDirectional = 0, kSpot = 1, kPoint = 2 };

    explicit Light(uint32_t index) : index(index) {}
    virtual ~Light() = default;
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // Sends the light to the device.
    virtual void Refresh() {}

    uint32_t index;
    bool enabled = true;
    uint32_t type = kPoint;
    Vector3 position;
    Vector3 direction{0, 0, -1};
    float range = 1.8446743e19f;  // the square root of the largest float
    Color ambient{1, 1, 1, 1};
    Color diffuse{1, 1, 1, 1};
    Color specular{1, 1, 1, 1};
    float attenuation[3] = {1, 0, 0};  // constant, linear, quadratic
    float innerConeAngle = 0;          // radians
    float outerConeAngle = 0;
};

}  // namespace CorvaneEngine
