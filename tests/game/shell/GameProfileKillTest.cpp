// A process saving a whole game profile over and over (both gameplays with their side
// files, the achievements and the game block) is killed at random moments; the next start
// must always find the last save or the one before, every file of one generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "quest/saves/Achievement.h"
#include "quest/saves/AchievementManager.h"
#include "quest/saves/ProfileScene.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/shell/ProfileWorld.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using TheGame::Profile;

constexpr char kVariable[] = "kill_generation";
constexpr char kScene[] = "kill_scene";
constexpr char kItem[] = "lamp";
constexpr char kAchievement[] = "achievment_04";
// The .sif keeps the generation's low bits as found flags of this many items.
constexpr uint32_t kFlagItems = 12;

Ostrel::ProfileGameState* Gameplays(Profile& profile, int index) {
    return index == 0 ? &profile.GetMainGameState() : &profile.GetBonusGameState();
}

// Stamps the generation into every kind of file the profile keeps and saves it: each
// gameplay's variables, inventory and scene file, and the achievements.
bool SaveGeneration(Profile& profile, uint32_t generation) {
    for (int gameplay = 0; gameplay < 2; ++gameplay) {
        Ostrel::ProfileGameState& state = *Gameplays(profile, gameplay);
        state.GetVariables().SetVariable(kVariable, std::to_string(generation));
        state.GetInventory().entries.assign(1, Ostrel::ProfileInventoryEntry{kItem, {}, generation});
        Ostrel::ProfileScene& scene = *state.AddScene(kScene);
        auto& items = scene.GetRecord(0).items;
        items.resize(kFlagItems);
        for (uint32_t bit = 0; bit < kFlagItems; ++bit)
            items[bit] = {"item" + std::to_string(bit), ((generation >> bit) & 1) != 0};
        state.SaveSceneInfo(scene);
    }
    profile.GetAchievementManager().FindAchievement(kAchievement)->progress = static_cast<int32_t>(generation);
    return profile.Save();
}

// The generation every file of the profile holds, or nullopt when two of them differ.
std::optional<uint32_t> LoadedGeneration(Profile& profile) {
    const uint32_t generation =
        static_cast<uint32_t>(profile.GetAchievementManager().FindAchievement(kAchievement)->progress);
    for (int gameplay = 0; gameplay < 2; ++gameplay) {
        Ostrel::ProfileGameState& state = *Gameplays(profile, gameplay);
        if (state.GetVariables().GetVariable(kVariable) != std::to_string(generation)) return std::nullopt;
        const auto& entries = state.GetInventory().entries;
        if (entries.size() != 1 || entries[0].collected != generation) return std::nullopt;
        const Ostrel::ProfileScene* scene = state.FindScene(kScene);
        if (scene == nullptr || scene->GetRecordList().empty()) return std::nullopt;
        const auto& items = scene->GetRecord(0).items;
        if (items.size() != kFlagItems) return std::nullopt;
        for (uint32_t bit = 0; bit < kFlagItems; ++bit) {
            if (items[bit].found != (((generation >> bit) & 1) != 0)) return std::nullopt;
        }
    }
    return generation;
}

// Reports the generation the profile holds, then saves generation after generation,
// reporting each finished save, until it is killed.
[[noreturn]] void SaveUntilKilled(Profile& profile, uint32_t loaded, int reportFd) {
    TestSupport::Report(reportFd, loaded);
    for (uint32_t generation = loaded + 1;; ++generation) {
        if (!SaveGeneration(profile, generation)) _exit(5);
        TestSupport::Report(reportFd, generation);
    }
}

// Memory-backed files, where there are, keep the many saves quick; a kill breaks the same.
std::optional<std::string> MemoryFolder() {
    if (fs::is_directory("/dev/shm")) return std::string("/dev/shm");
    return std::nullopt;
}

class GameProfileKillTest : public ::testing::Test {
protected:
    GameProfileKillTest() : temporaryFolder_("TMPDIR", MemoryFolder()), world_(std::nullopt) {}

    // Makes the profile "Kit" at generation 1 and starts once.
    void MakeProfile() {
        {
            TheGame::ProfileManager manager(world_.User());
            EXPECT_TRUE(SaveGeneration(*static_cast<Profile*>(manager.CreateProfile(u"Kit")), 1));
        }
        known_ = CheckOneWholeProfile(1);
    }

    // Starts a saving child from the last start; gives its pipe's reader after its first report.
    std::pair<pid_t, std::unique_ptr<TestSupport::Reports>> StartSaver() {
        int fd = -1;
        const pid_t child =
            TestSupport::StartReporting(fd, [&](int reportFd) { SaveUntilKilled(StartedProfile(), known_, reportFd); });
        auto reports = std::make_unique<TestSupport::Reports>(fd);
        EXPECT_EQ(reports->Next(), std::optional<uint32_t>(known_));
        return {child, std::move(reports)};
    }

    // The time one of the child's saves takes now, measured between two of its reports after
    // its first save (slower than later ones: the child's first writes copy the pages it shares
    // with the test), so that the kill that follows is spread over a save as long as this one.
    std::chrono::microseconds SaveTimeNow(TestSupport::Reports& reports) {
        EXPECT_EQ(reports.Next(), std::optional<uint32_t>(known_ + 1));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(reports.Next(), std::optional<uint32_t>(known_ + 2));
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }

    // A start after a kill: one undamaged profile, every file at `reported` or the one after.
    // The start's list stays for the next child, which saves the profile it loaded.
    uint32_t CheckOneWholeProfile(uint32_t reported) {
        start_ = std::make_unique<TheGame::ProfileManager>(world_.User());
        EXPECT_EQ(start_->GetProfileCount(), 1u);
        EXPECT_FALSE(start_->IsDamaged());
        if (start_->GetProfileCount() != 1) return reported;
        Profile& profile = StartedProfile();
        EXPECT_EQ(profile.GetDisplayName(), u"Kit");
        const std::optional<uint32_t> generation = LoadedGeneration(profile);
        EXPECT_TRUE(generation.has_value()) << "files of different generations";
        if (!generation) return reported;
        EXPECT_TRUE(*generation == reported || *generation == reported + 1)
            << "loaded " << *generation << ", last reported " << reported;
        return *generation;
    }

    Profile& StartedProfile() const { return *static_cast<Profile*>(start_->GetProfile(0)); }

    TestSupport::ScopedEnv temporaryFolder_;
    ShellTest::ProfileWorld world_;
    std::unique_ptr<TheGame::ProfileManager> start_;
    uint32_t known_ = 0;
};

TEST_F(GameProfileKillTest, EveryStartAfterAKillFindsTheLastOrThePreviousSave) {
    constexpr int kKills = 200;
    MakeProfile();
    ASSERT_FALSE(HasFailure());
    std::mt19937 random(20261214);
    // Somewhat past the save's end, so that kills also land after it; measured again in every
    // round, as a busy machine makes some saves many times longer than others.
    std::uniform_real_distribution<double> shareOfASave(0.0, 1.25);

    int inFlight = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        auto [child, reports] = StartSaver();
        ASSERT_GE(child, 0);
        const auto saveTime = SaveTimeNow(*reports);
        std::this_thread::sleep_for(saveTime * shareOfASave(random));
        ASSERT_TRUE(TestSupport::KillChild(child)) << "the child stopped by itself";
        const uint32_t reported = reports->Last(known_);
        const uint32_t loaded = CheckOneWholeProfile(reported);
        inFlight += loaded == reported + 1;
        known_ = loaded;
        if (HasFailure()) break;
    }
    EXPECT_FALSE(fs::exists(world_.UserPath() / "profiles_damaged"));
    // The kills reach the saves' ends too: the save in flight was far enough to be loaded.
    EXPECT_GT(inFlight, 0);
    std::cout << "kills: " << kKills << ", in-flight saves loaded: " << inFlight << "\n";
}

}  // namespace
