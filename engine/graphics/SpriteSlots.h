#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/graphics/SpriteRecord.h"
#include "engine/graphics/Vertex.h"

namespace CorvaneEngine {

class VertexBuffer;

// The sprites of a sprite group: a fixed number of records, the queue of free slots
// (taken from the front, returned at the back, so freed slots are reused oldest first)
// and the list of live sprites in drawing order. Everything is sized at creation;
// adding, freeing and redrawing sprites allocates nothing.
class SpriteSlots {
public:
    // The camera's axes a quad is built from (the camera looks along −z).
    struct CameraAxes {
        Vector3 right;
        Vector3 up;
        Vector3 z;
    };

    explicit SpriteSlots(uint32_t capacity);
    // Copies the records and the free slots; the draw list starts empty.
    SpriteSlots(const SpriteSlots& source);
    SpriteSlots& operator=(const SpriteSlots&) = delete;
    virtual ~SpriteSlots() = default;

    // Takes the first free slot for a new sprite with angle 0 and gives its index. When no
    // slot is free, returns 0 and adds nothing: callers check HasFreeSlot first, since 0
    // is also a valid index.
    uint32_t AddSprite(const Vector3& position, float size, float red, float green, float blue, float alpha);
    // Marks the slot free and queues it at the back; an index out of range or a slot
    // already free is left alone.
    void FreeSprite(uint32_t index);
    bool HasFreeSlot() const { return freeCount_ != 0; }
    uint32_t GetFreeCount() const { return freeCount_; }

    uint32_t GetCapacity() const { return capacity_; }
    SpriteRecord& GetSprite(uint32_t index) { return sprites_[index]; }
    const SpriteRecord& GetSprite(uint32_t index) const { return sprites_[index]; }

    // Lists the live sprites in slot order; with sort, measures each one's depth in front
    // of the eye and orders them farthest first.
    void CollectDrawList(bool sort, const Vector3& eye, const Vector3& zAxis);
    const std::vector<const SpriteRecord*>& GetDrawList() const { return drawList_; }

    // Writes four vertices per listed sprite (positions and colours; texture coordinates
    // are left as they are) and returns the mean position of the listed sprites, or the
    // origin when none is listed.
    Vector3 WriteQuads(ColoredVertex* vertices, const CameraAxes& axes, const Color& groupColour,
                       const VertexBuffer& colourPacker) const;

private:
    void PushFreeSlot(uint32_t index);
    uint32_t PopFreeSlot();

    uint32_t capacity_;
    // Ring buffer of free slot indices: freeCount_ entries from freeHead_ on.
    std::vector<uint32_t> freeSlots_;
    uint32_t freeHead_ = 0;
    uint32_t freeCount_ = 0;
    std::vector<SpriteRecord> sprites_;
    std::vector<const SpriteRecord*> drawList_;
};

}  // namespace CorvaneEngine
