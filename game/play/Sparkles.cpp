/*
 * Runs a particle effect on a layer and decides anew on each update whether it is enabled. The
 * decision comes before the effect's own update, so a change of the input window or of the
 * settings counts in the same frame, paused or not.
 */
#include "game/play/Sparkles.h"

#include "engine/gui/GUIWindow.h"
#include "game/shell/DifficultySettings.h"
#include "particles/Ember.h"
#include "scene/SceneLayer.h"

namespace TheGame {

Sparkles::Sparkles(const DifficultySettings* difficulty, SceneTools::SceneLayer& layer,
                   GameTools::DataKeeper* resources, SceneTools::SceneVariableManager* variables)
    : resources_(resources),
      difficulty_(difficulty),
      layer_(layer),
      effect_(std::make_unique<SceneTools::Ember>(layer, variables)) {}

Sparkles::~Sparkles() { effect_.reset(); }

bool Sparkles::IsAllowed() const {
    const CorvaneEngine::GUIWindow* window = layer_.GetInputWindow();
    const bool takesInput = window != nullptr && window->IsEffectivelyEnabled();
    // A layer without an input window, or missing difficulty settings, counts as not allowed.
    return takesInput && difficulty_ != nullptr && difficulty_->hiddenObjectSparklesOn;
}

void Sparkles::Update(bool paused) {
    if (effect_ == nullptr) return;
    effect_->SetEnabled(IsAllowed());
    effect_->Update(paused);
}

}  // namespace TheGame
