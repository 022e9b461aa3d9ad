#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "game/play/lists/GroupTitleBase.h"

namespace CorvaneEngine {
class GUITextLabel;
}
namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

// A title shown as text. Each found item of its group (when the flight calls
// StartCrossOut) grows and fades the old text out and the new one in; once the group is
// complete a cross-out picture plays over it once and the text stays dimmed.
class GroupTitle : public GroupTitleBase {
public:
    enum Stage : int32_t {
        kRefreshed = 0,
        kGrow = 2,
        kFadeOut = 3,
        kFadeIn = 4,
        kSettle = 5,
        kCrossedOut = 7,
        kInitial = 8,
    };
    static constexpr const char* kCrossOutMaterial = "gameplay/ui/ho/cross_out_0";
    static constexpr const char* kDefaultFont = "ho_item_title";
    static constexpr float kDoneAlpha = 0.4f;

    // The cross-out picture comes from the interface registry.
    GroupTitle(Ostrel::Group* group, CorvaneEngine::GUIWindow* titlesArea, const CorvaneEngine::Vector2& position,
               const CorvaneEngine::Vector2& size, GameTools::DataKeeper* interfaceData,
               GameTools::SoundLibrary* sounds);
    ~GroupTitle() override;

    void Update(bool hidden) override;
    void UpdateColor(const SceneTools::SceneVariableManager& variables) override;
    void StartCrossOut() override;
    CorvaneEngine::Vector2 GetCenter() const override;
    void BringToFront() override;
    void Retire() override;
    bool IsCompleted() const override { return crossOutStage_ == kCrossedOut; }

    int32_t GetCrossOutStage() const { return crossOutStage_; }
    const std::u16string& GetTitleText() const { return titleText_; }
    const CorvaneEngine::Color& GetColor() const { return color_; }
    GameTools::Sprite2D* GetCrossOutPicture() const { return crossOut_.get(); }
    CorvaneEngine::GUIWindow* GetContainer() const { return container_; }
    CorvaneEngine::GUITextLabel* GetLabel() const { return label_; }
    bool IsCrossed() const { return crossed_ != 0; }
    bool IsRefreshing() const { return refresh_ != 0; }

private:
    void CreateCrossOutPicture(GameTools::DataKeeper* interfaceData);
    void CreateLabel();
    void StartCrossOutPicture();
    bool IsCrossOutPlaying() const;
    // Advances the stage animation; gives the scale and changes alpha and text for the frame.
    float UpdateStage(CorvaneEngine::Color& color, std::u16string& text);
    void EndStage(int32_t next);
    void ApplyLabel(float scale, const CorvaneEngine::Color& color, const std::u16string& text);

    int32_t crossOutStage_ = kInitial;
    std::u16string titleText_;
    CorvaneEngine::Color color_;
    std::unique_ptr<GameTools::Sprite2D> crossOut_;
    CorvaneEngine::GUIWindow* container_ = nullptr;
    CorvaneEngine::GUITextLabel* label_ = nullptr;
    uint8_t crossed_ = 0;
    uint8_t refresh_ = 0;
    float stageTime_ = 0.0f;
};

}  // namespace TheGame
