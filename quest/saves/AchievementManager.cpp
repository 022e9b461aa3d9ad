/*
 * Keeps a profile's achievements, counts the script keys that advance them and moves them to and
 * from the save file. The map owns the objects and the order list points at the same ones, so both
 * must gain an entry together. Both ways of earning an achievement ask MayAddKey before changing a
 * field and store the key through AddKey, which keeps heldBytes_ equal to the cost of all stored
 * keys. The file holds no count, so the same achievements must be registered in the same order
 * before Load.
 */
#include "quest/saves/AchievementManager.h"

#include <algorithm>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "quest/QuestLog.h"
#include "quest/saves/ProfileFields.h"
#include "tools/ScriptLimits.h"

namespace Ostrel {

namespace {

// One entry of the body as read, applied only once the whole body was read.
struct Entry {
    std::string name;
    bool received = false;
    int32_t progress = 0;
    int32_t target = 0;
    std::vector<std::string> keys;
};

}  // namespace

AchievementManager::AchievementManager() = default;

AchievementManager::~AchievementManager() = default;

Achievement& AchievementManager::AddAchievement(std::string_view name, int32_t target) {
    // The existing achievement keeps its own target; the one passed in is dropped.
    if (Achievement* existing = FindAchievement(name)) {
        LogQuestError("Achievement '" + std::string(name) + "' is already received!");
        return *existing;
    }
    auto achievement = std::make_unique<Achievement>(std::string(name), target);
    // Taken before the move below, which empties the unique_ptr. The object itself stays where it
    // is, so the pointer in inOrder_ remains good.
    Achievement& added = *achievement;
    inOrder_.push_back(&added);
    byName_.emplace(std::string(name), std::move(achievement));
    return added;
}

void AchievementManager::ReceiveAchievement(std::string_view name, std::string_view key) {
    Achievement* achievement = FindAchievement(name);
    if (achievement == nullptr)
        RaiseQuestFatalError("ReceiveAchievement: Cannot find achievement '" + std::string(name) + "'");
    const std::string keyText(key);
    // An empty key skips the duplicate test, so receiving without a key is not stopped by an
    // earlier empty one.
    if (!keyText.empty() && achievement->HasKey(keyText)) return;
    if (!MayAddKey(name, key)) return;
    // Fills the counter at once; a negative target has no counter to fill.
    if (achievement->target >= 0) achievement->progress = achievement->target;
    AddKey(*achievement, keyText);
    achievement->received = true;
}

void AchievementManager::IncrementProgress(std::string_view name, std::string_view key) {
    Achievement* achievement = FindAchievement(name);
    if (achievement == nullptr) {
        LogQuestError("Can't find achievement '" + std::string(name) + "' to set progress!");
        return;
    }
    const std::string keyText(key);
    // Unlike in ReceiveAchievement, an empty key is tested like the rest.
    if (achievement->HasKey(keyText)) return;
    if (!MayAddKey(name, key)) return;
    // Widened: a progress read from a file may already be the largest value.
    achievement->progress =
        static_cast<int32_t>(std::min<int64_t>(int64_t{achievement->progress} + 1, achievement->target));
    AddKey(*achievement, keyText);
    // Progress is capped at the target, so testing for equality is enough. With target 3 the third
    // new key gives 3 and sets received; a fourth is stored but progress stays 3.
    if (achievement->progress == achievement->target) achievement->received = true;
}

bool AchievementManager::MayAddKey(std::string_view name, std::string_view key) const {
    const std::string refused = "Achievement '" + std::string(name) + "': a key ";
    if (key.size() > CorvaneEngine::FileBinary::kMaxShortStringLength) {
        LogQuestError(refused + "longer than " + std::to_string(CorvaneEngine::FileBinary::kMaxShortStringLength) +
                      " characters is not counted: the achievements could not be saved with it");
        return false;
    }
    // The bound covers the keys of all achievements together. A key of 10 characters adds 138
    // bytes: its text and kKeyCost.
    if (!GameTools::ScriptLimits::MayKeep(heldBytes_, heldBytes_ + HeldBytesOf(key))) {
        LogQuestError(refused + "is not counted: the achievements' keys would grow past their bound of " +
                      GameTools::ScriptLimits::DescribeKeptBound().text);
        return false;
    }
    return true;
}

void AchievementManager::AddKey(Achievement& achievement, std::string key) {
    // Counted before the move, since a moved-from string no longer has a dependable size.
    heldBytes_ += HeldBytesOf(key);
    achievement.keys.push_back(std::move(key));
}

void AchievementManager::Save(CorvaneEngine::FileBinary& file) const {
    for (const Achievement* achievement : inOrder_) {
        file.WriteShortString(achievement->name);
        WriteU8(file, achievement->received ? 1 : 0);
        CorvaneEngine::WriteU32(file, static_cast<uint32_t>(achievement->progress));
        // The cast keeps the bits: a target of -1 is written as 0xffffffff and Load casts it back
        // to -1.
        CorvaneEngine::WriteU32(file, static_cast<uint32_t>(achievement->target));
        WriteStringList(file, achievement->keys);
    }
}

void AchievementManager::Load(CorvaneEngine::FileBinary& file) {
    // The number of entries comes from the registered achievements: with 5 registered, 5 are read,
    // and each is matched by position, not by name.
    std::vector<Entry> entries(inOrder_.size());
    for (Entry& entry : entries) {
        file.ReadShortString(entry.name);
        entry.received = ReadU8(file) != 0;
        entry.progress = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
        entry.target = static_cast<int32_t>(CorvaneEngine::ReadU32(file));
        ReadStringList(file, entry.keys);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        Achievement& achievement = *inOrder_[i];
        achievement.name = std::move(entries[i].name);
        achievement.received = entries[i].received;
        achievement.progress = entries[i].progress;
        achievement.target = entries[i].target;
        if (!entries[i].keys.empty()) achievement.keys = std::move(entries[i].keys);
    }
    // Recounted from the achievements and not from the entries, because an entry with an empty
    // list leaves the earlier keys in place.
    heldBytes_ = 0;
    for (const Achievement* achievement : inOrder_) {
        for (const std::string& key : achievement->keys) heldBytes_ += HeldBytesOf(key);
    }
}

std::string AchievementManager::GetStateText() const {
    std::string text;
    for (const Achievement* achievement : inOrder_) {
        if (achievement != inOrder_.front()) text += '|';
        // Received is tested first, so a full counter reads as unlocked. One received, one at 2 of
        // 5 and one untouched give "unlocked|2/5|locked".
        if (achievement->received) {
            text += "unlocked";
        } else if (achievement->target < 0 || achievement->progress == 0) {
            text += "locked";
        } else {
            text += std::to_string(achievement->progress) + "/" + std::to_string(achievement->target);
        }
    }
    return text;
}

Achievement* AchievementManager::FindAchievement(std::string_view name) const {
    // The map's transparent comparison finds a string_view without building a string.
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second.get();
}

}  // namespace Ostrel
