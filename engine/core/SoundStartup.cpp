/*
 * Sets up sound once at start and then drives it every frame; the sound system comes first in both
 * functions, and the manager's constructor needs one already installed.
 */
#include "engine/core/SoundStartup.h"

#include "engine/core/Error.h"
#include "engine/core/SoundManager.h"
#include "engine/core/SoundSystem_BASS.h"

namespace CorvaneEngine {

bool CreateSoundSystems(Platform::AudioOutput output) {
    try {
        SoundSystem::Instance(new SoundSystem_BASS(output));
        SoundManager::Instance(new SoundManager());
    } catch (const Error&) {
        // A sound system installed before the manager failed stays in place and is still updated
        // every frame.
        return false;
    }
    return true;
}

void UpdateSoundSystems() {
    if (SoundSystem* system = SoundSystem::Instance()) system->Update();
    if (SoundManager* manager = SoundManager::Instance()) manager->SetActive(true);
}

}  // namespace CorvaneEngine
