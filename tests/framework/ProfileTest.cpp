/*
 * Checks a single profile on disk: how its file name is formed, which bytes a save writes, how a
 * load tells damage from an unfinished save, and how backup, restore, delete and moving aside
 * treat its files. A profile is a ".upf" file plus a folder of the same base name that holds its
 * state file and the ".lock"; the ".upf" stores an integrity code over that folder. Most tests
 * save through one object, change the files directly, and then load through a fresh object, so
 * that nothing kept in memory can hide what the disk holds.
 */
#include "framework/ProfileBase.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/FileError.h"
#include "engine/core/Random.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::ProfileBase;
using TestSupport::EnginePath;
using TestSupport::TestProfile;
using TestSupport::U32;
using TestSupport::Utf8;

// Reads a little-endian number: the bytes D0 C0 B0 A0 give 0xA0B0C0D0. The casts to unsigned char
// keep bytes from 0x80 up from being widened as negative numbers. Four bytes must be there from
// `at` on; callers check the size first.
uint32_t U32At(const std::string& bytes, size_t at) {
    return uint32_t{static_cast<unsigned char>(bytes[at])} | uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8 |
           uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 16 |
           uint32_t{static_cast<unsigned char>(bytes[at + 3])} << 24;
}

// Whether the file name is prefix + `digits` decimal digits + ".upf".
bool IsNameWithDigits(const std::string& fileName, const std::string& prefix, size_t digits) {
    // With the length settled first, the loop below cannot run past the end. For "ann_" and 12
    // digits the name must have 4 + 12 + 4 = 20 characters.
    if (fileName.size() != prefix.size() + digits + 4 || fileName.rfind(prefix, 0) != 0) return false;
    for (size_t i = prefix.size(); i < prefix.size() + digits; ++i) {
        if (fileName[i] < '0' || fileName[i] > '9') return false;
    }
    return fileName.substr(prefix.size() + digits) == ".upf";
}

// Fixture with a temporary user folder and short ways to create, open and save profiles in it. The
// path helpers work from `user_` at each call, so a test may point it elsewhere before it makes
// its first profile.
class ProfileTest : public ::testing::Test {
protected:
    // The fixed seed makes the digits in generated file names repeatable from run to run.
    ProfileTest() : log_(dir_.Path()) { CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed); }

    std::u16string User() const { return EnginePath(user_); }
    fs::path Profiles() const { return user_ / "profiles"; }
    fs::path Copies() const { return user_ / "profiles_copy"; }

    std::unique_ptr<TestProfile> New(std::u16string_view displayName) {
        // The constructor itself picks a free base name and makes the folder; the ".upf" file
        // comes with the first save.
        return std::make_unique<TestProfile>(User(), ProfileBase::kCreateNew, displayName, false);
    }
    std::unique_ptr<TestProfile> Open(const std::u16string& fileName, bool restore = false) {
        return std::make_unique<TestProfile>(User(), ProfileBase::kOpenExisting, fileName, restore);
    }
    // A new profile with the counter, saved once.
    std::unique_ptr<TestProfile> Saved(std::u16string_view displayName, uint32_t counter) {
        auto profile = New(displayName);
        // Gives the profile its starting values before the counter is set; the other way round the
        // reset could undo the counter.
        profile->Reset(true);
        profile->counter = counter;
        EXPECT_TRUE(profile->Save());
        return profile;
    }
    std::string LoadError(const std::u16string& fileName) {
        // Loads through an object of its own, so the caller's profile is left as it was. An error
        // of another type is not caught and fails the test.
        auto profile = Open(fileName);
        try {
            profile->Load();
        } catch (const CorvaneEngine::FileError& error) {
            return Utf8(error.GetMessage());
        }
        return "<loaded>";
    }
    static void Overwrite(const fs::path& path, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the next line reads it. A missing file is created, a missing folder is not.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Declared first because the user path and the log are both built from it.
    TestSupport::TempDir dir_;
    fs::path user_ = dir_.Path() / "user";
    TestSupport::ScopedTestLog log_;
};

TEST_F(ProfileTest, BaseNamesKeepLowerCaseLettersAndPadWithRandomDigits) {
    struct Case {
        std::u16string displayName;
        std::string stem;
        size_t digits;  // after '_'; none at all for a long stem
    };
    // Letters outside a to z, digits, spaces and signs drop out of the stem. Digits then fill up
    // to 16 characters with the underscore: "zooneilnd" has 9 letters, so 6 digits follow. A stem
    // of 15 letters or more gets neither underscore nor digits.
    const Case cases[] = {
        {u"Bob", "bob", 12},
        {u"", "", 15},
        {u"  Zoë O'Neil 2nd! ", "zooneilnd", 6},
        {u"\u00c9lodie", "lodie", 10},
        {u"ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnopqrst", 0},
        {u"Abcdefghijklmno", "abcdefghijklmno", 0},
        {u"Abcdefghijklmn", "abcdefghijklmn", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.displayName));
        CorvaneEngine::SetRandomSeed(77);
        std::string digits;
        // Draws the expected digits from the same seed the constructor will start from. This holds
        // as long as the constructor takes one random value for each digit, from left to right,
        // and draws none before.
        for (size_t i = 0; i < c.digits; ++i) digits += static_cast<char>('0' + CorvaneEngine::NextRandomValue() % 10);
        CorvaneEngine::SetRandomSeed(77);
        auto profile = New(c.displayName);
        const std::string base = c.digits == 0 ? c.stem : c.stem + "_" + digits;
        EXPECT_EQ(Utf8(profile->GetFileName()), base + ".upf");
        // The display name loses just its outer spaces; the accents, signs and capitals that the
        // file name drops are kept.
        EXPECT_EQ(Utf8(profile->GetDisplayName()), Utf8(CorvaneEngine::TrimCopy(c.displayName)));
        EXPECT_TRUE(fs::is_directory(Profiles() / base));
        EXPECT_EQ(profile->GetLockFilePath(), EnginePath(Profiles() / base / ".lock"));
    }
}

TEST_F(ProfileTest, ThreeLettersGiveSixteenCharactersAndTakenNamesAreNeverReused) {
    EXPECT_TRUE(IsNameWithDigits(Utf8(New(u"Ann")->GetFileName()), "ann_", 12));
    // Long stems: the plain name first, then '_' and digits rather than the same file.
    auto first = Saved(u"Abcdefghijklmnop", 1);
    // The "!" drops out, so both names come to the same 16-letter stem. The plain name is taken by
    // the first profile, and four digits are added to the second.
    auto second = Saved(u"abcdefghijklmnop!", 2);
    EXPECT_EQ(Utf8(first->GetFileName()), "abcdefghijklmnop.upf");
    EXPECT_TRUE(IsNameWithDigits(Utf8(second->GetFileName()), "abcdefghijklmnop_", 4));
    // Loading the first profile after the second was saved shows that its file was not
    // overwritten.
    auto reopened = Open(first->GetFileName());
    reopened->Load();
    EXPECT_EQ(reopened->counter, 1u);
    EXPECT_EQ(Utf8(reopened->GetDisplayName()), "Abcdefghijklmnop");
    // A 14-letter stem has room for one digit: with all ten taken, the digits widen.
    for (char digit = '0'; digit <= '9'; ++digit)
        dir_.Write("user/profiles/abcdefghijklmn_" + std::string(1, digit) + ".upf", "x");
    EXPECT_TRUE(IsNameWithDigits(Utf8(New(u"Abcdefghijklmn")->GetFileName()), "abcdefghijklmn_", 2));
    // A leftover folder without its file counts as taken as well.
    fs::create_directories(Profiles() / "abcdefghijklmnopq");
    // Taking the plain name here would make the new profile adopt whatever the leftover folder
    // holds.
    EXPECT_NE(Utf8(New(u"abcdefghijklmnopq")->GetFileName()), "abcdefghijklmnopq.upf");
}

TEST_F(ProfileTest, SaveWritesTheFileTheLockAndTheBackupAndLoadReadsThemBack) {
    auto profile = New(u"Alice");
    profile->Reset(true);
    profile->counter = 42;
    profile->SetValueA(7);
    profile->SetValueB(0xA0B0C0D0u);
    profile->SetFlagC(true);
    profile->GetBlockD()[0] = 0x11;
    profile->GetBlockD()[31] = 0x22;
    profile->SetFlagE(true);
    // The clock is read on both sides of the save, so the stamp can be checked as a range without
    // knowing the exact second.
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_TRUE(profile->Save());
    const auto after = static_cast<uint32_t>(std::time(nullptr));

    const std::string base = Utf8(profile->GetFileName()).substr(0, 16);
    const std::string file = TestSupport::ReadFileBytes(Profiles() / (base + ".upf"));
    // The body starts at byte 25. Without this check the reads at fixed places below could go past
    // the end of a short file.
    ASSERT_GE(file.size(), 25u);
    // The size field counts the whole file, itself included.
    EXPECT_EQ(U32At(file, 0), file.size());
    EXPECT_EQ(file.substr(4, 5), "QM5PF");
    EXPECT_EQ(U32At(file, 9), 100u);
    // Game block, then the base block at the end of the file.
    std::string name = "\x06";
    for (char c : std::string("Alice")) name += std::string{c, '\0'};
    name += std::string(2, '\0');
    std::string blockD(32, '\0');
    blockD[0] = 0x11;
    blockD[31] = 0x22;
    // The body in file order: the game's counter, the display name, A, B, C, the 32 bytes of D, E,
    // and last the integrity code. That is 4 + 13 + 4 + 4 + 1 + 32 + 1 + 4 = 63 bytes, so the
    // whole file has 88.
    const std::string expected =
        U32(42) + name + U32(7) + U32(0xA0B0C0D0u) + "\x01" + blockD + "\x01" + U32(profile->ComputeIntegrityCode());
    EXPECT_EQ(file.substr(25), expected);
    EXPECT_NE(profile->ComputeIntegrityCode(), 0u);

    const std::string lock = TestSupport::ReadFileBytes(Profiles() / base / ".lock");
    ASSERT_EQ(lock.size(), 8u);
    // Two equal stamps mark a finished save.
    EXPECT_EQ(U32At(lock, 0), U32At(lock, 4));
    EXPECT_GE(U32At(lock, 0), before);
    EXPECT_LE(U32At(lock, 0), after);
    EXPECT_EQ(TestSupport::ReadFileBytes(Copies() / (base + ".upf")), file);
    EXPECT_EQ(TestSupport::ReadFileBytes(Copies() / base / "state.dat"), "42");
    EXPECT_EQ(TestSupport::ReadFileBytes(Copies() / base / ".lock"), lock);
    // The temporary file must be gone once the save is done.
    EXPECT_FALSE(fs::exists(Profiles() / (base + ".upf.tmp")));

    auto loaded = Open(profile->GetFileName());
    loaded->Reset(false);
    loaded->Load();
    EXPECT_EQ(Utf8(loaded->GetDisplayName()), "Alice");
    EXPECT_EQ(loaded->counter, 42u);
    EXPECT_EQ(loaded->GetValueA(), 7u);
    EXPECT_EQ(loaded->GetValueB(), 0xA0B0C0D0u);
    EXPECT_TRUE(loaded->GetFlagC());
    EXPECT_EQ(loaded->GetBlockD()[31], 0x22);
    EXPECT_TRUE(loaded->GetFlagE());
    EXPECT_EQ(loaded->GetStoredIntegrityCode(), profile->ComputeIntegrityCode());

    // A full reset clears A, B, C and E but keeps block D.
    loaded->Reset(true);
    EXPECT_EQ(loaded->GetValueA(), 0u);
    EXPECT_EQ(loaded->GetValueB(), 0u);
    EXPECT_FALSE(loaded->GetFlagC());
    EXPECT_FALSE(loaded->GetFlagE());
    EXPECT_EQ(loaded->GetBlockD()[0], 0x11);
    EXPECT_EQ(loaded->GetSaveStartStamp(), 0u);
}

TEST_F(ProfileTest, LongDisplayNamesAreCutToWhatTheFileHolds) {
    // The file stores the length in one byte that counts the terminating zero, so 254 characters
    // are the most that fit and the 255th is cut. The file name has its own limit of 64 letters.
    auto profile = Saved(std::u16string(255, u'x'), 1);
    EXPECT_EQ(profile->GetDisplayName().size(), ProfileBase::kMaxDisplayNameLength);
    EXPECT_EQ(Utf8(profile->GetFileName()), std::string(64, 'x') + ".upf");
    auto loaded = Open(profile->GetFileName());
    loaded->Load();
    // The cut name comes back as it was saved, so nothing more is lost on the way through the
    // file.
    EXPECT_EQ(loaded->GetDisplayName(), std::u16string(254, u'x'));
}

TEST_F(ProfileTest, TheIntegrityCodeCoversEveryFileOfTheFolderButTheLock) {
    auto profile = New(u"Cora");
    EXPECT_EQ(profile->ComputeIntegrityCode(), 0u);  // an empty folder
    const fs::path folder = user_ / "profiles" / Utf8(profile->GetFileName()).substr(0, 16);
    Overwrite(folder / "a.dat", "first");
    const uint32_t one = profile->ComputeIntegrityCode();
    EXPECT_NE(one, 0u);
    fs::create_directories(folder / "sub");
    Overwrite(folder / "sub" / "b.dat", "second");
    const uint32_t two = profile->ComputeIntegrityCode();
    EXPECT_NE(two, one);
    // The same length with one other letter: the code has to depend on the contents, not just on
    // names and sizes.
    Overwrite(folder / "sub" / "b.dat", "secone");
    EXPECT_NE(profile->ComputeIntegrityCode(), two);
    // Writing the old bytes again brings the old code back, so the time of writing plays no part
    // in it.
    Overwrite(folder / "sub" / "b.dat", "second");
    EXPECT_EQ(profile->ComputeIntegrityCode(), two);
    // The lock changes during each save, so a code that covered it would not match the one already
    // stored in the profile file.
    Overwrite(folder / ".lock", "12345678");
    EXPECT_EQ(profile->ComputeIntegrityCode(), two);
    fs::remove(folder / "a.dat");
    EXPECT_NE(profile->ComputeIntegrityCode(), two);
}

TEST_F(ProfileTest, AUserFolderWhosePathHoldsLockStillHasItsFilesChecked) {
    // The folder's own path now contains ".lock". If the lock were left out by searching the whole
    // path, each file would be skipped, the code would be 0, and the edit below would go
    // unnoticed.
    user_ = dir_.Path() / "saves.lock" / "user";
    auto profile = Saved(u"Dora", 5);
    EXPECT_NE(profile->ComputeIntegrityCode(), 0u);
    Overwrite(Profiles() / Utf8(profile->GetFileName()).substr(0, 16) / "state.dat", "6");
    EXPECT_EQ(LoadError(profile->GetFileName()), "Checksum codes are not equal, profile corrupt!");
}

TEST_F(ProfileTest, LoadFailsWithTheReasonAndLogsIt) {
    auto profile = Saved(u"Edna", 3);
    const std::u16string fileName = profile->GetFileName();
    const std::string base = Utf8(fileName).substr(0, 16);
    const fs::path file = Profiles() / (base + ".upf");
    const fs::path lock = Profiles() / base / ".lock";
    const std::string good = TestSupport::ReadFileBytes(file);
    const std::string goodLock = TestSupport::ReadFileBytes(lock);
    const std::string full = Utf8(EnginePath(file));
    const std::string corrupt = "Checksum codes are not equal, profile corrupt!";
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string message;
    };
    // Offsets follow the file's layout: the magic is at 4, the version at 9. Byte 30 is the first
    // letter of the name, after the 25-byte header, the four-byte counter and the length byte. The
    // replacements keep the file's size, so the size field stays right.
    const Case cases[] = {
        {"no file", [&] { fs::remove(file); }, "Failed to open '" + full + "' file"},
        {"wrong magic", [&] { Overwrite(file, std::string(good).replace(4, 5, "QM5PX")); },
         "Incorrect + '" + full + "' file format"},
        {"wrong version", [&] { Overwrite(file, std::string(good).replace(9, 4, U32(99))); },
         "Incorrect '" + full + "' format version (99), current is 100"},
        {"a body byte changed", [&] { Overwrite(file, std::string(good).replace(30, 1, "\x7f")); },
         "Incorrect file '" + full + "' format (wrong checksum)!"},
        {"a folder file changed", [&] { Overwrite(Profiles() / base / "state.dat", "4"); }, corrupt},
        {"a folder file added", [&] { Overwrite(Profiles() / base / "extra.dat", "x"); }, corrupt},
        {"lock stamps differ", [&] { Overwrite(lock, U32(5) + U32(6)); }, corrupt},
        {"lock cut short", [&] { Overwrite(lock, goodLock.substr(0, 6)); }, corrupt},
        {"no lock", [&] { fs::remove(lock); }, corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
        EXPECT_EQ(LoadError(fileName), c.message);
        // The log adds a line break in front and a "!" behind, so a message that already ends in
        // "!" is expected with two.
        EXPECT_EQ(TestSupport::LoggedTexts(), std::vector<std::string>{"\n" + c.message + "!"});
        // Repairs whatever the case damaged; rewriting also brings back a removed file, and
        // removing an absent "extra.dat" is no error. The load at the end proves that the next
        // case starts from a whole profile.
        Overwrite(file, good);
        Overwrite(Profiles() / base / "state.dat", "3");
        fs::remove(Profiles() / base / "extra.dat");
        Overwrite(lock, goodLock);
        EXPECT_EQ(LoadError(fileName), "<loaded>");
    }
    // A save cut off after its start mark is told apart from damage, whatever the folder holds.
    Overwrite(Profiles() / base / "state.dat", "4");
    // Just a zero end stamp means an unfinished save; the stamps 5 and 6 above count as damage.
    // The state file is changed as well, to show that the lock decides before the integrity code
    // is compared.
    Overwrite(lock, goodLock.substr(0, 4) + U32(0));
    EXPECT_EQ(LoadError(fileName), "The last save of the profile did not finish");
}

TEST_F(ProfileTest, RestoreBringsBackTheLastGoodSaveAndNeedsAWholeBackup) {
    auto profile = Saved(u"Fay", 8);
    const std::string base = Utf8(profile->GetFileName()).substr(0, 16);
    const std::string good = TestSupport::ReadFileBytes(Profiles() / (base + ".upf"));
    // Damages all at once: a changed file, an extra file and a broken profile file.
    Overwrite(Profiles() / base / "state.dat", "9");
    Overwrite(Profiles() / base / "stray.dat", "x");
    Overwrite(Profiles() / (base + ".upf"), "broken");
    EXPECT_TRUE(profile->RestoreFromBackup());
    EXPECT_EQ(TestSupport::ReadFileBytes(Profiles() / (base + ".upf")), good);
    EXPECT_EQ(TestSupport::ReadFileBytes(Profiles() / base / "state.dat"), "8");
    // The stray file has to go: a restore that merely copied over the folder would leave it there,
    // and the integrity code would no longer match.
    EXPECT_FALSE(fs::exists(Profiles() / base / "stray.dat"));
    EXPECT_EQ(LoadError(profile->GetFileName()), "<loaded>");

    // Without the backup folder, or with the folder but not the file, nothing changes.
    for (const char* missing : {"folder", "file"}) {
        SCOPED_TRACE(missing);
        fs::remove_all(std::string(missing) == "folder" ? Copies() / base : Copies() / (base + ".upf"));
        Overwrite(Profiles() / base / "state.dat", "10");
        EXPECT_FALSE(profile->RestoreFromBackup());
        EXPECT_EQ(TestSupport::ReadFileBytes(Profiles() / base / "state.dat"), "10");
        EXPECT_EQ(TestSupport::ReadFileBytes(Profiles() / (base + ".upf")), good);
    }
}

// The leftovers of saves and copies cut off before their end (".tmp", ".part") never
// travel between the profile and its backup, and a load clears them from the profile.
TEST_F(ProfileTest, LeftoversOfCutOffSavesAndCopiesAreClearedAndNeverCopied) {
    auto profile = Saved(u"Hana", 4);
    const std::string base = Utf8(profile->GetFileName()).substr(0, 16);
    // One leftover lies in a subfolder, so the cleaning has to go down the whole tree.
    const char* leftovers[] = {"state.dat.tmp", ".state.dat.4242-0.part", "deeper/notes.txt.tmp"};
    auto leaveIn = [&](const fs::path& folder) {
        for (const char* leftover : leftovers) {
            fs::create_directories((folder / leftover).parent_path());
            Overwrite(folder / leftover, "cut off");
        }
    };
    auto leftIn = [&](const fs::path& folder) {
        int found = 0;
        // Each check adds 0 or 1, so 0 means that none of the leftovers is there.
        for (const char* leftover : leftovers) found += fs::exists(folder / leftover);
        return found;
    };
    // First the way from backup to profile, then from profile to backup, and last the load, which
    // clears the profile's own folder.
    leaveIn(Copies() / base);
    EXPECT_TRUE(profile->RestoreFromBackup());
    EXPECT_EQ(leftIn(Profiles() / base), 0);
    leaveIn(Profiles() / base);
    profile->MakeBackup();
    EXPECT_EQ(leftIn(Copies() / base), 0);
    // The leftovers are still in the folder when this load begins, and they must not make the
    // integrity code fail.
    EXPECT_EQ(LoadError(profile->GetFileName()), "<loaded>");
    EXPECT_EQ(leftIn(Profiles() / base), 0);
    EXPECT_EQ(TestSupport::ReadFileBytes(Profiles() / base / "state.dat"), "4");
}

// Deleting leaves nothing of the profile or its backup; moving aside keeps both under
// "profiles_damaged", with the backup in a subfolder of its own.
TEST_F(ProfileTest, DeleteAndMoveAsideTakeFileFolderAndBackup) {
    auto deleted = Saved(u"Gail", 1);
    const std::string gail = Utf8(deleted->GetFileName()).substr(0, 16);
    deleted->DeleteFiles();
    for (const fs::path& path :
         {Profiles() / gail, Profiles() / (gail + ".upf"), Copies() / gail, Copies() / (gail + ".upf")}) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }

    // Moving the first profile away frees its plain name, so the second round gets the same base
    // name and finds the target folder taken; "_1" is added there. The counters 2 and 3 show that
    // each folder holds its own save.
    for (int round = 0; round < 2; ++round) {
        auto moved = Saved(u"Abcdefghijklmnopqr", 2 + round);
        const std::string base = "abcdefghijklmnopqr";
        moved->MoveToDamagedFolder();
        const fs::path target = user_ / "profiles_damaged" / (round == 0 ? base : base + "_1");
        EXPECT_EQ(TestSupport::ReadFileBytes(target / base / "state.dat"), std::to_string(2 + round));
        EXPECT_TRUE(fs::is_regular_file(target / (base + ".upf")));
        EXPECT_TRUE(fs::is_regular_file(target / "backup" / (base + ".upf")));
        EXPECT_TRUE(fs::is_directory(target / "backup" / base));
        EXPECT_FALSE(fs::exists(Profiles() / base));
        EXPECT_FALSE(fs::exists(Profiles() / (base + ".upf")));
        EXPECT_FALSE(fs::exists(Copies() / base));
    }
}

}  // namespace
