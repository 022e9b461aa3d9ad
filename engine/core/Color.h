#pragma once

namespace CorvaneEngine {

// A colour of four components from 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

}  // namespace CorvaneEngine
