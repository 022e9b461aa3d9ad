/*
 * Checks registry reads that are served from text files, one for the machine and one for the user.
 * The fixture writes both files into a temporary folder and points the XDG variables at it, so the
 * real settings of whoever runs the tests are not read. Each line holds the full key, the value's
 * name and its text.
 */
#include "engine/core/Registry.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace CorvaneEngine {
namespace {

constexpr char16_t kKey[] = u"SOFTWARE\\Brantwell Games\\Quillmoor 5 CE";

class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() {
        // The file's path repeats the key without its leading SOFTWARE part, and the extension is
        // added to the last part.
        dir_.Write("machine/Brantwell Games/Quillmoor 5 CE.registry",
                   "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\Version=205\n"
                   "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\InstallPath=/opt/caf\xC3\xA9\n");
        dir_.Write("user/Brantwell Games/Quillmoor 5 CE.registry",
                   "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\InstallPath=/home/u/game\n"
                   "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\Long=" +
                       std::string(4095, 'a') +
                       "\n"
                       "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\TooLong=" +
                       std::string(4096, 'a') + "\n");
    }

    // The folder must be declared before the two variables, since their values are built from its
    // path; it is also destroyed after them.
    TestSupport::TempDir dir_;
    TestSupport::ScopedEnv configHome_{"XDG_CONFIG_HOME", dir_.Native() + "/user"};
    TestSupport::ScopedEnv configDirs_{"XDG_CONFIG_DIRS", dir_.Native() + "/machine"};
};

TEST_F(RegistryTest, HivesReadTheirOwnFiles) {
    std::u16string text;
    EXPECT_TRUE(Registry::ReadString(Registry::kLocalMachine, text, u"InstallPath", kKey));
    // The file holds UTF-8, so the bytes C3 A9 come back as the one character U+00E9.
    EXPECT_EQ(text, u"/opt/caf\u00E9");
    EXPECT_TRUE(Registry::ReadString(Registry::kCurrentUser, text, u"InstallPath", kKey));
    EXPECT_EQ(text, u"/home/u/game");
    EXPECT_TRUE(Registry::ReadString(99, text, u"InstallPath", kKey));  // any other code: the user's
    EXPECT_EQ(text, u"/home/u/game");
    EXPECT_TRUE(Registry::ReadString(Registry::kLocalMachine, text, u"Version", kKey));
    EXPECT_EQ(text, u"205");
}

TEST_F(RegistryTest, MissingOrOversizedValuesLeaveTheTextAlone) {
    std::u16string text = u"default";
    // Version is only in the machine's file, and a read from the user's hive does not fall back to
    // it.
    EXPECT_FALSE(Registry::ReadString(Registry::kCurrentUser, text, u"Version", kKey));
    EXPECT_FALSE(Registry::ReadString(Registry::kLocalMachine, text, u"Nothing", kKey));
    EXPECT_FALSE(Registry::ReadString(Registry::kLocalMachine, text, u"Version", u"SOFTWARE\\Brantwell Games\\Other"));
    EXPECT_FALSE(Registry::ReadString(Registry::kCurrentUser, text, u"TooLong", kKey));  // 8194 bytes with its zero
    // One check after four failed reads shows that none of them changed the caller's default.
    EXPECT_EQ(text, u"default");
    EXPECT_TRUE(Registry::ReadString(Registry::kCurrentUser, text, u"Long", kKey));  // exactly 8192
    // The limit counts bytes of UTF-16 with the closing zero: (4095 + 1) * 2 = 8192.
    EXPECT_EQ(text.size(), 4095u);
}

}  // namespace
}  // namespace CorvaneEngine
