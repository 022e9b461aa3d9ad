#pragma once

#include <memory>

#include "scene/SceneEffectBase.h"

namespace GameTools {
class DataKeeper;
}
namespace SceneTools {
class Ember;
class SceneLayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

struct DifficultySettings;

// The glitter of a hidden object: a particle effect on its layer (the layer's "effect_file"
// and the rest, as for "ember") that runs only while the layer takes input and the player's
// difficulty settings ask for hidden-object sparkles.
class Sparkles : public SceneTools::SceneEffectBase {
public:
    // A layer without "effect_file" ends the program (the particle effect's own rule).
    Sparkles(const DifficultySettings* difficulty, SceneTools::SceneLayer& layer, GameTools::DataKeeper* resources,
             SceneTools::SceneVariableManager* variables);
    ~Sparkles() override;

    void Update(bool paused) override;

    SceneTools::Ember* GetEffect() const { return effect_.get(); }
    SceneTools::SceneLayer& GetLayer() const { return layer_; }
    GameTools::DataKeeper* GetResources() const { return resources_; }

private:
    bool IsAllowed() const;

    GameTools::DataKeeper* resources_;
    const DifficultySettings* difficulty_;
    SceneTools::SceneLayer& layer_;
    std::unique_ptr<SceneTools::Ember> effect_;
};

}  // namespace TheGame
