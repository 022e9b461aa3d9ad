// A process that saves a profile over and over is killed at random moments; whatever the
// moment, the next start must find a whole profile: the save in flight or the one before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Random.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::ProfileBase;
using TestSupport::EnginePath;
using TestSupport::TestProfile;
using TestSupport::TestProfileManager;

constexpr int kKills = 200;

// The child: loads the profile as a start would and saves it with a growing counter,
// reporting each finished save on the pipe, until it is killed.
[[noreturn]] void SaveUntilKilled(const std::u16string& user, const std::u16string& fileName, int reportFd) {
    TestProfile profile(user, ProfileBase::kOpenExisting, fileName, false);
    profile.Reset(false);
    try {
        profile.Load();
    } catch (...) {
        _exit(3);
    }
    for (uint32_t counter = profile.counter + 1;; ++counter) {
        profile.counter = counter;
        if (!profile.Save()) _exit(4);
        if (write(reportFd, &counter, sizeof(counter)) != sizeof(counter)) _exit(5);
    }
}

// The last counter the child reported, or `fallback` when it reported none.
uint32_t LastReported(int fd, uint32_t fallback) {
    uint32_t value = 0;
    uint32_t last = fallback;
    while (read(fd, &value, sizeof(value)) == sizeof(value)) last = value;
    return last;
}

// What a kill can break does not depend on the disk: memory-backed files, where there
// are, keep the many saves quick.
std::optional<std::string> MemoryFolder() {
    if (fs::is_directory("/dev/shm")) return std::string("/dev/shm");
    return std::nullopt;
}

TEST(ProfileKillTest, EveryStartAfterAKillFindsTheLastOrThePreviousSave) {
    const std::optional<std::string> memory = MemoryFolder();
    std::optional<TestSupport::ScopedEnv> temporaryFolder;
    if (memory) temporaryFolder.emplace("TMPDIR", memory);
    TestSupport::TempDir dir;
    const std::u16string user = EnginePath(dir.Path() / "user");
    CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed);
    std::u16string fileName;
    std::chrono::microseconds saveTime{};
    {
        TestProfileManager manager(user);
        manager.Load(true);
        auto* profile = static_cast<TestProfile*>(manager.CreateProfile(u"Kit"));
        fileName = profile->GetFileName();
        profile->counter = 1;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(profile->Save());
        saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }
    // Kills spread over the child's start and its first few saves.
    const auto longest = std::clamp<int64_t>(saveTime.count() * 3, 2000, 30000);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int64_t> delay(0, longest);

    const std::string base = TestSupport::Utf8(fileName.substr(0, fileName.size() - 4));
    uint32_t known = 1;
    int inFlight = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            SaveUntilKilled(user, fileName, report[1]);
        }
        close(report[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const uint32_t reported = LastReported(report[0], known);
        close(report[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

        TestProfileManager manager(user);
        manager.Load(true);
        ASSERT_EQ(manager.GetProfileCount(), 1u);
        EXPECT_FALSE(manager.IsDamaged());
        const TestProfile* loaded = manager.Profile(0);
        EXPECT_EQ(TestSupport::Utf8(loaded->GetDisplayName()), "Kit");
        EXPECT_TRUE(loaded->counter == reported || loaded->counter == reported + 1)
            << "loaded " << loaded->counter << ", last reported " << reported;
        EXPECT_EQ(TestSupport::ReadFileBytes(dir.Path() / "user" / "profiles" / base / "state.dat"),
                  std::to_string(loaded->counter));
        inFlight += loaded->counter == reported + 1;
        known = loaded->counter;
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "user" / "profiles_damaged"));
    // How often the save in flight had got far enough to count.
    ::testing::Test::RecordProperty("save_in_flight_loaded", inFlight);
}

}  // namespace
