#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/SceneEffectBase.h"
#include "scene/SceneFwd.h"

namespace CorvaneEngine {
class GUIWindow;
class Model;
}  // namespace CorvaneEngine

namespace EmberParticles {
class IEmberFile;
class IEmberParticleEmitter;
}  // namespace EmberParticles

namespace SceneTools {

// The scene-layer effect "ember": plays the first emitter of an effect file on the layer
// while the layer is shown, enabled and not transparent, in slices of at most 0.02 s, and
// draws it at the layer's depth through one engine model. Hiding, disabling or fading the
// layer frees everything; showing it again starts afresh and, once the layer has been
// started before (its "_already_started" variable), fast-forwards to the start time.
//
// Layer attributes: "effect_file" (a file under data\scenes\common\particles\, required),
// "manual_loop" (restart a finite effect once its particles are gone), "start_time",
// "offset_movement" (the whole effect moves with the layer instead of the emitter only) and
// "hot_start" (counts as started before).
class Ember : public SceneEffectBase {
public:
    static constexpr const char* kParticlesFolder = "data\\scenes\\common\\particles\\";
    static constexpr float kLongestSlice = 0.02f;
    static constexpr float kPreWarmStep = 0.2f;
    static constexpr float kLeastAlpha = 0.0001f;
    // Pre-warming stops here (ten minutes of effect), so that a huge or infinite start time
    // cannot hang the scene.
    static constexpr int kMostPreWarmSteps = 3000;

    // An empty "effect_file" ends the program through the fatal-error path.
    Ember(SceneLayer& layer, SceneVariableManager* variables);
    ~Ember() override;

    void Update(bool paused) override;

    // Set by the game before each update; a disabled effect is stopped.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    // The engine model's draw callback: draws the effect's emitter when it has one.
    static void DrawCallback(CorvaneEngine::Model& model, void* effect);
    // Makes the scene effects factory build this effect for layers with effect="ember".
    static void Register();
    // The slices a frame of `frameTime` seconds is simulated in.
    static std::vector<float> FrameSlices(float frameTime);

    bool IsStarted() const { return device_ != nullptr; }
    float GetTime() const { return time_; }
    uint32_t GetMostParticles() const { return mostParticles_; }
    EmberDevice* GetDevice() const { return device_.get(); }
    EmberParticles::IEmberParticleEmitter* GetEmitter() const { return emitter_.get(); }
    const std::string& GetStartedVariableName() const { return startedVariable_; }

private:
    bool IsShown() const;
    void Start();
    void Stop();
    void Load(const std::string& path);
    // Frees everything, then ends the program with the text and the file.
    [[noreturn]] void Fail(std::u16string_view text, const std::string& path);
    void PreWarm(float startTime);
    // One step of the emitter at the current time, then the time moves on.
    void Advance(float dt);
    void RestartWhenFinished();

    CorvaneEngine::GUIWindow* window_;
    SceneVariableManager* variables_;
    std::string effectFile_;
    bool manualLoop_ = false;
    float startTime_ = 0.0f;
    bool offsetMovement_ = false;
    std::string startedVariable_;
    float time_ = 0.0f;
    bool enabled_ = true;
    uint32_t mostParticles_ = 0;
    std::unique_ptr<EmberDevice> device_;
    std::unique_ptr<EmberLibrary> library_;
    std::unique_ptr<EmberParticles::IEmberFile> file_;
    std::unique_ptr<EmberParticles::IEmberParticleEmitter> emitter_;
};

}  // namespace SceneTools
