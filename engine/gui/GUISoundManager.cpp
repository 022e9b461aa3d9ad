/*
 * Looks sets up by name, creating a set when its first sound is added, and passes the sounds to
 * the engine's sound manager to play.
 */
#include "engine/gui/GUISoundManager.h"

#include "engine/core/SoundManager.h"

namespace CorvaneEngine {

void GUISoundManager::AddSound(const std::string& setName, const std::string& fileName, bool storeInMemory) {
    SoundManager* sounds = SoundManager::Instance();
    if (sounds == nullptr || setName.empty() || fileName.empty()) return;
    // A new name yields an empty pointer here, which the next line fills.
    std::unique_ptr<GUISoundSet>& set = sets_[setName];
    if (set == nullptr) set = std::make_unique<GUISoundSet>();
    set->Add(sounds->CreateSound(fileName, storeInMemory, false));
}

void GUISoundManager::PlaySound(std::string_view setName) {
    SoundManager* sounds = SoundManager::Instance();
    if (sounds == nullptr) return;
    auto it = sets_.find(setName);
    if (it == sets_.end()) return;
    // Next moves the set's rotation on even if the sound manager then plays nothing.
    if (Sound* sound = it->second->Next()) sounds->Play(sound, false);
}

const GUISoundSet* GUISoundManager::FindSet(std::string_view setName) const {
    auto it = sets_.find(setName);
    return it != sets_.end() ? it->second.get() : nullptr;
}

}  // namespace CorvaneEngine
