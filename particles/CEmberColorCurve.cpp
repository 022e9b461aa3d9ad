/*
 * Evaluates a keyed colour gradient and loads one from an archive. GetColor settles the empty,
 * single-key and out-of-range cases first, so the interpolation at its end can count on two keys
 * to work between. The search walks forward and expects keys in ascending time order, as nothing
 * here sorts them.
 */
#include "particles/CEmberColorCurve.h"

#include <cmath>

namespace EmberParticles {

void CEmberColorCurve::Put(const CEmberColorKey& key, float* r, float* g, float* b, float* a) {
    *r = key.r;
    *g = key.g;
    *b = key.b;
    *a = key.a;
}

void CEmberColorCurve::GetColor(float t, float* r, float* g, float* b, float* a) const {
    if (keys_.empty()) {
        Put(CEmberColorKey{}, r, g, b, a);
        return;
    }
    const CEmberColorKey& first = keys_.front();
    const CEmberColorKey& last = keys_.back();
    if (keys_.size() == 1 || t <= first.time) {
        Put(first, r, g, b, a);
        return;
    }
    // With a repeat of 3 over keys from 0 to 1, t = 0.5 becomes 1.5 and wraps to 0.5, the middle
    // of the second run.
    if (repeat_ > 1) {
        t = std::fmod(t * static_cast<float>(repeat_), last.time - first.time) + first.time;
    } else if (t >= last.time) {
        Put(last, r, g, b, a);
        return;
    }
    // Stopping at the second-last key keeps keys_[k + 1] inside the vector.
    size_t k = 0;
    while (k + 2 < keys_.size() && keys_[k + 1].time < t) ++k;
    const CEmberColorKey& from = keys_[k];
    const CEmberColorKey& to = keys_[k + 1];
    const float u = (t - from.time) / (to.time - from.time);
    *r = from.r + u * (to.r - from.r);
    *g = from.g + u * (to.g - from.g);
    *b = from.b + u * (to.b - from.b);
    *a = from.a + u * (to.a - from.a);
}

void CEmberColorCurve::Read(Engine::CArchive& archive, int count) {
    keys_.clear();
    for (int i = 0; i < count; ++i) {
        CEmberColorKey key;
        key.time = archive.ReadFloat();
        key.r = archive.ReadFloat();
        key.g = archive.ReadFloat();
        key.b = archive.ReadFloat();
        key.a = archive.ReadFloat();
        keys_.push_back(key);
    }
    repeat_ = archive.ReadInt32();
    random_ = archive.ReadInt32() != 0;
}

}  // namespace EmberParticles
