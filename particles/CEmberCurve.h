#pragma once

#include <vector>

#include "particles/files/CArchive.h"

namespace EmberParticles {

// One key of a curve: time, value and five fields the file carries that are copied with
// the key but never evaluated.
struct CEmberCurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float extra[5] = {};
};

// A keyed float curve, straight lines or smoothstep between keys, clamped to the end
// values outside them. Up to three keys live inside the curve. A curve without keys
// gives 0.
class CEmberCurve {
public:
    static constexpr int kInlineKeys = 3;

    CEmberCurve() = default;
    CEmberCurve(const CEmberCurve& other) { Assign(other); }
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): Assign leaves a curve given itself as it is.
    CEmberCurve& operator=(const CEmberCurve& other) {
        Assign(other);
        return *this;
    }

    float GetValue(float t) const;
    void Assign(const CEmberCurve& other);

    // Key count (int32), keys (time, value, then key fields 3, 4, 6, 5, 7) and the smooth
    // flag (int32). Keys are read one by one: a count beyond the data ends in a short read.
    // `count` is the key count already read and checked by the caller.
    void Read(Engine::CArchive& archive, int count);

    int GetKeyCount() const { return count_; }
    const CEmberCurveKey& GetKey(int index) const { return Keys()[index]; }
    bool IsSmooth() const { return smooth_; }

    void SetSmooth(bool smooth) { smooth_ = smooth; }
    void Clear();
    void AddKey(const CEmberCurveKey& key);
    void AddKey(float time, float value);
    // Multiplies every key value (the file reader's conversion of old shape widths).
    void ScaleValues(float factor);

private:
    const CEmberCurveKey* Keys() const { return count_ <= kInlineKeys ? inline_ : heap_.data(); }

    int count_ = 0;
    bool smooth_ = false;
    CEmberCurveKey inline_[kInlineKeys];
    std::vector<CEmberCurveKey> heap_;
};

}  // namespace EmberParticles
