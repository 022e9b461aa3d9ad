#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class ShaderDescriptor;
}
namespace GameTools {
class Sprite2D;
}
namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace Ostrel {

class GlintSequence;
class QuestItem;

// A short sparkle over one layer of a scene: a 64 × 64 sprite of the glint material on the
// scene's content window, centred on its layer and moved by its offset. Its sequence starts
// its material animation; it shows while the animation plays, unless hidden by a script,
// its sequence is inactive, all its quests are done or its layer takes no input.
class Glint {
public:
    static constexpr float kSize = 64.0f;
    static constexpr int32_t kWindowLayer = 50;
    static constexpr float kFramesPerSecond = 10.0f;

    Glint(std::string name, GlintSequence& sequence, GameTools::XMLNode<char>& element, SceneTools::ScenePlayer& scene,
          SceneTools::SceneLayer& layer, const CorvaneEngine::Vector2& offset,
          CorvaneEngine::ShaderDescriptor* material);
    virtual ~Glint();
    Glint(const Glint&) = delete;
    Glint& operator=(const Glint&) = delete;

    // The frame: camera, visibility and position.
    void Update();
    // True without quests, or while one of them is not done.
    bool HasOpenQuests() const;
    // The sprite centred on the layer, moved by the offset.
    void UpdatePosition();
    // Whether the sequence may choose it: its layer takes input and is shown.
    bool CanPlay() const;
    // Plays the material animation from its first frame.
    void Start();
    bool IsPlaying() const;
    // Sets the script's show flag; the sprite follows at once.
    void SetEnabled(bool enabled);
    bool IsVisible() const;

    void AddQuest(QuestItem* quest) { quests_.push_back(quest); }

    const std::string& GetName() const { return name_; }
    GlintSequence& GetSequence() const { return *sequence_; }
    GameTools::Sprite2D& GetSprite() const { return *sprite_; }
    const std::vector<QuestItem*>& GetQuests() const { return quests_; }
    GameTools::XMLNode<char>& GetElement() const { return *element_; }
    SceneTools::ScenePlayer& GetScene() const { return *scene_; }
    SceneTools::SceneLayer& GetLayer() const { return *layer_; }
    const CorvaneEngine::Vector2& GetOffset() const { return offset_; }
    bool IsEnabled() const { return enabled_ != 0; }

private:
    void UpdateVisibility();

    std::string name_;
    GlintSequence* sequence_;
    std::unique_ptr<GameTools::Sprite2D> sprite_;
    std::vector<QuestItem*> quests_;
    GameTools::XMLNode<char>* element_;
    SceneTools::ScenePlayer* scene_;
    SceneTools::SceneLayer* layer_;
    CorvaneEngine::Vector2 offset_;
    uint8_t enabled_ = 1;
};

}  // namespace Ostrel
