#pragma once

// The real game, headless and in process, on the built install folder, in per-user folders
// that outlive it: the kill tests run it in a child process, kill it and start it again in
// the same folders. Each save it makes leaves one of the sample's places, moor_gate or
// ferry_house, after stamping a generation number into what the place saves: a shared
// variable, the place's script storage, the inventory (the coin is carried in odd
// generations only) and, in moor_gate, one more found item of the first list in odd ones.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace KillRun {

namespace fs = std::filesystem;

// The items of moor_gate's first list, found one per visit in this order.
inline constexpr const char* kListItems[] = {"lantern", "quill", "bell", "horseshoe"};
inline constexpr const char* kRoundVariable = "kill_round";
inline constexpr const char* kRoundKey = "kill_round";
inline constexpr const char* kCarriedItem = "coin";

// The folders of one run: they survive every restart.
struct RunFolders {
    fs::path root;
    fs::path DataHome() const { return root / "data-home"; }
    fs::path ConfigHome() const { return root / "config-home"; }
    fs::path RuntimeFolder() const { return root / "run"; }
    fs::path Home() const { return root / "home"; }
    fs::path FatalErrors() const { return root / "fatal"; }
    fs::path UserFolder() const { return DataHome() / "Brantwell Games" / "Quillmoor 5 CE" / "sample"; }
};

// What a place's save holds of the driver's stamps, as read back from disk.
struct SavedStamps {
    uint32_t generation = 0;  // the shared variable; 0 before any
    bool carriesCoin = false;
    uint32_t foundItems = 0;                  // the first this many of kListItems are found
    std::optional<uint32_t> moorGateStorage;  // the places' script storage
    std::optional<uint32_t> ferryHouseStorage;

    bool operator==(const SavedStamps& other) const;
    std::string Describe() const;
};

// What a save of generation `generation` made in `place` holds, when the game was started
// from `start` (the forked savers all begin from the started game's memory): the round
// stamps, the coin for odd generations, and in moor_gate one more found item for odd ones.
SavedStamps ExpectedSave(const SavedStamps& start, const std::string& place, bool hasScripts, uint32_t generation);

// The commands the test sends the driver, one u32 each.
inline constexpr uint32_t kStop = 0;

// Reports of the driver, in order: the generation the started game holds, its place (0
// moor_gate, 1 ferry_house) and whether the place has scripts (1) or not (0). Its first command is the count of found
// items of moor_gate's first list on disk; then for every generation command: the pid of the forked saver, and once the
// saver has ended, its wait status.
inline constexpr uint32_t kMoorGate = 0, kFerryHouse = 1;

// Starts the game in the folders (a new profile "Pia" and "New game" the first time,
// "Continue" later) and plays until the place has loaded; reports what it holds. Then, for
// each generation the test sends, forks a saver: a copy of the running game that stamps
// the generation into what the place saves and leaves the place, ending once the place's
// save is written. The test kills savers at random moments; the driver's own game never
// leaves, so every saver starts from the same state. Ends the process on `kStop`, or with
// a non-zero code when the game logs an error or reaches no place.
[[noreturn]] void RunForkingDriver(const RunFolders& folders, int reportFd, int commandFd);

// Reports of the chest driver: once the game has reached the ferry house (from the moor gate,
// finished, the first time), whether the key came by pop-up (1) or was already carried (0);
// then for each command: the pid of the forked player, kChestOpened once it has opened the
// chest with the key, and once it has ended, its wait status.
inline constexpr uint32_t kChestOpened = 1;

// Starts the game in the folders as RunForkingDriver does and plays into the ferry house,
// where it takes the key. For each command forks a player, a copy of the running game that
// puts the key on the chest and keeps playing in the ferry house (the ferryman, the boat, the
// shelf, the hint) until the test kills it. Ends on `kStop`, or with a non-zero code when the
// game logs a fatal error or does not reach the ferry house.
[[noreturn]] void RunChestDriver(const RunFolders& folders, int reportFd, int commandFd);

}  // namespace KillRun
