#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quest/saves/Achievement.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace Ostrel {

// A profile's achievements, by name and in registration order (the file and state-text
// order). The body of "_achievements.ffs" is one entry per registered achievement, no
// count: name (short string), received (u8), progress (i32), target (i32), keys (string list).
//
// The keys come from the place's scripts. A key the file could not hold (over 254 characters)
// is refused with an error line, and so is one that would take the keys past the bound on
// what scripts keep (each key counted with a fixed cost for its bookkeeping).
class AchievementManager {
public:
    // The counted bookkeeping of a key besides its text.
    static constexpr size_t kKeyCost = 128;

    AchievementManager();
    virtual ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // A name already registered logs an error line and gives the existing achievement.
    Achievement& AddAchievement(std::string_view name, int32_t target);
    // An unknown name is fatal. A non-empty key already counted, or a refused one, changes nothing.
    void ReceiveAchievement(std::string_view name, std::string_view key);
    // An unknown name is an error line. A key already counted, or a refused one, changes nothing.
    void IncrementProgress(std::string_view name, std::string_view key);

    void Save(CorvaneEngine::FileBinary& file) const;
    // Reads one entry per registered achievement, in order; throws FileError for a short
    // or damaged body, with nothing changed.
    void Load(CorvaneEngine::FileBinary& file);

    // Per achievement in order "unlocked", "locked" or "<progress>/<target>", joined by "|".
    std::string GetStateText() const;

    Achievement* FindAchievement(std::string_view name) const;
    const std::vector<Achievement*>& GetAchievements() const { return inOrder_; }
    size_t GetHeldBytes() const { return heldBytes_; }

private:
    static size_t HeldBytesOf(std::string_view key) { return kKeyCost + key.size(); }
    // Whether the key may join the achievement's keys; logs why not.
    bool MayAddKey(std::string_view name, std::string_view key) const;
    void AddKey(Achievement& achievement, std::string key);

    std::map<std::string, std::unique_ptr<Achievement>, std::less<>> byName_;
    std::vector<Achievement*> inOrder_;
    size_t heldBytes_ = 0;
};

}  // namespace Ostrel
