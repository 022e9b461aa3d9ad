// The real game, leaving the sample's places, is killed at random moments while it saves;
// every next start finds the profile undamaged and the places' saved records (found flags,
// inventory, variables, script storage) all of the last save or of the one before, never a
// mix, and goes on playing from there. The killed savers are copies of a started game
// (forked at the moment the place is left), so that each kill costs a save, not a start;
// the game is started again from disk between series of kills.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "game/shell/Profile.h"
#include "quest/saves/ProfileGameState.h"
#include "quest/saves/ProfileScene.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/PlaceLoopDriver.h"
#include "tests/game/SavedProfiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/TempDir.h"
#include "tools/ScriptStorage.h"

namespace {

namespace fs = std::filesystem;
using KillRun::SavedStamps;

std::optional<uint32_t> StoredGeneration(TheGame::Profile& profile, const std::u16string& place) {
    GameTools::ScriptStorage storage;
    profile.LoadStorage(place, storage);
    const GameTools::ScriptStorage::Value* value = storage.Find(KillRun::kRoundKey);
    if (value == nullptr || !std::holds_alternative<float>(*value)) return std::nullopt;
    return static_cast<uint32_t>(std::get<float>(*value));
}

// The found items of moor_gate's first list; they must be the first ones of the driver's order.
uint32_t FoundListItems(Ostrel::ProfileGameState& state, std::string& problem) {
    const Ostrel::ProfileScene* scene = state.FindScene("moor_gate");
    if (scene == nullptr || scene->GetRecordList().empty()) return 0;
    std::vector<std::string> found;
    for (const auto& item : scene->GetRecord(0).items) {
        if (item.found) found.push_back(item.name);
    }
    for (size_t index = 0; index < found.size(); ++index) {
        if (index >= std::size(KillRun::kListItems) || found[index] != KillRun::kListItems[index]) {
            problem += " found out of order: " + found[index];
        }
    }
    return static_cast<uint32_t>(found.size());
}

// What the profile on disk holds, read with the game's own readers as a start reads it.
struct SavedRecords {
    bool damaged = false;
    size_t profiles = 0;
    SavedStamps stamps;
    std::string moorGateCompleted;  // the gameplay's variable
    std::string problem;
};

SavedRecords ReadSavedRecords(const KillRun::RunFolders& folders) {
    SavedRecords records;
    GameRunTest::SavedProfiles saved(fs::path(CORVANE_BINARY_DIR) / "install", folders.UserFolder(),
                                     folders.root / "checker");
    {
        records.damaged = saved.Manager().IsDamaged();
        records.profiles = saved.Manager().GetProfileCount();
        if (TheGame::Profile* profile = saved.Current()) {
            Ostrel::ProfileGameState& state = profile->GetMainGameState();
            const std::string generation = state.GetVariables().GetVariable(KillRun::kRoundVariable);
            records.stamps.generation = generation.empty() ? 0 : static_cast<uint32_t>(std::stoul(generation));
            records.moorGateCompleted = state.GetVariables().GetVariable("_hidden_completed-moor_gate");
            for (const auto& entry : state.GetInventory().entries) {
                records.stamps.carriesCoin |= entry.name == KillRun::kCarriedItem;
            }
            records.stamps.foundItems = FoundListItems(state, records.problem);
            records.stamps.moorGateStorage = StoredGeneration(*profile, u"moor_gate");
            records.stamps.ferryHouseStorage = StoredGeneration(*profile, u"ferry_house");
        }
    }
    return records;
}

// The driver process: the started game, which forks the savers.
class Driver {
public:
    using Main = void (*)(const KillRun::RunFolders&, int, int);
    explicit Driver(const KillRun::RunFolders& folders, Main main = KillRun::RunForkingDriver) {
        int report[2], command[2];
        if (pipe(report) != 0 || pipe(command) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(report[0]);
            close(command[1]);
            main(folders, report[1], command[0]);
            _exit(0);
        }
        close(report[1]);
        close(command[0]);
        reports_ = std::make_unique<TestSupport::Reports>(report[0]);
        commandFd_ = command[1];
    }
    ~Driver() {
        Send(KillRun::kStop);
        close(commandFd_);
        if (pid_ > 0) TestSupport::WaitForChild(pid_);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    std::optional<uint32_t> Next() { return reports_->Next(); }
    void Send(uint32_t value) const {
        if (write(commandFd_, &value, sizeof(value)) != sizeof(value)) return;
    }

private:
    pid_t pid_ = -1;
    int commandFd_ = -1;
    std::unique_ptr<TestSupport::Reports> reports_;
};

class KillPlaceLoopTest : public ::testing::Test {
protected:
    KillPlaceLoopTest() { folders_.root = root_.Path(); }

    // The profile on disk after a start or a kill: one, undamaged, no fatal error written.
    SavedStamps CheckOneUndamagedProfile() {
        const SavedRecords records = ReadSavedRecords(folders_);
        EXPECT_FALSE(records.damaged);
        EXPECT_EQ(records.profiles, 1u);
        EXPECT_EQ(records.problem, "");
        EXPECT_FALSE(fs::exists(folders_.UserFolder() / "profiles_damaged"));
        EXPECT_TRUE(fs::is_empty(folders_.FatalErrors()));
        return records.stamps;
    }

    // Starts the game from disk; it must continue from the last whole save. Gives the place
    // it continues in.
    std::string StartFromDisk(Driver& driver) {
        const std::optional<uint32_t> generation = driver.Next();
        const std::optional<uint32_t> place = driver.Next();
        const std::optional<uint32_t> scripts = driver.Next();
        EXPECT_TRUE(generation && place && scripts) << "the start reached no place";
        if (!generation || !place || !scripts) return "";
        hasScripts_ = *scripts == 1;
        const SavedStamps onDisk = CheckOneUndamagedProfile();
        if (known_) {
            EXPECT_EQ(onDisk.Describe(), known_->Describe()) << "the start changed the saved records";
        }
        EXPECT_EQ(*generation, onDisk.generation) << "the start did not continue from the saved generation";
        known_ = onDisk;
        driver.Send(onDisk.foundItems);
        return *place == KillRun::kMoorGate ? "moor_gate" : "ferry_house";
    }

    // One saver of the next generation, killed after `delay` (none: left to finish). Checks
    // that the disk holds the last whole save or the saver's, never a mix; whether it holds
    // the saver's.
    bool SaveOnce(Driver& driver, const SavedStamps& start, const std::string& place,
                  std::optional<std::chrono::microseconds> delay) {
        const uint32_t generation = ++generation_;
        driver.Send(generation);
        const std::optional<uint32_t> saver = driver.Next();
        EXPECT_TRUE(saver.has_value()) << "the driver ended";
        if (!saver) return false;
        if (delay) {
            std::this_thread::sleep_for(*delay);
            kill(static_cast<pid_t>(*saver), SIGKILL);
        }
        const std::optional<uint32_t> status = driver.Next();
        EXPECT_TRUE(status.has_value());
        if (!delay) {
            EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the saver failed: " << *status;
        }
        const SavedStamps onDisk = CheckOneUndamagedProfile();
        const SavedStamps saved = KillRun::ExpectedSave(start, place, hasScripts_, generation);
        const bool whole = onDisk == saved || onDisk == *known_;
        EXPECT_TRUE(whole) << "on disk: " << onDisk.Describe() << "\nlast save: " << known_->Describe()
                           << "\nsave in flight: " << saved.Describe();
        if (onDisk == saved) known_ = saved;
        return onDisk == saved;
    }

    TestSupport::TempDir root_;
    KillRun::RunFolders folders_;
    std::optional<SavedStamps> known_;
    uint32_t generation_ = 0;
    bool hasScripts_ = false;
};

TEST_F(KillPlaceLoopTest, EveryStartAfterAKillFindsThePlacesAsTheLastOrThePreviousSaveLeftThem) {
    constexpr int kStarts = 2;
    constexpr int kKillsPerStart = 100;
    std::mt19937 random(20261215);
    std::optional<std::uniform_int_distribution<int64_t>> delay;
    int killed = 0, inFlight = 0;
    std::set<std::string> placesLeft;
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Driver driver(folders_);
        const std::string place = StartFromDisk(driver);
        ASSERT_FALSE(HasFailure());
        const SavedStamps started = *known_;
        placesLeft.insert(place);
        if (!delay) {
            // The first save runs to its end: its length spreads the kills, somewhat past it.
            const auto begin = std::chrono::steady_clock::now();
            EXPECT_TRUE(SaveOnce(driver, started, place, std::nullopt));
            const auto took =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
            delay.emplace(0, took.count() * 5 / 4);
        }
        for (int kill = 0; kill < kKillsPerStart && !HasFailure(); ++kill, ++killed) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            inFlight += SaveOnce(driver, started, place, std::chrono::microseconds((*delay)(random)));
        }
        ASSERT_FALSE(HasFailure());
    }
    // The kills reached the saves' ends too, and both places were left.
    EXPECT_GT(inFlight, 0);
    EXPECT_EQ(placesLeft.size(), 2u);
    std::cout << "kills: " << killed << ", saves whole on disk after their kill: " << inFlight << "\n";
}

// After the key has opened the chest the player keeps playing in the ferry house and is
// killed at a random moment (the killed players are copies of a started game, forked once it
// has taken the key). After every kill the profile on disk loads undamaged with the moor gate
// finished; every next start goes on in the ferry house and hands the key over again: only
// what was done there since it was entered is lost.
TEST_F(KillPlaceLoopTest, AKillAfterTheChestOpenedLosesOnlyTheFerryHouseSinceItWasEntered) {
    constexpr int kStarts = 2;
    constexpr int kKillsPerStart = 5;
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayMs(0, 2000);
    for (int start = 0; start <= kStarts && !HasFailure(); ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Driver driver(folders_, KillRun::RunChestDriver);
        EXPECT_EQ(driver.Next(), std::optional<uint32_t>(1)) << "the key was not handed over on arrival";
        // The last start only shows that the game goes on after the kills.
        for (int round = 0; start < kStarts && round < kKillsPerStart && !HasFailure(); ++round) {
            SCOPED_TRACE("kill " + std::to_string(round));
            driver.Send(1);
            // The forked player's pid, and its report of the open chest, in either order.
            const std::optional<uint32_t> first = driver.Next(), second = driver.Next();
            ASSERT_TRUE(first && second) << "the driver ended";
            ASSERT_TRUE(*first == KillRun::kChestOpened || *second == KillRun::kChestOpened) << "the chest stayed shut";
            const auto player = static_cast<pid_t>(*first == KillRun::kChestOpened ? *second : *first);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
            kill(player, SIGKILL);
            const std::optional<uint32_t> status = driver.Next();
            ASSERT_TRUE(status.has_value());
            EXPECT_TRUE(WIFSIGNALED(*status)) << "the player ended before its kill: " << *status;

            const SavedRecords records = ReadSavedRecords(folders_);
            EXPECT_FALSE(records.damaged);
            EXPECT_EQ(records.profiles, 1u);
            EXPECT_FALSE(fs::exists(folders_.UserFolder() / "profiles_damaged"));
            EXPECT_TRUE(fs::is_empty(folders_.FatalErrors()));
            EXPECT_EQ(records.stamps.foundItems, std::size(KillRun::kListItems));
            EXPECT_EQ(records.moorGateCompleted, "1");
        }
    }
}

}  // namespace
