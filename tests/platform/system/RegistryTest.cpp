/*
 * Checks how registry lookups map onto text files: which path a hive, maker and title give, how
 * lines are matched to a key and value name, and what the caller's string holds when nothing
 * matches. Each test makes a RegistryFiles first, so the XDG variables point into a temporary
 * folder before the Platform calls, then writes files under "user" or "machine" and reads through
 * the hive.
 */
#include "platform/system/Registry.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Platform::RegistryHive;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;

const char kKey[] = "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE";

struct RegistryFiles {
    // Must stay the first member: members are initialised in declaration order, and both variables
    // below are built from its path.
    TempDir dir;
    ScopedEnv configHome{"XDG_CONFIG_HOME", dir.Native() + "/user"};
    // The tests never create "empty", so a machine lookup has to go past it to reach "machine".
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir.Native() + "/empty:" + dir.Native() + "/machine"};
};

TEST(Registry, FilesAreNamedAfterMakerAndTitle) {
    RegistryFiles files;
    const std::string root = files.dir.Native();
    EXPECT_EQ(Platform::RegistryFilePath(RegistryHive::User, "Brantwell Games", "Quillmoor 5 CE"),
              root + "/user/Brantwell Games/Quillmoor 5 CE.registry");
    // No machine file yet: the first configured folder is named.
    EXPECT_EQ(Platform::RegistryFilePath(RegistryHive::Machine, "Brantwell Games", "A/B"),
              root + "/empty/Brantwell Games/A_B.registry");
    // An empty file is enough to move the answer from "empty" to "machine". The slash in "A/B"
    // turns into an underscore, so a title adds no folder level.
    files.dir.Write("machine/Brantwell Games/A_B.registry", "");
    EXPECT_EQ(Platform::RegistryFilePath(RegistryHive::Machine, "Brantwell Games", "A/B"),
              root + "/machine/Brantwell Games/A_B.registry");
}

TEST(Registry, StringValuesAndDefaults) {
    RegistryFiles files;
    // The byte order mark and the CRLF endings must not leak into results: Version has to come out
    // as "205", without a carriage return.
    files.dir.Write("machine/Brantwell Games/Quillmoor 5 CE.registry",
                    "\xEF\xBB\xBF# machine settings\r\n"
                    "software\\brantwell games\\quillmoor 5 ce\\version=205\r\n"
                    "\r\n"
                    "SOFTWARE\\Brantwell Games\\Other\\InstallPath=/elsewhere\r\n");
    // Only the first equals sign ends the name, so InstallPath keeps the one in "q=5".
    files.dir.Write("user/Brantwell Games/Quillmoor 5 CE.registry",
                    "; user settings\n"
                    "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\InstallPath=/home/u/games/q=5\n"
                    "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\Empty=\n"
                    "not a value line\n");

    struct Case {
        RegistryHive hive;
        const char* value;
        bool found;
        std::string text;
    };
    const Case cases[] = {
        {RegistryHive::Machine, "Version", true, "205"},           // names match without regard to case
        {RegistryHive::Machine, "InstallPath", false, "default"},  // another key's value
        {RegistryHive::User, "InstallPath", true, "/home/u/games/q=5"},
        {RegistryHive::User, "Empty", true, ""},
        {RegistryHive::User, "Version", false, "default"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a miss shows as "default" while the found but empty value
        // replaces it with "".
        std::string text = "default";
        EXPECT_EQ(Platform::ReadRegistryString(c.hive, kKey, c.value, text), c.found) << c.value;
        EXPECT_EQ(text, c.text) << c.value;
    }
}

TEST(Registry, MissingFilesAndBadKeysKeepTheDefault) {
    RegistryFiles files;
    std::string text = "1";
    EXPECT_FALSE(Platform::ReadRegistryString(RegistryHive::User, kKey, "Version", text));
    EXPECT_FALSE(Platform::ReadRegistryString(RegistryHive::Machine, kKey, "Version", text));
    // Without backslashes the key holds no maker or title.
    EXPECT_FALSE(Platform::ReadRegistryString(RegistryHive::User, "Version", "Version", text));
    EXPECT_FALSE(Platform::ReadRegistryString(files.dir.Native(), kKey, "Version", text));  // a folder
    EXPECT_EQ(text, "1");
}

}  // namespace
