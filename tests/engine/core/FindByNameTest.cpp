/*
 * Checks a search by name in a list that must already be sorted by unsigned bytes, held as
 * pointers or as objects. On a miss it still gives the index where the name would belong.
 */
#include "engine/core/FindByName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CorvaneEngine {
namespace {

struct Entry {
    std::string name;
};

TEST(FindByName, FindsTheFirstOfEqualNamesAndGivesTheLowerBound) {
    int a = 0, b1 = 0, b2 = 0, d = 0;
    NameRecord<int> records[] = {{"a", &a}, {"b", &b1}, {"b", &b2}, {"d", &d}};
    std::vector<NameRecord<int>*> sorted = {&records[0], &records[1], &records[2], &records[3]};

    // No search here can give 99, so a changed index shows that it was written.
    std::size_t index = 99;
    EXPECT_TRUE(FindByName(sorted, "b", &index));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(sorted[index]->owner, &b1);

    EXPECT_FALSE(FindByName(sorted, "c", &index));
    EXPECT_EQ(index, 3u);
    // The index equals the size, so it must not be used to read an element after a miss.
    EXPECT_FALSE(FindByName(sorted, "e", &index));
    EXPECT_EQ(index, 4u);
    EXPECT_FALSE(FindByName(sorted, "", &index));
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(FindByName(std::vector<NameRecord<int>*>{}, "a"));
}

TEST(FindByName, ComparesBytesAsUnsignedAndCaseSensitively) {
    // Sorted by unsigned byte value: 'B' (0x42) < 'a' (0x61) < 0xE9.
    std::vector<Entry> entries = {{"B"}, {"a"}, {"\xE9"}};
    std::size_t index = 0;
    // As a signed char 0xE9 would be negative and sort before "B", and the search would miss it.
    EXPECT_TRUE(FindByName(entries, "\xE9", &index));
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(FindByName(entries, "b"));
    EXPECT_TRUE(FindByName(entries, "B"));
    EXPECT_FALSE(FindByName(entries, "A"));
}

}  // namespace
}  // namespace CorvaneEngine
