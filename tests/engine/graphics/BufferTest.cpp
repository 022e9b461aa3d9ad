/*
 * Checks the index and vertex buffers that the render system creates: element sizes, bounds of
 * locks, the cached index range and copies between formats. Data goes in through SetData or the
 * typed vertex views and is read back from the buffer itself. The index range is a cached pair,
 * the smallest index and the span up to the largest, which a lock makes stale and UpdateIndexRange
 * computes again. Vertex buffers come in a plain and a coloured layout, and conversions between
 * them must carry over what both share.
 */
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/VertexBuffer_D3D8.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::ColoredVertex;
using CorvaneEngine::PlainVertex;

// Gives each test a freshly started environment. Buffers are locals of the test body, so they are
// released before the environment and its render system go.
class BufferTest : public ::testing::Test {
protected:
    void SetUp() override { renderSystem_ = &environment_.Start(); }

    GraphicsTestEnvironment environment_;
    CorvaneEngine::RenderSystem* renderSystem_ = nullptr;
};

// Up to 65535 indices are stored in 16 bits, and from 65536 on in 32. The choice depends on the
// count, not on the values: 70000 in a small buffer keeps its low 16 bits, 70000 - 65536 = 4464.
TEST_F(BufferTest, IndexSizeFollowsTheCount) {
    auto small = renderSystem_->CreateIndexBuffer(false, 65535);
    EXPECT_FALSE(small->Is32Bit());
    EXPECT_EQ(small->GetIndexSize(), 2u);
    auto large = renderSystem_->CreateIndexBuffer(false, 65536);
    EXPECT_TRUE(large->Is32Bit());
    EXPECT_EQ(large->GetIndexSize(), 4u);
    EXPECT_EQ(large->GetCount(), 65536u);
    EXPECT_EQ(large->GetCapacity(), 65536u);

    const uint32_t values[] = {70000, 5};
    small->SetData(2, values);
    EXPECT_EQ(small->GetIndex(0), 4464u);  // the low 16 bits
    large->SetData(2, values);
    EXPECT_EQ(large->GetIndex(0), 70000u);
}

TEST_F(BufferTest, IndexRangeIsRecomputedAfterALock) {
    auto indices = renderSystem_->CreateIndexBuffer(false, 3);
    EXPECT_TRUE(indices->IsRangeDirty());
    const uint32_t values[] = {7, 3, 9};
    indices->SetData(3, values);
    indices->UpdateIndexRange();
    EXPECT_FALSE(indices->IsRangeDirty());
    EXPECT_EQ(indices->GetMinimumIndex(), 3u);
    // The span counts both ends: indices 3 to 9 cover 9 - 3 + 1 = 7 vertices.
    EXPECT_EQ(indices->GetVertexSpan(), 7u);
    // A lock marks the range stale even though nothing is written, since the buffer cannot tell
    // what was done through the pointer.
    indices->Lock(0, 1);
    indices->Unlock();
    EXPECT_TRUE(indices->IsRangeDirty());

    auto empty = renderSystem_->CreateIndexBuffer(false, 0);
    // With no indices there is no smallest one, so both values must come out as 0.
    empty->UpdateIndexRange();
    EXPECT_EQ(empty->GetMinimumIndex(), 0u);
    EXPECT_EQ(empty->GetVertexSpan(), 0u);

    // More indices than the buffer holds are cut to its capacity; locks outside it fail.
    const uint32_t many[] = {1, 2, 3, 4};
    indices->SetData(4, many);
    EXPECT_EQ(indices->GetIndex(2), 3u);
    // Two indices from position 2 would end at 4, past the capacity of 3. Callers have to check
    // for null.
    EXPECT_EQ(indices->Lock(2, 2), nullptr);
}

// The range of part of a buffer, and of all of it, in either index size: the smallest index
// and the span up to the largest, wherever they lie among many.
TEST_F(BufferTest, IndexRangeOfPartsAndWholes) {
    // One capacity on each side of the 16-bit limit, so both index sizes go through the same
    // checks.
    for (const uint32_t capacity : {100u, 70000u}) {
        SCOPED_TRACE(capacity);
        auto indices = renderSystem_->CreateIndexBuffer(false, capacity);
        std::vector<uint32_t> values(capacity);
        // Stepping by 7 modulo 50 spreads the values 1000 to 1049 out of order, each of them once
        // in any 50 neighbours.
        for (uint32_t i = 0; i < capacity; ++i) values[i] = 1000 + (i * 7) % 50;
        values[13] = 999;    // the smallest
        values[58] = 60000;  // the largest
        indices->SetData(capacity, values.data());
        // 60000 - 999 + 1 = 59002. The next check covers positions 13 to 58, with the two extremes
        // exactly at its ends, so a search that misses its first or last element fails.
        EXPECT_EQ(indices->GetIndexRange(0, capacity), std::make_pair(999u, 59002u));
        EXPECT_EQ(indices->GetIndexRange(13, 46), std::make_pair(999u, 59002u));
        // Positions 14 to 57 leave out both extremes. 1049 is found at position 57, the last one
        // searched, and 1000 at position 50, giving 1049 - 1000 + 1 = 50.
        EXPECT_EQ(indices->GetIndexRange(14, 44), std::make_pair(1000u, 50u));
        EXPECT_EQ(indices->GetIndexRange(59, 1), std::make_pair(values[59], 1u));
        EXPECT_EQ(indices->GetIndexRange(3, 0), std::make_pair(0u, 0u));
    }
}

TEST_F(BufferTest, IndexCopiesKeepFormatFirstAndRange) {
    auto source = renderSystem_->CreateIndexBuffer(true, 4);
    const uint32_t values[] = {4, 5, 6, 7};
    source->SetData(4, values);
    source->UpdateIndexRange();
    source->SetFirst(2);
    // The copy takes its dynamic flag from the argument, and the first index and the computed
    // range from the source; UpdateIndexRange is not called on it. A clone keeps the source's
    // dynamic flag too.
    auto copy = renderSystem_->CreateIndexBufferFrom(false, *source);
    EXPECT_FALSE(copy->IsDynamic());
    EXPECT_EQ(copy->GetFirst(), 2u);
    EXPECT_EQ(copy->GetMinimumIndex(), 4u);
    EXPECT_EQ(copy->GetVertexSpan(), 4u);
    EXPECT_EQ(copy->GetIndex(3), 7u);
    auto clone = renderSystem_->CloneIndexBuffer(*source);
    EXPECT_TRUE(clone->IsDynamic());
    EXPECT_EQ(clone->GetCount(), 4u);
}

TEST_F(BufferTest, ColourConversion) {
    auto vertices = renderSystem_->CreateVertexBuffer(false, true, 1);
    // Channels are clamped to 0 to 1, scaled by 255 and rounded, then packed as alpha, red, green,
    // blue. 0.5 gives 127.5 and so 0x80, 1.2 becomes 0xFF and -0.1 becomes 0.
    EXPECT_EQ(vertices->FloatsToColor(0.5f, 1.2f, -0.1f, 1), 0xFF80FF00u);
    EXPECT_EQ(vertices->FloatsToColor(0.25f, 0, 1, 0.5f), 0x804000FFu);
    EXPECT_EQ(vertices->SetColorAlpha(0x12345678, 0.0f), 0x00345678u);
    // A NaN counts as fully transparent, and the colour's low 24 bits stay as they are.
    EXPECT_EQ(vertices->SetColorAlpha(0x12345678, std::nanf("")), 0x00345678u);
    float rgba[4];
    vertices->ColorToFloats(rgba, 0x80FF0033);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(rgba[3], 0x80 / 255.0f);
}

TEST_F(BufferTest, ColouredBuffersStartWhiteAndTakeColourAndAlpha) {
    auto coloured = renderSystem_->CreateVertexBuffer(false, true, 3);
    EXPECT_EQ(coloured->GetStride(), 36u);
    EXPECT_EQ(coloured->ColoredVertices()[2].color, 0xFFFFFFFFu);
    coloured->SetDiffuse({1, 0, 0, 1});
    coloured->SetAlpha(0.5f);
    // SetAlpha replaces the top byte alone, so the red set before it survives.
    EXPECT_EQ(coloured->ColoredVertices()[1].color, 0x80FF0000u);

    auto plain = renderSystem_->CreateVertexBuffer(false, false, 2);
    EXPECT_EQ(plain->GetStride(), 32u);
    plain->PlainVertices()[0] = PlainVertex{1, 2, 3, 0, 0, 1, 0.25f, 0.75f};
    // A plain vertex has no colour to store. Both calls have to leave its coordinates untouched.
    plain->SetDiffuse({1, 0, 0, 1});
    plain->SetAlpha(0.5f);
    EXPECT_EQ(plain->PlainVertices()[0].u, 0.25f);
    EXPECT_EQ(plain->PlainVertices()[0].v, 0.75f);
}

// Going from plain to coloured fills in white, going back drops the colour, and a clone keeps
// layout and colours alike. Positions, normals and texture coordinates pass through each
// conversion.
TEST_F(BufferTest, CopiesBetweenLayoutsKeepPositionsNormalsAndCoordinates) {
    auto plain = renderSystem_->CreateVertexBuffer(true, false, 2);
    plain->PlainVertices()[0] = PlainVertex{1, 2, 3, 4, 5, 6, 0.25f, 0.75f};
    plain->PlainVertices()[1] = PlainVertex{7, 8, 9, 0, 1, 0, 1, 0};

    auto coloured = renderSystem_->CreateVertexBufferFrom(false, true, *plain);
    ASSERT_TRUE(coloured->IsColoured());
    EXPECT_FALSE(coloured->IsDynamic());
    const ColoredVertex& first = coloured->ColoredVertices()[0];
    EXPECT_EQ(first.x, 1);
    EXPECT_EQ(first.nz, 6);
    EXPECT_EQ(first.color, 0xFFFFFFFFu);
    EXPECT_EQ(first.u, 0.25f);
    EXPECT_EQ(first.v, 0.75f);

    coloured->ColoredVertices()[1].color = 0x11223344;
    auto back = renderSystem_->CreateVertexBufferFrom(false, false, *coloured);
    EXPECT_EQ(back->GetStride(), 32u);
    EXPECT_EQ(back->PlainVertices()[1].x, 7);
    EXPECT_EQ(back->PlainVertices()[1].u, 1);

    auto clone = renderSystem_->CloneVertexBuffer(*coloured);
    EXPECT_TRUE(clone->IsColoured());
    EXPECT_EQ(clone->ColoredVertices()[1].color, 0x11223344u);
    EXPECT_EQ(clone->GetVertexCount(), 2u);
    // Two vertices from position 1 would need three, and the buffer holds two.
    EXPECT_EQ(clone->Lock(1, 2), nullptr);
}

}  // namespace
