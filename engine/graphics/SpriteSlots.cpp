/*
 * Manages a fixed pool of sprite records and turns the live ones into quads. Free indices sit in a
 * ring: AddSprite takes one from its head and FreeSprite puts one back at its tail. Drawing takes
 * two steps in order: CollectDrawList gathers and sorts the live records, then WriteQuads writes
 * four vertices for each entry of that list.
 */
#include "engine/graphics/SpriteSlots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Matrix4.h"
#include "engine/graphics/VertexBuffer.h"

namespace CorvaneEngine {

namespace {

// In radians; smaller turns in either direction are drawn unrotated.
constexpr float kAngleTolerance = 0.0001f;

// p + s × (a × ra + b × rb) for ra, rb of ±1.
Vector3 Corner(const Vector3& p, float s, const Vector3& a, float ra, const Vector3& b, float rb) {
    // With s = 2, ra = -1 and rb = 1, the corner lies 2 back along a and 2 forward along b, so the
    // full side is 4.
    return Vector3{p.x + s * (ra * a.x + rb * b.x), p.y + s * (ra * a.y + rb * b.y), p.z + s * (ra * a.z + rb * b.z)};
}

// A depth that orders: a sprite at an undefined position is drawn first.
float SortKey(float depth) { return std::isnan(depth) ? std::numeric_limits<float>::infinity() : depth; }

}  // namespace

SpriteSlots::SpriteSlots(uint32_t capacity)
    : capacity_(capacity), freeSlots_(capacity), freeCount_(capacity), sprites_(capacity) {
    // All slots start free and are handed out in the order 0, 1, 2.
    for (uint32_t i = 0; i < capacity; ++i) freeSlots_[i] = i;
    drawList_.reserve(capacity);
}

SpriteSlots::SpriteSlots(const SpriteSlots& source)
    : capacity_(source.capacity_),
      freeSlots_(source.freeSlots_),
      freeHead_(source.freeHead_),
      freeCount_(source.freeCount_),
      sprites_(source.sprites_) {
    // The draw list is not copied, because its pointers lead into the source's records.
    drawList_.reserve(capacity_);
}

void SpriteSlots::PushFreeSlot(uint32_t index) {
    // The tail wraps around: with capacity 4, head 3 and 2 free slots, the index goes to (3 + 2) %
    // 4 = 1.
    freeSlots_[(freeHead_ + freeCount_) % capacity_] = index;
    ++freeCount_;
}

uint32_t SpriteSlots::PopFreeSlot() {
    // The caller must make sure a slot is free, as AddSprite does.
    const uint32_t index = freeSlots_[freeHead_];
    freeHead_ = (freeHead_ + 1) % capacity_;
    --freeCount_;
    return index;
}

uint32_t SpriteSlots::AddSprite(const Vector3& position, float size, float red, float green, float blue, float alpha) {
    if (freeCount_ == 0) return 0;
    const uint32_t index = PopFreeSlot();
    SpriteRecord& sprite = sprites_[index];
    sprite.free = false;
    sprite.position = position;
    sprite.size = size;
    sprite.colour = Color{red, green, blue, alpha};
    // A reused slot would otherwise keep its former sprite's angle.
    sprite.angle = 0.0f;
    return index;
}

void SpriteSlots::FreeSprite(uint32_t index) {
    // Freeing a slot twice would put its index in the ring twice and give two sprites the same
    // record.
    if (index >= capacity_ || sprites_[index].free) return;
    sprites_[index].free = true;
    PushFreeSlot(index);
}

void SpriteSlots::CollectDrawList(bool sort, const Vector3& eye, const Vector3& zAxis) {
    drawList_.clear();
    for (SpriteRecord& sprite : sprites_) {
        if (sprite.free) continue;
        // Grows with distance against the z axis: an eye at z = 10, a sprite at z = 4 and an axis
        // of (0, 0, 1) give 6.
        if (sort) sprite.depth = Vector3::Dot(Vector3::Subtract(eye, sprite.position), zAxis);
        drawList_.push_back(&sprite);
    }
    if (sort) {
        // Largest depth first, so far sprites are drawn before near ones. SortKey is needed
        // because comparing NaN directly would break the ordering std::sort relies on.
        std::sort(drawList_.begin(), drawList_.end(),
                  [](const SpriteRecord* a, const SpriteRecord* b) { return SortKey(a->depth) > SortKey(b->depth); });
    }
}

// The vertices need room for four per draw list entry.
Vector3 SpriteSlots::WriteQuads(ColoredVertex* vertices, const CameraAxes& axes, const Color& groupColour,
                                const VertexBuffer& colourPacker) const {
    Vector3 sum;
    for (const SpriteRecord* sprite : drawList_) {
        const Vector3& p = sprite->position;
        const float s = sprite->size;
        sum = Vector3::Add(sum, p);
        Vector3 corners[4] = {Corner(p, s, axes.right, -1, axes.up, -1), Corner(p, s, axes.right, -1, axes.up, 1),
                              Corner(p, s, axes.right, 1, axes.up, -1), Corner(p, s, axes.right, 1, axes.up, 1)};
        if (std::fabs(sprite->angle) > kAngleTolerance) {
            const Matrix4 rotation = MakeRotationMatrix(axes.z, sprite->angle);
            // The corner is taken relative to the sprite's centre, so it turns in place rather
            // than around the world origin.
            for (Vector3& q : corners) q = Vector3::Add(p, rotation.TransformPoint(Vector3::Subtract(q, p)));
        }
        const uint32_t colour =
            colourPacker.FloatsToColor(groupColour.r * sprite->colour.r, groupColour.g * sprite->colour.g,
                                       groupColour.b * sprite->colour.b, groupColour.a * sprite->colour.a);
        for (const Vector3& q : corners) {
            vertices->x = q.x;
            vertices->y = q.y;
            vertices->z = q.z;
            vertices->color = colour;
            ++vertices;
        }
    }
    // Avoids dividing by zero when nothing is drawn.
    if (drawList_.empty()) return Vector3{};
    return Vector3::Scale(sum, 1.0f / static_cast<float>(drawList_.size()));
}

}  // namespace CorvaneEngine
