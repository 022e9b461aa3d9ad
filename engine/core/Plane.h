#pragma once

namespace CorvaneEngine {

// The plane a·x + b·y + c·z + d = 0; (a, b, c) is its normal.
class Plane {
public:
    virtual ~Plane() = default;

    // Divides a, b, c and d by the normal's length, unless that length is below 0.0001.
    void Normalize();

    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

}  // namespace CorvaneEngine
