#pragma once

#include <string>
#include <string_view>

#include "engine/graphics/ParticleEmitter.h"

namespace CorvaneEngine {

class SpriteGroup;

// The engine's own particle emitter: a particle simulation shown as the sprites of its
// own sprite group, which is registered with the sprite-group manager and owned by the
// system. The group's model visible flag is the system's switch: while the model is
// hidden, the system does nothing at all.
//
// A system read from a file is a template that never runs; users run copies made by the
// particle-system manager.
class ParticleSystem : public ParticleEmitter {
public:
    // The default system: default parameters and material, named "self_made".
    ParticleSystem();
    // Reads a particle file and the ".srf" material of the same name (a missing or broken
    // material gives the default one). A file that cannot be read is logged as an error
    // and raised as Error.
    ParticleSystem(std::string_view path, bool temporaryTextures);
    // The template's name and parameters, with a copy of its sprite group; fresh particles.
    ParticleSystem(const ParticleSystem& source);
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem() override;

    // One frame of the timer manager's frame time.
    void Update();
    // Ends the run: age 0, emission off, the emitter's cycle reset, and the system no
    // longer shown (so it stops advancing).
    void StopEmission();

    SpriteGroup* GetSpriteGroup() const { return spriteGroup_; }
    const std::string& GetName() const { return name_; }

private:
    void RegisterSpriteGroup(SpriteGroup* group);

    std::string name_;
    SpriteGroup* spriteGroup_ = nullptr;
};

}  // namespace CorvaneEngine
