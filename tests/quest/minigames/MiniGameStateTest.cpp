// base_info.mgs: seven bytes (completed, skip offered, skipped, play time as a
// little-endian float) written through a temporary file; read errors are logged, never thrown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quest/minigames/MiniGameStateBase.h"
#include "tests/quest/QuestTestSupport.h"

namespace {

using Ostrel::MiniGameStateBase;

class MiniGameStateTest : public QuestTest::QuestFixture {
protected:
    // WriteFile spells the same folder relative to the test directory, so the two have to be
    // changed together.
    std::filesystem::path Folder() const { return dir_.Path() / "se" / "light_lantern"; }
    std::u16string EngineFolder() const { return Engine(Folder()); }
    std::string FileBytes() const { return TestSupport::ReadFileBytes(Folder() / "base_info.mgs"); }
    void WriteFile(const std::string& bytes) const { dir_.Write("se/light_lantern/base_info.mgs", bytes); }
};

MiniGameStateBase State(uint8_t completed, uint8_t skipOffered, uint8_t skipped, float playTime) {
    MiniGameStateBase state;
    state.completed = completed;
    state.skipOffered = skipOffered;
    state.skipped = skipped;
    state.playTime = playTime;
    return state;
}

TEST_F(MiniGameStateTest, SavesSevenBytesAndReadsThemBack) {
    // The length of 7 is given because the bytes contain zeros, which would end a plain C string
    // early. The last four are the float with its low byte first: 60.0 is 0x42700000, stored as 00
    // 00 70 42, and 1.5 is 0x3FC00000, stored as 00 00 c0 3f.
    const struct {
        MiniGameStateBase state;
        std::string bytes;
    } cases[] = {
        {State(1, 0, 0, 60.0f), std::string("\x01\x00\x00\x00\x00\x70\x42", 7)},
        {State(1, 0, 1, 1.5f), std::string("\x01\x00\x01\x00\x00\xc0\x3f", 7)},
        {State(0, 1, 0, 0.0f), std::string("\x00\x01\x00\x00\x00\x00\x00", 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.playTime);
        MiniGameStateBase saved = c.state;
        saved.Save(EngineFolder());
        EXPECT_EQ(FileBytes(), c.bytes);
        // A finished save leaves no temporary file behind.
        EXPECT_FALSE(std::filesystem::exists(Folder() / "base_info.mgs.tmp"));

        // The starting values differ from those of every case, so a field that Load did not set
        // would show.
        MiniGameStateBase loaded = State(7, 7, 7, -1.0f);
        loaded.Load(EngineFolder());
        EXPECT_EQ(loaded.completed, c.state.completed);
        EXPECT_EQ(loaded.skipOffered, c.state.skipOffered);
        EXPECT_EQ(loaded.skipped, c.state.skipped);
        EXPECT_EQ(loaded.playTime, c.state.playTime);
    }
}

TEST_F(MiniGameStateTest, AnyNonZeroFlagByteCountsAsSet) {
    // Flags of 0x02, 0xff and 0x80 must all come back as exactly 1. The float bytes 00 00 80 3f
    // are 1.0.
    WriteFile(std::string("\x02\xff\x80\x00\x00\x80\x3f", 7));
    MiniGameStateBase state = State(0, 0, 0, 0.0f);
    state.Load(EngineFolder());
    EXPECT_EQ(state.completed, 1);
    EXPECT_EQ(state.skipOffered, 1);
    EXPECT_EQ(state.skipped, 1);
    EXPECT_EQ(state.playTime, 1.0f);
}

TEST_F(MiniGameStateTest, ShortOrMissingFilesAreLoggedAndLeaveTheStateAlone) {
    // The longest case has all three flags but only three of the float's four bytes, so it shows
    // that flags are not taken over from an incomplete file.
    const struct {
        const char* what;
        bool write;
        std::string bytes;
    } cases[] = {{"missing", false, ""},
                 {"empty", true, ""},
                 {"flags only", true, std::string("\x01\x01\x01", 3)},
                 {"six bytes", true, std::string("\x01\x01\x01\x00\x00\x70", 6)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote, so that "missing" really has no file.
        std::filesystem::remove_all(Folder());
        if (c.write) WriteFile(c.bytes);
        // Drops earlier log lines, so that the one line counted below comes from Load.
        TakeLog();
        // The set flag and 12.5 would reveal a reset to zero; the two clear flags would reveal
        // values taken from the short file.
        MiniGameStateBase state = State(0, 1, 0, 12.5f);
        EXPECT_NO_THROW(state.Load(EngineFolder()));
        EXPECT_EQ(state.completed, 0);
        EXPECT_EQ(state.skipOffered, 1);
        EXPECT_EQ(state.skipped, 0);
        EXPECT_EQ(state.playTime, 12.5f);
        const std::vector<std::string> log = TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("base_info.mgs"), std::string::npos) << log[0];
    }
}

TEST_F(MiniGameStateTest, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    MiniGameStateBase first = State(1, 0, 0, 3.0f);
    first.Save(EngineFolder());
    const std::string before = FileBytes();
    // A folder where the temporary file would go makes the write fail.
    std::filesystem::create_directories(Folder() / "base_info.mgs.tmp");
    TakeLog();
    // Differs from the first state in three fields, so an overwritten file could not have equal
    // bytes.
    MiniGameStateBase second = State(0, 1, 0, 9.0f);
    EXPECT_NO_THROW(second.Save(EngineFolder()));
    EXPECT_EQ(FileBytes(), before);
    // One line: which file was not saved, and why.
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("base_info.mgs' was not saved: "), std::string::npos) << log[0];
}

}  // namespace
