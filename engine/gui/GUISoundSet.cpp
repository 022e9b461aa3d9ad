/*
 * Steps through a set's sounds in rotation and destroys them with the set, provided the engine's
 * sound manager still exists by then.
 */
#include "engine/gui/GUISoundSet.h"

#include "engine/core/SoundManager.h"

namespace CorvaneEngine {

GUISoundSet::~GUISoundSet() {
    SoundManager* sounds = SoundManager::Instance();
    if (sounds == nullptr) return;
    for (Sound* sound : sounds_) sounds->DestroySound(sound);
}

Sound* GUISoundSet::Next() {
    if (sounds_.empty()) return nullptr;
    ++index_;
    if (index_ >= sounds_.size()) index_ = 0;
    return sounds_[index_];
}

}  // namespace CorvaneEngine
