/*
 * Stores a float curve's keys and evaluates it at a given time. Up to kInlineKeys keys sit in the
 * inline array; the next one moves them all to the heap vector, and count_ alone decides which of
 * the two is current. GetValue searches forward, so keys must be added in ascending time order.
 */
#include "particles/CEmberCurve.h"

namespace EmberParticles {

namespace {

// The file stores the five extra key fields in the order 3, 4, 6, 5, 7.
constexpr int kFileExtraOrder[5] = {0, 1, 3, 2, 4};

}  // namespace

float CEmberCurve::GetValue(float t) const {
    if (count_ == 0) return 0.0f;
    const CEmberCurveKey* keys = Keys();
    if (t <= keys[0].time) return keys[0].value;
    if (t >= keys[count_ - 1].time) return keys[count_ - 1].value;
    // With ascending times the chosen segment satisfies keys[k].time < t <= keys[k + 1].time, so
    // the division below has a non-zero length even where two keys share a time.
    int k = 0;
    while (k < count_ - 2 && keys[k + 1].time < t) ++k;
    float u = (t - keys[k].time) / (keys[k + 1].time - keys[k].time);
    // Smoothstep eases both ends of the segment: u = 0.25 becomes 2.5 * 0.0625 = 0.15625.
    if (smooth_) u = (3.0f - 2.0f * u) * u * u;
    return keys[k].value + u * (keys[k + 1].value - keys[k].value);
}

void CEmberCurve::Assign(const CEmberCurve& other) {
    if (this == &other) return;
    Clear();
    smooth_ = other.smooth_;
    for (int i = 0; i < other.count_; ++i) AddKey(other.GetKey(i));
}

void CEmberCurve::Clear() {
    count_ = 0;
    heap_.clear();
}

void CEmberCurve::AddKey(const CEmberCurveKey& key) {
    if (count_ < kInlineKeys) {
        inline_[count_] = key;
    } else {
        if (count_ == kInlineKeys) heap_.assign(inline_, inline_ + kInlineKeys);
        heap_.push_back(key);
    }
    ++count_;
}

void CEmberCurve::AddKey(float time, float value) {
    CEmberCurveKey key;
    key.time = time;
    key.value = value;
    AddKey(key);
}

void CEmberCurve::ScaleValues(float factor) {
    CEmberCurveKey* keys = count_ <= kInlineKeys ? inline_ : heap_.data();
    for (int i = 0; i < count_; ++i) keys[i].value *= factor;
}

void CEmberCurve::Read(Engine::CArchive& archive, int count) {
    Clear();
    for (int i = 0; i < count; ++i) {
        CEmberCurveKey key;
        key.time = archive.ReadFloat();
        key.value = archive.ReadFloat();
        for (const int field : kFileExtraOrder) key.extra[field] = archive.ReadFloat();
        AddKey(key);
    }
    smooth_ = archive.ReadInt32() != 0;
}

}  // namespace EmberParticles
