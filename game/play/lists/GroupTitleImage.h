#pragma once

#include <memory>
#include <string>

#include "game/play/lists/GroupTitleBase.h"

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

// A title shown as the group's silhouette picture, fitted into its cell. A group with a
// revert colour condition also has a coloured picture; the two cross-fade as the
// condition's scene variable comes and goes. A completed silhouette vanishes.
class GroupTitleImage : public GroupTitleBase {
public:
    static constexpr const char* kAlternativeSuffix = "_green";

    // The pictures come from the level registry.
    GroupTitleImage(Ostrel::Group* group, CorvaneEngine::GUIWindow* titlesArea, const CorvaneEngine::Vector2& position,
                    const CorvaneEngine::Vector2& size, GameTools::DataKeeper* levelData,
                    GameTools::SoundLibrary* sounds);
    ~GroupTitleImage() override;

    void Update(bool hidden) override;
    void UpdateColor(const SceneTools::SceneVariableManager& variables) override;
    CorvaneEngine::Vector2 GetCenter() const override;
    bool IsCompleted() const override { return state_ == kCompleted; }

    GameTools::Sprite2D* GetSilhouette() const { return silhouette_.get(); }
    GameTools::Sprite2D* GetAlternative() const { return alternative_.get(); }

private:
    std::unique_ptr<GameTools::Sprite2D> CreatePicture(GameTools::DataKeeper* levelData,
                                                       const std::string& material) const;

    std::unique_ptr<GameTools::Sprite2D> silhouette_;
    std::unique_ptr<GameTools::Sprite2D> alternative_;
    std::string revertColorCondition_;
};

}  // namespace TheGame
