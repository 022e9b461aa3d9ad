#pragma once

#include <string_view>

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/ObjectManager.h"
#include "engine/graphics/ParticleSystem.h"

namespace CorvaneEngine {

// The running particle systems, advanced once a frame after the cameras and before the
// sprite groups, so the sprites written here become vertices in the same frame. A user
// that is done with its copy takes it out of the list (Remove) and deletes it; the copies
// left are deleted with the manager.
class ParticleSystemManager : public ObjectManager<ParticleSystem>, public GlobalPointerHolder<ParticleSystemManager> {
public:
    ParticleSystemManager() = default;
    ~ParticleSystemManager() override = default;

    // A template read from the file, not running; the default system when the file cannot
    // be read.
    ParticleSystem* LoadParticleSystem(std::string_view path, bool temporaryTextures);
    // A running copy of the template, added to the list.
    ParticleSystem* CreateParticleSystem(const ParticleSystem& source);
    // Update of every running system, in list order.
    void Update();
};

}  // namespace CorvaneEngine
