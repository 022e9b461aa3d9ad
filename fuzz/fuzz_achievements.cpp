// Arbitrary bytes as the body of "_achievements.ffs" for three registered achievements:
// the read ends in a FileError with nothing changed, or gives achievements that save and
// read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "quest/saves/AchievementManager.h"

namespace {

void Register(Ostrel::AchievementManager& manager) {
    manager.AddAchievement("achievment_01", -1);
    manager.AddAchievement("achievment_02", 3);
    manager.AddAchievement("achievment_03", 24);
}

std::string Everything(const Ostrel::AchievementManager& manager) {
    std::string text = manager.GetStateText();
    for (const Ostrel::Achievement* achievement : manager.GetAchievements()) {
        text += "|" + achievement->name + ":" + std::to_string(achievement->progress) + ":";
        for (const std::string& key : achievement->keys) text += key + ",";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    Ostrel::AchievementManager manager;
    Register(manager);
    manager.IncrementProgress("achievment_02", "k");
    const std::string before = Everything(manager);
    try {
        CorvaneEngine::FileBinary file(folder.Write("body.bin", data, size), false, 1 << 20);
        manager.Load(file);
    } catch (const CorvaneEngine::FileError&) {
        if (Everything(manager) != before) std::abort();
        return 0;
    }
    // Keys read as an empty list keep those held: start the second read from the same keys.
    const std::u16string saved = folder.FreshPath("saved.bin");
    {
        CorvaneEngine::FileBinary file(saved, true, 0);
        manager.Save(file);
        file.Flush();
    }
    Ostrel::AchievementManager again;
    Register(again);
    for (size_t i = 0; i < again.GetAchievements().size(); ++i) {
        again.GetAchievements()[i]->keys = manager.GetAchievements()[i]->keys;
    }
    CorvaneEngine::FileBinary file(saved, false, 1 << 20);
    again.Load(file);
    if (Everything(again) != Everything(manager)) std::abort();
    return 0;
}
