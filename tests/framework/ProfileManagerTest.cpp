/*
 * Checks a profile manager against a real user folder: tests create profiles, alter the files on
 * disk, then start a second manager and look at what it lists, which profile is current and what
 * is left in the folders. Nothing passes from one manager to the next but the files, so each start
 * shows what a restart of the game would find. Profiles live in "profiles", their backups in
 * "profiles_copy", those beyond repair in "profiles_damaged", and "profiles.pmf" names the current
 * one. Damage has to be done after the save it is meant to spoil and before the next start.
 */
#include "framework/ProfileManagerBase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/FileError.h"
#include "engine/core/Random.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::EnginePath;
using TestSupport::TestProfileManager;
using TestSupport::U32;
using TestSupport::Utf8;

// "profiles.pmf" naming the display name (ASCII).
std::string ListFile(const std::string& name) {
    // The length byte counts the terminating zero, so "carol" gives 6, then ten bytes of two-byte
    // characters, then two zero bytes. An empty name still takes three bytes. One byte holds the
    // length, so this helper is good for names of up to 254 characters.
    std::string body(1, static_cast<char>(name.size() + 1));
    for (char c : name) body += std::string{c, '\0'};
    body += std::string(2, '\0');
    // The size field counts itself: 4 bytes of size, 5 of magic and 4 of version make the 13. For
    // "carol" the body has 13 bytes, so the field says 26; for an empty name it says 16.
    return U32(static_cast<uint32_t>(13 + body.size())) + "FLPMF" + U32(101) + body;
}

// Fixture that gives each test its own temporary user folder. Its helpers work on the files
// directly, so a test can damage what a manager wrote without going through the code under test.
class ProfileManagerTest : public ::testing::Test {
protected:
    // The fixed seed makes the random digits in new profile file names the same on every run.
    ProfileManagerTest() : log_(dir_.Path()) { CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed); }

    // A manager as the game makes it at start: created on the user folder, loaded with a scan.
    std::unique_ptr<TestProfileManager> Start() {
        // The manager is new each time and holds nothing from earlier ones. Changes made on disk
        // before this call are therefore what the scan sees.
        auto manager = std::make_unique<TestProfileManager>(EnginePath(user_));
        manager->Load(true);
        return manager;
    }
    std::vector<std::string> Names(const TestProfileManager& manager) const {
        std::vector<std::string> names;
        // Keeps the manager's own order, so comparing the result with a list checks the sorting as
        // well as the names.
        for (size_t i = 0; i < manager.GetProfileCount(); ++i)
            names.push_back(Utf8(manager.GetProfile(i)->GetDisplayName()));
        return names;
    }
    std::string ListBytes() const { return TestSupport::ReadFileBytes(user_ / "profiles.pmf"); }
    fs::path Folder(const GameFramework::ProfileBase& profile) const {
        std::string file = Utf8(profile.GetFileName());
        // Cutting the four characters of ".upf" leaves the base name, which the profile's folder
        // shares with its file.
        return user_ / "profiles" / file.substr(0, file.size() - 4);
    }
    static void Overwrite(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Marks the last save of a profile as cut off: the lock says "save in progress".
    static void InterruptSave(const fs::path& folder) {
        // The lock holds two four-byte stamps, start and end. Keeping the first and zeroing the
        // second is the state between a save's first and last step. The profile must have been
        // saved before, or there is no start stamp to keep.
        std::string lock = TestSupport::ReadFileBytes(folder / ".lock");
        Overwrite(folder / ".lock", lock.substr(0, 4) + U32(0));
    }

    // Members are built in the order they are declared, and both the user path and the log take
    // their place from this folder, so it has to stay first.
    TestSupport::TempDir dir_;
    fs::path user_ = dir_.Path() / "user";
    TestSupport::ScopedTestLog log_;
};

// Follows the list file through creating, selecting and deleting, with one restart in between to
// show that the order and the choice come back from disk.
TEST_F(ProfileManagerTest, ProfilesAreListedByNameAndTheListFileFollowsTheCurrentOne) {
    auto manager = Start();
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(ListBytes(), ListFile(""));  // written at once, naming none
    for (const char16_t* name : {u"bob", u"Alice", u"carol"}) manager->CreateProfile(name);
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"Alice", "bob", "carol"}));
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);  // creating selects nothing

    // The same name in another case is the same profile: nothing new is made.
    EXPECT_EQ(manager->CreateProfile(u" Bob"), manager->FindProfile(u"BOB"));
    EXPECT_EQ(manager->GetProfileCount(), 3u);
    size_t files = 0;
    // Each comparison adds 0 or 1. No Save has been called yet, so the three files were put there
    // by CreateProfile itself.
    for (const auto& entry : fs::directory_iterator(user_ / "profiles")) files += entry.path().extension() == ".upf";
    EXPECT_EQ(files, 3u);

    manager->SetCurrentProfile(manager->FindProfile(u"carol"));
    manager->Save();
    EXPECT_EQ(ListBytes(), ListFile("carol"));

    // The first manager is still alive, but the new one reads its names and the current profile
    // from the files.
    auto again = Start();
    EXPECT_EQ(Names(*again), (std::vector<std::string>{"Alice", "bob", "carol"}));
    ASSERT_NE(again->Current(), nullptr);
    EXPECT_EQ(Utf8(again->Current()->GetDisplayName()), "carol");
    EXPECT_FALSE(again->IsDamaged());

    // Deleting the current profile selects the first remaining; deleting the last names none.
    again->DeleteProfile(u"CAROL");
    EXPECT_EQ(Utf8(again->Current()->GetDisplayName()), "Alice");
    EXPECT_EQ(ListBytes(), ListFile("Alice"));
    // A name that no profile has changes nothing, and deleting "bob", who is not current, leaves
    // Alice selected.
    again->DeleteProfile(u"nobody");
    again->DeleteProfile(u"bob");
    EXPECT_EQ(Utf8(again->Current()->GetDisplayName()), "Alice");
    again->DeleteProfile(u"alice");
    EXPECT_EQ(again->GetCurrentProfile(), nullptr);
    EXPECT_EQ(ListBytes(), ListFile(""));
    // Deleting has to take the backups too, or they would stay behind without a profile.
    EXPECT_TRUE(fs::is_empty(user_ / "profiles"));
    EXPECT_TRUE(fs::is_empty(user_ / "profiles_copy"));
}

TEST_F(ProfileManagerTest, AMissingDamagedOrStaleListFileMakesTheFirstProfileCurrent) {
    {
        auto manager = Start();
        for (const char16_t* name : {u"carol", u"bob", u"Alice"}) manager->CreateProfile(name);
    }
    // In order: no file at all, bytes without the format, a well-formed file naming a profile that
    // does not exist, and a bare 13-byte header whose size field still says 16.
    const std::string cases[] = {"<none>", "garbage", ListFile("Zed"), ListFile("").substr(0, 13)};
    for (const std::string& list : cases) {
        SCOPED_TRACE(list);
        if (list == "<none>")
            fs::remove(user_ / "profiles.pmf");
        else
            Overwrite(user_ / "profiles.pmf", list);
        auto manager = Start();
        ASSERT_NE(manager->Current(), nullptr);
        EXPECT_EQ(Utf8(manager->Current()->GetDisplayName()), "Alice");
        EXPECT_EQ(ListBytes(), ListFile("Alice"));
    }
    // An empty name leaves the choice to the first profile too.
    Overwrite(user_ / "profiles.pmf", ListFile(""));
    // The temporary manager lives until the end of the whole expression, so the profile pointer it
    // gives is still valid while the name is read.
    EXPECT_EQ(Utf8(Start()->Current()->GetDisplayName()), "Alice");
}

TEST_F(ProfileManagerTest, AnInterruptedSaveIsRestoredFromTheBackup) {
    {
        auto manager = Start();
        auto* profile = static_cast<TestSupport::TestProfile*>(manager->CreateProfile(u"Hana"));
        profile->counter = 1;
        // This save leaves a backup with the counter 1, which is what the next start has to bring
        // back.
        ASSERT_TRUE(profile->Save());
        // The next save got as far as the state file and then stopped.
        Overwrite(Folder(*profile) / "state.dat", "2");
        InterruptSave(Folder(*profile));
    }
    // The message list is shared by the whole process, so it is emptied here to leave just what
    // the next start logs.
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    auto manager = Start();
    ASSERT_EQ(manager->GetProfileCount(), 1u);
    EXPECT_EQ(manager->Profile(0)->counter, 1u);
    EXPECT_EQ(TestSupport::ReadFileBytes(Folder(*manager->Profile(0)) / "state.dat"), "1");
    EXPECT_FALSE(manager->IsDamaged());
    EXPECT_FALSE(fs::exists(user_ / "profiles_damaged"));
    // The log tells what happened, and calls nothing damaged.
    const std::string file = Utf8(manager->Profile(0)->GetFileName());
    const std::vector<std::string> logged = TestSupport::LoggedTexts();
    EXPECT_EQ(logged,
              (std::vector<std::string>{"Profile '" + file + "': The last save of the profile did not finish",
                                        "(ProfileManagerBase): Profile '" + file + "' is restored from its backup"}));
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        // An interrupted save that could be put back is no error for the player, so each message
        // has to rank below kError.
        EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Utf8(message.text);
    }
}

TEST_F(ProfileManagerTest, AFolderInThePlaceOfTheProfileFileIsReplacedByTheWholeBackup) {
    std::string file;
    {
        auto manager = Start();
        auto* profile = static_cast<TestSupport::TestProfile*>(manager->CreateProfile(u"Gus"));
        profile->counter = 4;
        ASSERT_TRUE(profile->Save());
        file = Utf8(profile->GetFileName());
    }
    fs::remove(user_ / "profiles" / file);
    // The folder is given contents on purpose: neither a plain remove nor a rename of a file onto
    // it would get it out of the way.
    fs::create_directories(user_ / "profiles" / file / "inside");
    auto manager = Start();
    ASSERT_EQ(manager->GetProfileCount(), 1u);
    EXPECT_EQ(manager->Profile(0)->counter, 4u);
    EXPECT_TRUE(fs::is_regular_file(user_ / "profiles" / file));
    EXPECT_FALSE(manager->IsDamaged());
    EXPECT_FALSE(fs::exists(user_ / "profiles_damaged"));
}

// Copies and saves cut off while they were made (a backup, a restore, the profile list,
// the configuration) left their parts beside the profiles, the backups and in the per-user
// folder itself; a start removes them, and only them.
TEST_F(ProfileManagerTest, TheLeftoversOfCutOffCopiesAreRemovedAtStart) {
    {
        auto manager = Start();
        manager->CreateProfile(u"Ola");
    }
    // Names ending in ".part" or ".tmp" stand in each of the three places a start has to clean:
    // the profiles, the backups and the user folder itself.
    const std::vector<std::string> leftovers = {"profiles/.ola.upf.restoring.4242-0.part",
                                                "profiles_copy/.ola.upf.new.4242-1.part", "profiles/ola.upf.tmp",
                                                "profiles.pmf.tmp", "Quillmoor 5 CE.ini.tmp"};
    for (const std::string& leftover : leftovers) dir_.Write("user/" + leftover, "cut off");
    // "notes.tmp.txt" has ".tmp" in the middle of its name, which must not be enough to have it
    // removed.
    const std::vector<std::string> kept = {"profiles/notes.txt", "Quillmoor 5 CE.ini", "notes.tmp.txt"};
    for (const std::string& file : kept) dir_.Write("user/" + file, "kept");
    auto manager = Start();
    EXPECT_EQ(Names(*manager), std::vector<std::string>{"Ola"});
    for (const std::string& leftover : leftovers) EXPECT_FALSE(fs::exists(user_ / leftover)) << leftover;
    for (const std::string& file : kept) EXPECT_EQ(TestSupport::ReadFileBytes(user_ / file), "kept") << file;
}

TEST_F(ProfileManagerTest, AFolderEditedBehindTheProgramsBackIsRestoredFromTheBackup) {
    {
        auto manager = Start();
        auto* profile = static_cast<TestSupport::TestProfile*>(manager->CreateProfile(u"Ida"));
        profile->counter = 5;
        ASSERT_TRUE(profile->Save());
        // The save finished, so both lock stamps agree; what gives the edit away is the integrity
        // code over the folder's files.
        Overwrite(Folder(*profile) / "state.dat", "999");
    }
    auto manager = Start();
    ASSERT_EQ(manager->GetProfileCount(), 1u);
    EXPECT_EQ(manager->Profile(0)->counter, 5u);
    EXPECT_EQ(TestSupport::ReadFileBytes(Folder(*manager->Profile(0)) / "state.dat"), "5");
    EXPECT_FALSE(manager->IsDamaged());
}

// Makes a second save fail in two different places and checks that file, backup and log stay
// right, then that the next start loads the first save.
TEST_F(ProfileManagerTest, AFailedWriteKeepsTheLastGoodProfile) {
    struct Case {
        const char* what;
        std::function<void(TestSupport::TestProfile&)> block;
    };
    const Case cases[] = {
        // A read-only file where the state file's folder should go.
        {"read-only file in the way",
         [&](TestSupport::TestProfile& profile) {
             // The state file is sent to a subfolder whose name a plain file already holds, so
             // that folder cannot be made.
             profile.stateFolder = u"states\\";
             const fs::path blocker = Folder(profile) / "states";
             Overwrite(blocker, "not a folder");
             fs::permissions(blocker, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        // A folder where the profile's temporary file should go.
        {"folder in the way",
         [&](TestSupport::TestProfile& profile) {
             // A folder bears the temporary file's name, so it cannot be opened for writing; the
             // "x" inside keeps it from being removed as an empty folder.
             fs::create_directories(user_ / "profiles" / (Utf8(profile.GetFileName()) + ".tmp") / "x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the obstacle of the case before, so that "Jo" is created in an empty user folder
        // again.
        fs::remove_all(user_);
        std::string goodFile;
        {
            auto manager = Start();
            auto* profile = static_cast<TestSupport::TestProfile*>(manager->CreateProfile(u"Jo"));
            profile->counter = 1;
            ASSERT_TRUE(profile->Save());
            goodFile = TestSupport::ReadFileBytes(user_ / "profiles" / Utf8(profile->GetFileName()));
            // Taken before the obstacle is set up, to show later that a failed save does not
            // refresh the backup.
            const std::string goodBackup =
                TestSupport::ReadFileBytes(user_ / "profiles_copy" / Utf8(profile->GetFileName()));
            c.block(*profile);
            profile->counter = 2;
            CorvaneEngine::MessageManager::Instance()->ClearMessageList();
            EXPECT_FALSE(profile->Save());
            // One line for each file that was not saved, the profile's among them.
            std::set<std::string> files;
            for (const std::string& line : TestSupport::LoggedTexts()) {
                // A search from the end that may match just at position 0 is a test for "starts
                // with".
                EXPECT_EQ(line.rfind("\nThe file '", 0), 0u) << line;
                const size_t end = line.find("' was not saved: ");
                ASSERT_NE(end, std::string::npos) << line;
                // The set refuses a second entry with the same text up to the file name, so a file
                // reported twice fails here even if the reasons differ.
                EXPECT_TRUE(files.insert(line.substr(0, end)).second) << "said twice: " << line;
            }
            const std::string profileFile = "\\profiles\\" + Utf8(profile->GetFileName());
            EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                    [&](const std::string& file) { return file.ends_with(profileFile); }),
                      1);
            // The lock still says "save in progress", the backup is the last good save.
            const std::string lock = TestSupport::ReadFileBytes(Folder(*profile) / ".lock");
            // Stops the test on a short lock, since substr(4) throws when fewer than four bytes
            // are there.
            ASSERT_EQ(lock.size(), 8u);
            EXPECT_EQ(lock.substr(4), U32(0));
            EXPECT_EQ(TestSupport::ReadFileBytes(user_ / "profiles_copy" / Utf8(profile->GetFileName())), goodBackup);
            EXPECT_EQ(TestSupport::ReadFileBytes(user_ / "profiles" / Utf8(profile->GetFileName())), goodFile);
        }
        // The new manager makes its own profile object, without the changed state folder, and
        // finds the unfinished lock that the failed save left.
        auto manager = Start();
        ASSERT_EQ(manager->GetProfileCount(), 1u);
        EXPECT_EQ(manager->Profile(0)->counter, 1u);
        EXPECT_EQ(Utf8(manager->Profile(0)->GetDisplayName()), "Jo");
        EXPECT_FALSE(manager->IsDamaged());
    }
}

TEST_F(ProfileManagerTest, AProfileThatCannotBeRepairedIsMovedAsideAndTheFlagSet) {
    std::string base;
    {
        auto manager = Start();
        auto* profile = manager->CreateProfile(u"Kim");
        manager->CreateProfile(u"Lea");
        // "kim", the underscore and twelve digits make the 16 characters of the base name.
        base = Utf8(profile->GetFileName()).substr(0, 16);
    }
    // Just the backup's folder goes; its file stays. Half a backup does not serve for a restore,
    // and the remaining half has to turn up under "backup" below.
    fs::remove_all(user_ / "profiles_copy" / base);
    Overwrite(user_ / "profiles" / (base + ".upf"), "not a profile");
    auto manager = Start();
    EXPECT_EQ(Names(*manager), std::vector<std::string>{"Lea"});
    EXPECT_TRUE(manager->IsDamaged());
    const fs::path damaged = user_ / "profiles_damaged" / base;
    EXPECT_EQ(TestSupport::ReadFileBytes(damaged / (base + ".upf")), "not a profile");
    EXPECT_TRUE(fs::is_directory(damaged / base));
    EXPECT_TRUE(fs::is_regular_file(damaged / "backup" / (base + ".upf")));
    EXPECT_FALSE(fs::exists(user_ / "profiles" / (base + ".upf")));
    EXPECT_FALSE(fs::exists(user_ / "profiles" / base));
    // Nothing of it is scanned again.
    EXPECT_FALSE(Start()->IsDamaged());
}

TEST_F(ProfileManagerTest, OnlyFilesWithTheProfileExtensionAreScanned) {
    {
        auto manager = Start();
        manager->CreateProfile(u"Mia");
    }
    // The real extension here is ".tmp", while the next file's extension merely begins with
    // ".upf"; a search for the text ".upf" would wrongly take both.
    dir_.Write("user/profiles/leftover.upf.tmp", "half a save");
    dir_.Write("user/profiles/notes.upfx", "x");
    auto manager = Start();
    EXPECT_EQ(Names(*manager), std::vector<std::string>{"Mia"});
    EXPECT_FALSE(manager->IsDamaged());
    EXPECT_FALSE(fs::exists(user_ / "profiles_damaged"));
}

// Stands in for a disk that fails while a profile is being made, by throwing from the factory
// method that CreateProfile goes through.
class FailingProfileManager : public TestProfileManager {
public:
    using TestProfileManager::TestProfileManager;
    std::unique_ptr<GameFramework::ProfileBase> NewProfile(int, std::u16string_view, bool) override {
        throw CorvaneEngine::FileError(u"disk gone");
    }
};

TEST_F(ProfileManagerTest, AProfileThatCannotBeMadeIsFatal) {
    FailingProfileManager manager(EnginePath(user_));
    try {
        manager.CreateProfile(u"Ned");
        // Reached just when CreateProfile throws nothing; FAIL then leaves the test at once.
        FAIL() << "no fatal error";
    } catch (const CorvaneEngine::FatalError& error) {
        // The fatal error names the profile and carries on the text of the file error behind it.
        EXPECT_EQ(Utf8(error.GetMessage()), "Profile 'Ned' is not created: disk gone");
    }
}

}  // namespace
