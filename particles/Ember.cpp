/*
 * Ties the life of a particle effect to whether its layer's window can be seen. Update calls Start
 * or Stop each time, and both return at once when the effect is already in that state; a non-null
 * device_ marks it as started. Start builds the device and its model, then Load adds library, file
 * and emitter in that order. While the effect runs, Update places the model, advances the emitter
 * in slices and may restart it. Drawing happens separately, when the engine model calls
 * DrawCallback.
 */
#include "particles/Ember.h"

#include <algorithm>

#include "engine/core/EngineLog.h"
#include "engine/core/ParseNumbers.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIWindow.h"
#include "particles/CMessageException.h"
#include "particles/EmberDevice.h"
#include "particles/EmberLibrary.h"
#include "particles/IEmberFile.h"
#include "particles/IEmberParticleEmitter.h"
#include "scene/SceneEffectsFactoryBase.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableManager.h"

namespace SceneTools {

namespace {

using CorvaneEngine::ToWideString;

std::string StringAttribute(SceneLayer::Node& element, std::string_view name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

int32_t IntAttribute(SceneLayer::Node& element, std::string_view name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? CorvaneEngine::IntFromToken(value) : 0;
}

float FloatAttribute(SceneLayer::Node& element, std::string_view name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? CorvaneEngine::FloatFromToken(value) : 0.0f;
}

float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

std::unique_ptr<SceneEffectBase> MakeEmber(SceneLayer& layer, GameTools::DataKeeper*, SceneVariableManager* variables) {
    return std::make_unique<Ember>(layer, variables);
}

}  // namespace

Ember::Ember(SceneLayer& layer, SceneVariableManager* variables)
    : window_(layer.GetWindow()), variables_(variables), startedVariable_(layer.GetPath() + "_already_started") {
    SceneLayer::Node& element = *layer.GetElement();
    effectFile_ = StringAttribute(element, "effect_file");
    manualLoop_ = IntAttribute(element, "manual_loop") != 0;
    startTime_ = FloatAttribute(element, "start_time");
    offsetMovement_ = IntAttribute(element, "offset_movement") != 0;
    // Writing the variable here makes Start find it non-empty, so even the first showing is
    // pre-warmed.
    if (IntAttribute(element, "hot_start") != 0 && variables_ != nullptr)
        variables_->SetVariable(startedVariable_, "1");
    if (effectFile_.empty()) {
        CorvaneEngine::RaiseFatalError(u"Ember effect hasnt effect file_name (" + ToWideString(layer.GetName()) + u")");
    }
}

Ember::~Ember() { Stop(); }

void Ember::Register() { SceneEffectsFactoryBase::RegisterEffectMaker("ember", &MakeEmber); }

std::vector<float> Ember::FrameSlices(float frameTime) {
    std::vector<float> slices;
    // A frame of 0.05 s gives slices of 0.02, 0.02 and about 0.01; a frame time of zero or less
    // gives none, so the emitter does not advance.
    for (float remaining = frameTime; remaining > 0.0f; remaining -= slices.back()) {
        slices.push_back(std::min(kLongestSlice, remaining));
    }
    return slices;
}

void Ember::DrawCallback(CorvaneEngine::Model&, void* effect) {
    auto* ember = static_cast<Ember*>(effect);
    // Start creates the model before Load creates the emitter, so the callback has to cope with
    // having no emitter yet.
    if (ember != nullptr && ember->emitter_ != nullptr) ember->emitter_->Render();
}

// Without a window the effect counts as hidden, so Update never starts it.
bool Ember::IsShown() const {
    return enabled_ && window_ != nullptr && window_->IsEffectivelyEnabled() && window_->IsEffectivelyVisible() &&
           window_->GetEffectiveAlpha() > kLeastAlpha;
}

void Ember::Update(bool paused) {
    if (IsShown()) {
        Start();
    } else {
        Stop();
    }
    if (device_ != nullptr) device_->UpdateModelTransform(offsetMovement_);
    // A pause stops only the simulation: the model has already been placed above and keeps
    // following its window.
    if (emitter_ == nullptr || paused) return;
    for (const float slice : FrameSlices(FrameTime())) Advance(slice);
    // The peak records whether the effect has emitted anything since its last start, which
    // RestartWhenFinished needs. A negative count is raised to 0 before the cast, which would
    // otherwise make it huge.
    mostParticles_ = std::max(mostParticles_, static_cast<uint32_t>(std::max(emitter_->GetNumParticles(), 0)));
    RestartWhenFinished();
}

void Ember::Advance(float dt) {
    float x = 0.0f;
    float y = 0.0f;
    // With offset movement the emitter stays at the origin, because the model's matrix already
    // carries the window's position and adding it here would count it twice.
    if (!offsetMovement_ && window_ != nullptr) {
        const CorvaneEngine::Vector2 position = window_->GetAbsolutePosition();
        x = position.x;
        y = position.y;
    }
    emitter_->Move(time_, dt);
    emitter_->Prepare(time_, dt, x, -y, 0.0f, true);
    time_ += dt;
}

void Ember::RestartWhenFinished() {
    // A peak of 0 means no particles have been seen yet; without that test, an effect with a
    // delayed first particle would be restarted on each update and never get going.
    if (!manualLoop_ || emitter_->IsInfinite() || mostParticles_ == 0 || emitter_->HasParticles()) return;
    mostParticles_ = 0;
    time_ = 0.0f;
    emitter_->Restart();
}

void Ember::Start() {
    if (device_ != nullptr) return;
    device_ = std::make_unique<EmberDevice>(window_);
    device_->CreateModel(&Ember::DrawCallback, this);
    const std::string path = kParticlesFolder + effectFile_;
    try {
        Load(path);
    } catch (const Engine::CMessageException& error) {
        Fail(ToWideString(error.GetMessage()), path);
    } catch (...) {
        // Clears the half-built state before passing the exception on; otherwise device_ would
        // stay set and later calls of Start would take the effect for started.
        Stop();
        throw;
    }
    std::string* started = variables_ != nullptr ? &variables_->GetOrCreateVariable(startedVariable_) : nullptr;
    if (started != nullptr && !started->empty()) {
        PreWarm(startTime_);
    } else if (started != nullptr) {
        *started = "1";
    }
}

void Ember::Load(const std::string& path) {
    library_ = std::make_unique<EmberLibrary>(0);
    library_->Get()->Init(device_.get(), nullptr);
    file_.reset(library_->LoadFile(path));
    file_->CreateTextures();
    if (file_->GetNumEmitters() < 1) Fail(u"Ember effect has no emitter", path);
    const char* name = file_->GetEmitter(0)->GetName();
    if (name == nullptr) Fail(u"Ember effect's first emitter has no name", path);
    emitter_.reset(file_->CreateEmitter(name));
}

void Ember::Fail(std::u16string_view text, const std::string& path) {
    // The text and path must not refer to anything Stop frees, since both are still used after it.
    Stop();
    CorvaneEngine::RaiseFatalError(std::u16string(text) + u" file " + ToWideString(path));
}

void Ember::PreWarm(float startTime) {
    if (emitter_ == nullptr) return;
    // Whole steps may overshoot: a start time of 0.5 takes three steps and ends at 0.6. Advance
    // moves time_, so a start time of zero or less takes no step.
    for (int step = 0; step < kMostPreWarmSteps && time_ < startTime; ++step) Advance(kPreWarmStep);
}

void Ember::Stop() {
    if (device_ == nullptr) return;
    time_ = 0.0f;
    mostParticles_ = 0;
    // Textures go first, while the file and device still exist. The resets then run in the reverse
    // order of creation, so that nothing outlives what it was built on.
    if (file_ != nullptr) file_->DestroyTextures();
    emitter_.reset();
    file_.reset();
    library_.reset();
    device_.reset();
}

}  // namespace SceneTools
