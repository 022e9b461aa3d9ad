/*
 * Checks that a MappedView shows exactly the requested stretch of an open File, wherever it
 * starts. The system maps from aligned offsets only, so the tests pick stretches around the step
 * given by Granularity() and compare them with the bytes written. Stretches past the end must be
 * refused, and a view must stay readable after its File is gone.
 */
#include "platform/system/MappedView.h"

#include "platform/system/File.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Platform::File;
using Platform::MappedView;

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes, so all pages would look alike. The second term shifts
    // it: byte 0 is 0, byte 256 is 1, byte 4096 is 16. A view starting at the wrong page then
    // shows wrong bytes.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(MappedView, ViewsAtUnalignedOffsetsReadTheRightBytes) {
    TestSupport::TempDir dir;
    const size_t page = MappedView::Granularity();
    const std::string bytes = Pattern(page * 3 + 123);
    auto path = dir.Write("host.pak", bytes);
    File host;
    ASSERT_TRUE(host.Open(path.string(), File::Access::Read));

    struct Case {
        uint64_t offset, length;
    };
    // The fourth stretch ends at page * 2 + 5 + page + 118 = page * 3 + 123, the file's size.
    const Case cases[] = {
        {0, bytes.size()},           // the whole file
        {1, 10},                     // just after a page start
        {page - 3, 7},               // across a page boundary
        {page * 2 + 5, page + 118},  // up to the very last byte
        {bytes.size() - 1, 1},
    };
    for (const Case& c : cases) {
        MappedView view;
        ASSERT_TRUE(view.Map(host, c.offset, c.length)) << c.offset;
        ASSERT_EQ(view.Size(), c.length);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()), c.length), bytes.substr(c.offset, c.length))
            << c.offset;
    }
}

TEST(MappedView, StretchesOutsideTheFileAreRefused) {
    TestSupport::TempDir dir;
    auto path = dir.Write("host.pak", Pattern(1000));
    File host;
    ASSERT_TRUE(host.Open(path.string(), File::Access::Read));
    MappedView view;
    EXPECT_FALSE(view.Map(host, 990, 11));
    EXPECT_FALSE(view.Map(host, 1001, 0));
    // The sum wraps round to 1, so checking offset + length against the size would let this
    // through.
    EXPECT_FALSE(view.Map(host, UINT64_MAX, 2));
    EXPECT_FALSE(view.IsMapped());

    ASSERT_TRUE(view.Map(host, 1000, 0));  // empty, but valid
    EXPECT_NE(view.Data(), nullptr);
    EXPECT_EQ(view.Size(), 0u);
}

TEST(MappedView, OutlivesItsFileAndMoves) {
    TestSupport::TempDir dir;
    auto path = dir.Write("host.pak", "abcdefgh");
    MappedView moved;
    {
        File host;
        ASSERT_TRUE(host.Open(path.string(), File::Access::Read));
        MappedView view;
        ASSERT_TRUE(view.Map(host, 3, 4));
        moved = std::move(view);
        // Moving hands the mapping over and leaves the source unmapped, so only one view releases
        // it.
        EXPECT_FALSE(view.IsMapped());
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.Data()), 4), "defg");
}

}  // namespace
