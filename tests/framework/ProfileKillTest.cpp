// Processes that save a profile and the .ini file over and over, or that start and put a
// damaged profile back from its backup, are killed at random moments; whatever the
// moment, the next start must find exactly one whole profile: the save in flight or the
// one before, and a whole .ini file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Config.h"
#include "engine/core/Random.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::ProfileBase;
using TestSupport::EnginePath;
using TestSupport::KillChild;
using TestSupport::Report;
using TestSupport::Reports;
using TestSupport::StartReporting;
using TestSupport::TestProfile;
using TestSupport::TestProfileManager;

constexpr char16_t kTitle[] = u"Kill Test";
// Last in the file's order, so that a cut-off file loses it first.
constexpr char kIniCounter[] = "zz_kill_counter";

// The .ini file of the test's user folder, with the counter registered.
class IniFile {
public:
    explicit IniFile(const std::u16string& user) : config_(user, kTitle, false, "", false, false) {
        config_.RegisterInt(counter_, "0", kIniCounter, true);
        config_.Load();
    }
    uint32_t Counter() const { return static_cast<uint32_t>(*counter_); }
    bool Save(uint32_t counter) {
        *counter_ = static_cast<int32_t>(counter);
        return config_.Save();
    }

private:
    CorvaneEngine::Config config_;
    int32_t* counter_ = nullptr;
};

// The child of a save round: loads the profile as a start would, reports 0 once loaded,
// then saves the profile (and the .ini file) with a growing counter, reporting each
// finished save, until it is killed.
[[noreturn]] void SaveUntilKilled(const std::u16string& user, const std::u16string& fileName, bool withIni,
                                  int reportFd) {
    TestProfile profile(user, ProfileBase::kOpenExisting, fileName, false);
    profile.Reset(false);
    try {
        profile.Load();
    } catch (...) {
        _exit(3);
    }
    IniFile ini(user);
    Report(reportFd, 0);
    for (uint32_t counter = profile.counter + 1;; ++counter) {
        profile.counter = counter;
        if (!profile.Save() || (withIni && !ini.Save(counter))) _exit(4);
        Report(reportFd, counter);
    }
}

// The child of a restore round: a start (the profile list's scan, which puts a damaged
// profile back from its backup), reporting 1 when it is done; then it waits to be killed.
[[noreturn]] void StartUntilKilled(const std::u16string& user, int reportFd) {
    Report(reportFd, 0);
    TestProfileManager manager(user);
    manager.Load(true);
    Report(reportFd, 1);
    for (;;) pause();
}

// What a kill can break does not depend on the disk: memory-backed files, where there
// are, keep the many saves quick.
std::optional<std::string> MemoryFolder() {
    if (fs::is_directory("/dev/shm")) return std::string("/dev/shm");
    return std::nullopt;
}

template <typename Function>
std::chrono::microseconds TimeOf(Function function) {
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

class ProfileKillTest : public ::testing::Test {
protected:
    ProfileKillTest() {
        if (const std::optional<std::string> memory = MemoryFolder()) temporaryFolder_.emplace("TMPDIR", memory);
        dir_.emplace();
        user_ = EnginePath(dir_->Path() / "user");
        CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed);
    }

    // Makes the profile "Kit" with the counter 1 and the .ini file with it; gives the
    // time one save of both takes.
    std::chrono::microseconds MakeProfile() {
        TestProfileManager manager(user_);
        manager.Load(true);
        auto* profile = static_cast<TestProfile*>(manager.CreateProfile(u"Kit"));
        fileName_ = profile->GetFileName();
        IniFile ini(user_);
        profile->counter = 1;
        std::chrono::microseconds took = TimeOf([&] {
            EXPECT_TRUE(profile->Save());
            EXPECT_TRUE(ini.Save(1));
        });
        return took;
    }

    fs::path ProfilesFolder() const { return dir_->Path() / "user" / "profiles"; }
    std::string BaseName() const { return TestSupport::Utf8(fileName_.substr(0, fileName_.size() - 4)); }

    // Whether the profile's last save was cut off before its end (its lock stamps differ).
    bool SaveWasCutOff() const {
        const std::string lock = TestSupport::ReadFileBytes(ProfilesFolder() / BaseName() / ".lock");
        return lock.size() != 8 || lock.substr(0, 4) != lock.substr(4, 4);
    }

    // A start after the kills: exactly one profile, undamaged, holding `oldCounter` or
    // `oldCounter + 1`, its state file agreeing. Gives the counter loaded.
    uint32_t CheckOneWholeProfile(uint32_t oldCounter) {
        TestProfileManager manager(user_);
        manager.Load(true);
        EXPECT_EQ(manager.GetProfileCount(), 1u);
        EXPECT_FALSE(manager.IsDamaged());
        if (manager.GetProfileCount() != 1) return oldCounter;
        const TestProfile* loaded = manager.Profile(0);
        EXPECT_EQ(TestSupport::Utf8(loaded->GetDisplayName()), "Kit");
        EXPECT_TRUE(loaded->counter == oldCounter || loaded->counter == oldCounter + 1)
            << "loaded " << loaded->counter << ", last reported " << oldCounter;
        EXPECT_EQ(TestSupport::ReadFileBytes(ProfilesFolder() / BaseName() / "state.dat"),
                  std::to_string(loaded->counter));
        return loaded->counter;
    }

    std::optional<TestSupport::ScopedEnv> temporaryFolder_;
    std::optional<TestSupport::TempDir> dir_;
    std::u16string user_;
    std::u16string fileName_;
};

// Kills spread over the child's first few saves, once it has loaded and saved once: the
// save in flight is cut at every point of its steps, its backup and the .ini file's save.
TEST_F(ProfileKillTest, EveryStartAfterAKillFindsTheLastOrThePreviousSave) {
    constexpr int kKills = 200;
    const auto saveTime = MakeProfile();
    const auto longest = std::clamp<int64_t>(saveTime.count() * 4, 500, 40000);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int64_t> delay(0, longest);

    uint32_t known = 1;
    int inFlight = 0;
    int iniInFlight = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fd = -1;
        const pid_t child =
            StartReporting(fd, [&](int reportFd) { SaveUntilKilled(user_, fileName_, true, reportFd); });
        ASSERT_GE(child, 0);
        Reports reports(fd);
        // Loaded, then the first save done: from here on the child only saves.
        ASSERT_EQ(reports.Next(), std::optional<uint32_t>(0));
        ASSERT_TRUE(reports.Next()) << "the child ended before its first save";
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_TRUE(KillChild(child)) << "the child stopped by itself";
        const uint32_t reported = reports.Last(known);

        const uint32_t loaded = CheckOneWholeProfile(reported);
        const uint32_t iniCounter = IniFile(user_).Counter();
        EXPECT_TRUE(iniCounter == reported || iniCounter == reported + 1)
            << ".ini holds " << iniCounter << ", last reported " << reported;
        inFlight += loaded == reported + 1;
        iniInFlight += iniCounter == reported + 1;
        known = loaded;
        if (HasFailure()) break;
    }
    EXPECT_FALSE(fs::exists(dir_->Path() / "user" / "profiles_damaged"));
    // The kills do reach the saves: the save in flight had got far enough to be the one
    // loaded in a fair share of them.
    EXPECT_GE(inFlight, kKills / 10);
    std::cout << "kills: " << kKills << ", in-flight saves loaded: " << inFlight
              << ", in-flight .ini saves loaded: " << iniInFlight << ", profiles lost: 0\n";
    ::testing::Test::RecordProperty("save_in_flight_loaded", inFlight);
    ::testing::Test::RecordProperty("ini_in_flight_loaded", iniInFlight);
}

// A kill in the middle of a save, then the next start killed while it puts the profile
// back from its backup; then a start that runs through. Rounds go on until a hundred
// starts were killed during their restore.
TEST_F(ProfileKillTest, AStartKilledWhileItRestoresTheProfileLosesNothing) {
    constexpr int kKilledRestores = 100;
    constexpr int kMostRounds = 2000;
    const auto saveTime = MakeProfile();
    // One start that puts the profile back, timed, so that the kills can be spread over it.
    {
        TestProfile damaged(user_, ProfileBase::kOpenExisting, fileName_, false);
        damaged.WriteSaveStart();
    }
    const auto startTime = TimeOf([&] { TestProfileManager(user_).Load(true); });
    std::mt19937 random(20240612);
    // Most kills land before the save's end, whose backup takes the rest of its time.
    std::uniform_int_distribution<int64_t> saveDelay(0, std::clamp<int64_t>(saveTime.count() / 2, 200, 20000));
    std::uniform_int_distribution<int64_t> startDelay(0, std::clamp<int64_t>(startTime.count(), 500, 100000));

    uint32_t known = 1;
    int killedRestores = 0;
    int rounds = 0;
    for (; rounds < kMostRounds && killedRestores < kKilledRestores; ++rounds) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        int fd = -1;
        const pid_t saver =
            StartReporting(fd, [&](int reportFd) { SaveUntilKilled(user_, fileName_, false, reportFd); });
        ASSERT_GE(saver, 0);
        uint32_t reported = known;
        {
            Reports reports(fd);
            ASSERT_EQ(reports.Next(), std::optional<uint32_t>(0));
            ASSERT_TRUE(reports.Next()) << "the child ended before its first save";
            std::this_thread::sleep_for(std::chrono::microseconds(saveDelay(random)));
            ASSERT_TRUE(KillChild(saver));
            reported = reports.Last(known);
        }
        if (SaveWasCutOff()) {
            const pid_t starter = StartReporting(fd, [&](int reportFd) { StartUntilKilled(user_, reportFd); });
            ASSERT_GE(starter, 0);
            Reports reports(fd);
            ASSERT_EQ(reports.Next(), std::optional<uint32_t>(0));
            std::this_thread::sleep_for(std::chrono::microseconds(startDelay(random)));
            ASSERT_TRUE(KillChild(starter));
            // Killed before the start was done: its restore was cut off.
            killedRestores += reports.Last(0) == 0;
        }
        known = CheckOneWholeProfile(reported);
        if (HasFailure()) break;
    }
    EXPECT_GE(killedRestores, kKilledRestores) << "in " << rounds << " rounds";
    EXPECT_FALSE(fs::exists(dir_->Path() / "user" / "profiles_damaged"));
    std::cout << "rounds: " << rounds << ", starts killed while restoring: " << killedRestores
              << ", profiles lost: 0\n";
    ::testing::Test::RecordProperty("killed_restores", killedRestores);
}

}  // namespace
