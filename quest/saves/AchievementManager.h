#pragma once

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
class AchievementManager {
public:
    AchievementManager();
    virtual ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // A name already registered logs an error line and gives the existing achievement.
    Achievement& AddAchievement(std::string_view name, int32_t target);
    // An unknown name is fatal. A non-empty key already counted changes nothing.
    void ReceiveAchievement(std::string_view name, std::string_view key);
    // An unknown name is an error line. A key already counted changes nothing.
    void IncrementProgress(std::string_view name, std::string_view key);

    void Save(CorvaneEngine::FileBinary& file) const;
    // Reads one entry per registered achievement, in order; throws FileError for a short
    // or damaged body, with nothing changed.
    void Load(CorvaneEngine::FileBinary& file);

    // Per achievement in order "unlocked", "locked" or "<progress>/<target>", joined by "|".
    std::string GetStateText() const;

    Achievement* FindAchievement(std::string_view name) const;
    const std::vector<Achievement*>& GetAchievements() const { return inOrder_; }

private:
    std::map<std::string, std::unique_ptr<Achievement>, std::less<>> byName_;
    std::vector<Achievement*> inOrder_;
};

}  // namespace Ostrel
