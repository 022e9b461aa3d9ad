#pragma once

#include <vector>

#include "particles/files/CArchive.h"

namespace EmberParticles {

struct CEmberColorKey {
    float time = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// A colour gradient, interpolated linearly; a repeat count above 1 runs it that many
// times over the input range. A gradient without keys gives opaque white.
class CEmberColorCurve {
public:
    void GetColor(float t, float* r, float* g, float* b, float* a) const;

    // Keys of five floats (time, r, g, b, a), the repeat count and the random flag (int32
    // each). `count` is the key count already read and checked by the caller.
    void Read(Engine::CArchive& archive, int count);

    int GetKeyCount() const { return static_cast<int>(keys_.size()); }
    const CEmberColorKey& GetKey(int index) const { return keys_[static_cast<size_t>(index)]; }
    int GetRepeat() const { return repeat_; }
    bool IsRandom() const { return random_; }

    void AddKey(const CEmberColorKey& key) { keys_.push_back(key); }
    void SetRepeat(int repeat) { repeat_ = repeat; }
    void SetRandom(bool random) { random_ = random; }

private:
    static void Put(const CEmberColorKey& key, float* r, float* g, float* b, float* a);

    std::vector<CEmberColorKey> keys_;
    int repeat_ = 1;
    bool random_ = false;
};

}  // namespace EmberParticles
