/*
 * Tests the slot store behind a sprite group without a device. Sprites go into a fixed number of
 * slots, with the free ones queued in a ring; CollectDrawList lists the live ones, and WriteQuads
 * turns that list into four vertices a sprite and returns their average position. WriteQuads works
 * on the list last collected, so collecting comes first.
 */
#include "engine/graphics/SpriteSlots.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/VertexBuffer_D3D8.h"

namespace CorvaneEngine {
namespace {

// The camera's right, up and view axes equal the world's, so corners can be read directly as x and
// y.
const SpriteSlots::CameraAxes kAxes{Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};

uint32_t AddAt(SpriteSlots& slots, float z) { return slots.AddSprite(Vector3{0, 0, z}, 1.0f, 1, 1, 1, 1); }

TEST(SpriteSlotsTest, FreedSlotsAreReusedOldestFirstAndAFullGroupAddsNothing) {
    SpriteSlots slots(3);
    EXPECT_EQ(AddAt(slots, 0), 0u);
    EXPECT_EQ(AddAt(slots, 0), 1u);
    EXPECT_EQ(AddAt(slots, 0), 2u);
    EXPECT_FALSE(slots.HasFreeSlot());
    slots.GetSprite(0).position.x = 7;
    // A full group also answers 0, the number of a real slot, so the result alone does not tell
    // failure; HasFreeSlot does.
    EXPECT_EQ(slots.AddSprite(Vector3{9, 9, 9}, 3, 1, 1, 1, 1), 0u);
    EXPECT_EQ(slots.GetSprite(0).position.x, 7.0f);  // unchanged

    slots.FreeSprite(1);
    slots.FreeSprite(1);  // freeing twice queues the slot once
    slots.FreeSprite(0);
    // A number beyond the last slot is ignored. Of the four calls only two free anything.
    slots.FreeSprite(99);
    EXPECT_EQ(slots.GetFreeCount(), 2u);
    // Slot 1 was freed before slot 0 and so comes back first.
    EXPECT_EQ(AddAt(slots, 0), 1u);
    EXPECT_EQ(AddAt(slots, 0), 0u);
    EXPECT_FALSE(slots.HasFreeSlot());

    // The ring of free slots wraps around many times without losing a slot.
    for (int round = 0; round < 10; ++round) {
        // Freed in order from a full group, so the slots must come back in the same order each
        // round.
        for (uint32_t i = 0; i < 3; ++i) slots.FreeSprite(i);
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(AddAt(slots, 0), i);
    }
}

TEST(SpriteSlotsTest, SortedSpritesAreListedFarthestFirstAndUnsortedInSlotOrder) {
    SpriteSlots slots(4);
    AddAt(slots, -5);
    AddAt(slots, -9);
    AddAt(slots, -7);
    const Vector3 eye{0, 0, 0};
    const Vector3 zAxis{0, 0, 1};  // looking along −z: a sprite at z = −9 is 9 in front
    slots.CollectDrawList(true, eye, zAxis);
    std::vector<float> depths;
    // Depth is measured from the eye against the z axis, so z = -9 gives 9. Farthest first lets
    // nearer sprites blend over those behind.
    for (const SpriteRecord* sprite : slots.GetDrawList()) depths.push_back(sprite->depth);
    EXPECT_EQ(depths, (std::vector<float>{9, 7, 5}));

    // A marker value: measuring would replace it with 5.
    slots.GetSprite(0).depth = 42;
    slots.CollectDrawList(false, eye, zAxis);
    ASSERT_EQ(slots.GetDrawList().size(), 3u);
    // The list points at the records in the slots and holds no copies. The fourth slot is free and
    // is left out.
    EXPECT_EQ(slots.GetDrawList()[0], &slots.GetSprite(0));
    EXPECT_EQ(slots.GetDrawList()[2], &slots.GetSprite(2));
    EXPECT_EQ(slots.GetSprite(0).depth, 42.0f);  // not measured without sorting
}

TEST(SpriteSlotsTest, QuadsFaceTheCameraTakeTheGroupColourAndAverageTheirCentre) {
    // Four vertices for each of the two slots.
    VertexBuffer_D3D8 buffer(true, true, 8, nullptr);
    SpriteSlots slots(2);
    const uint32_t plain = slots.AddSprite(Vector3{1, 2, 0}, 0.5f, 1, 0.5f, 0, 1);
    const uint32_t turned = slots.AddSprite(Vector3{3, 4, 0}, 1.0f, 1, 1, 1, 1);
    slots.GetSprite(plain).angle = 0.00005f;  // too small to turn
    slots.GetSprite(turned).angle = 1.5707964f;
    slots.CollectDrawList(false, Vector3{}, kAxes.z);
    const Vector3 centre = slots.WriteQuads(buffer.ColoredVertices(), kAxes, Color{1, 1, 1, 0.5f}, buffer);
    // The mean of the two positions: (1 + 3) / 2 and, for y, (2 + 4) / 2.
    EXPECT_FLOAT_EQ(centre.x, 2.0f);
    EXPECT_FLOAT_EQ(centre.y, 3.0f);

    const ColoredVertex* v = buffer.ColoredVertices();
    // The size is the distance from centre to edge: (1, 2) ± 0.5. Corners go lower left, upper
    // left, lower right, upper right.
    const float plainCorners[4][2] = {{0.5f, 1.5f}, {0.5f, 2.5f}, {1.5f, 1.5f}, {1.5f, 2.5f}};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(v[j].x, plainCorners[j][0]);
        EXPECT_EQ(v[j].y, plainCorners[j][1]);
        // Colours are packed as alpha, red, green, blue: alpha 1 · 0.5 gives 80, red 1 gives FF,
        // green 0.5 gives 80 and blue 0 gives 00.
        EXPECT_EQ(v[j].color, 0x80FF8000u);  // alpha halved by the group colour
    }
    // A quarter turn around the view axis moves corner (−1, −1) to (1, −1).
    EXPECT_NEAR(v[4].x, 4.0f, 1e-5);
    // The second sprite starts at vertex 4, around (3, 4): adding (1, -1) gives (4, 3). Its last
    // corner turns from (1, 1) to (-1, 1), giving (2, 5).
    EXPECT_NEAR(v[4].y, 3.0f, 1e-5);
    EXPECT_NEAR(v[7].x, 2.0f, 1e-5);
    EXPECT_NEAR(v[7].y, 5.0f, 1e-5);

    SpriteSlots empty(2);
    empty.CollectDrawList(true, Vector3{}, kAxes.z);
    // With an empty list there is nothing to divide by, and the centre must come out as zero, not
    // as NaN.
    const Vector3 none = empty.WriteQuads(buffer.ColoredVertices(), kAxes, Color{1, 1, 1, 1}, buffer);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

}  // namespace
}  // namespace CorvaneEngine
