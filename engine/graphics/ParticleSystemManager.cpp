/*
 * Makes particle systems in two steps, a template loaded from a file and running copies of it, and
 * advances the copies.
 */
#include "engine/graphics/ParticleSystemManager.h"

#include "engine/core/Error.h"

namespace CorvaneEngine {

ParticleSystem* ParticleSystemManager::LoadParticleSystem(std::string_view path, bool temporaryTextures) {
    try {
        return new ParticleSystem(path, temporaryTextures);
    } catch (const Error&) {
        // Like a loaded template, this one stays out of the list, so Update does not advance it.
        return new ParticleSystem();  // the failure is already logged
    }
}

ParticleSystem* ParticleSystemManager::CreateParticleSystem(const ParticleSystem& source) {
    auto* system = new ParticleSystem(source);
    Add(system);
    return system;
}

void ParticleSystemManager::Update() {
    for (ParticleSystem* system : *this) system->Update();
}

}  // namespace CorvaneEngine
