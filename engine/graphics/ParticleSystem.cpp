/*
 * Connects the particle simulation to the engine: parameters and material come from files, a
 * sprite group supplies the slots, and the frame timer drives each step. The emitter base is built
 * first, because its parameters size the group. The sprite group manager must exist before a
 * system is created.
 */
#include "engine/graphics/ParticleSystem.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/GraphicsFiles.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystemFile.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/graphics/SpriteGroupManager.h"

namespace CorvaneEngine {

namespace {

// Runs while the base is being initialised, so a failure leaves no sprite group behind. Callers
// get a plain Error with the same message.
ParticleSystemParameters ReadParameters(std::string_view path) {
    ParticleSystemParameters parameters;
    try {
        ParticleSystemFile::Read(path, parameters);
    } catch (const Error& error) {
        LogError(error.GetMessage());
        throw Error(error.GetMessage());
    }
    return parameters;
}

// The ".srf" file of the same name; the default material when it is missing or broken.
ShaderDescriptor MaterialBeside(std::string_view path) {
    const std::string materialPath = MaterialPathBeside(path);
    if (!FileManager::Instance()->FileExists(materialPath)) return ShaderDescriptor();
    try {
        return ShaderDescriptor(materialPath);
    } catch (const Error&) {
        return ShaderDescriptor();  // the reader has logged why
    }
}

}  // namespace

ParticleSystem::ParticleSystem() : ParticleEmitter(ParticleSystemParameters()), name_("self_made") {
    RegisterSpriteGroup(new SpriteGroup(parameters.maximumParticles, ShaderDescriptor(), false));
}

ParticleSystem::ParticleSystem(std::string_view path, bool temporaryTextures)
    : ParticleEmitter(ReadParameters(path)), name_(path) {
    RegisterSpriteGroup(new SpriteGroup(parameters.maximumParticles, MaterialBeside(path), temporaryTextures));
}

// The copy gets a group of its own, since each system deletes its group.
ParticleSystem::ParticleSystem(const ParticleSystem& source) : ParticleEmitter(source), name_(source.name_) {
    RegisterSpriteGroup(new SpriteGroup(*source.spriteGroup_));
}

ParticleSystem::~ParticleSystem() {
    // A group no longer registered went with its manager.
    SpriteGroupManager* groups = SpriteGroupManager::Instance();
    // Deleting only after a successful Remove prevents a second delete.
    if (groups != nullptr && groups->Remove(spriteGroup_)) delete spriteGroup_;
}

void ParticleSystem::RegisterSpriteGroup(SpriteGroup* group) {
    spriteGroup_ = group;
    SpriteGroupManager::Instance()->Add(group);
}

void ParticleSystem::Update() {
    // A hidden system stands still: neither its cycle nor its particles age.
    if (!spriteGroup_->IsVisible()) return;
    Advance(TimerManager::Instance()->GetFrameTime(), *spriteGroup_);
}

// Live particles keep their slots and sprites. A last key of -1 lets the first burst fire again
// after a restart.
void ParticleSystem::StopEmission() {
    time = 0.0f;
    emitting = false;
    accumulator = 0.0f;
    lastKey = -1;
    spriteGroup_->GetModel()->ClearFlags(Model::kVisible);
}

}  // namespace CorvaneEngine
