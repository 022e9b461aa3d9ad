// The card-pairs ".hst" file: a u32 count and one u32 per card, little-endian, no header;
// damaged files are logged and the list keeps what could be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/WriteFile.h"
#include "engine/core/NativePath.h"
#include "game/play/cardpairs/HoCardPairsState.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempDir.h"

namespace {

using TheGame::HoCardPairsState;

// The four-element list keeps zero bytes inside the string, so LeU32(7) is the bytes 07 00 00 00.
// The top byte needs no mask, as shifting a 32-bit value by 24 leaves eight bits.
std::string LeU32(uint32_t value) {
    return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8 & 0xff),
            static_cast<char>(value >> 16 & 0xff), static_cast<char>(value >> 24)};
}

class HoCardPairsStateTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return world_.Install() / "ho_alternative_state_hall.hst"; }
    std::u16string Path() const { return CorvaneEngine::FromNativePath(File().string()); }

    SceneTest::SceneWorld world_;
};

// Five cards give 4 + 5 × 4 = 24 bytes. The 7 shows that a word is written as it stands, not
// reduced to 0 or 1. Loading the empty list into the same object then shows that a load replaces
// the earlier entries.
TEST_F(HoCardPairsStateTest, TheListRoundTripsAsCountAndOneWordPerCard) {
    HoCardPairsState saved;
    saved.taken = {1, 0, 0, 1, 7};
    saved.Save(Path());
    EXPECT_EQ(TestSupport::ReadFileBytes(File()), LeU32(5) + LeU32(1) + LeU32(0) + LeU32(0) + LeU32(1) + LeU32(7));
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));

    HoCardPairsState loaded;
    loaded.Load(Path());
    EXPECT_EQ(loaded.taken, saved.taken);

    HoCardPairsState empty;
    empty.Save(Path());
    EXPECT_EQ(TestSupport::ReadFileBytes(File()), LeU32(0));
    loaded.Load(Path());
    EXPECT_TRUE(loaded.taken.empty());
}

TEST_F(HoCardPairsStateTest, DamagedFilesAreLoggedAndKeepWhatWasRead) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> taken;
    } cases[] = {
        // A count of four billion in a file of two entries asks for no more than they are.
        {"huge count", LeU32(0xFFFFFFFFu) + LeU32(1) + LeU32(1), {1, 1}},
        {"one entry short", LeU32(3) + LeU32(0) + LeU32(1), {0, 1}},
        {"torn entry", LeU32(2) + LeU32(1) + "\x01\x00", {1}},
        {"torn count", "\x02\x00", {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Authoring::WriteFile(File(), c.bytes);
        HoCardPairsState state;
        // The 9 tells replacing from keeping: once the count can be read the old list goes, even
        // if entries are lacking, while a file too short for its count leaves the 9 in place.
        state.taken = {9};
        // The log is shared by the cases, so each one measures growth from its own start.
        const size_t before = SceneTest::SceneWorld::Log().size();
        state.Load(Path());
        EXPECT_EQ(state.taken, c.taken);
        EXPECT_GT(SceneTest::SceneWorld::Log().size(), before);
    }
    HoCardPairsState missing;
    missing.Load(CorvaneEngine::FromNativePath((world_.Install() / "none.hst").string()));
    EXPECT_TRUE(missing.taken.empty());
}

}  // namespace
