#pragma once

#include <memory>
#include <string>

namespace CorvaneEngine {
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

// The strip across the top of the screen that shows one comment: it fades in, stays for a
// time that grows with the text's length, fades out, and a skippable one is cut short by a
// click once it is more than half visible.
class CommentBox {
public:
    CommentBox(GameTools::DataKeeper* resources, CorvaneEngine::GUIWindow* parent);
    virtual ~CommentBox();
    CommentBox(const CommentBox&) = delete;
    CommentBox& operator=(const CommentBox&) = delete;

    // Lines are split at line feeds; the comment stays seconds + 0.05 s per character.
    void SetText(const std::u16string& text, float seconds, bool skippable);
    // Once a frame, on the main game timer's frame time.
    void Update();

    float GetRemaining() const { return remaining_; }
    float GetAlpha() const { return alpha_; }
    bool IsSkippable() const { return skippable_; }
    GameTools::Sprite2D* GetBackground() const { return background_.get(); }
    CorvaneEngine::GUITextLabel* GetLabel() const { return label_; }

private:
    void ApplyAlpha(float alpha);

    std::unique_ptr<GameTools::Sprite2D> background_;
    CorvaneEngine::GUITextLabel* label_ = nullptr;
    float remaining_ = 0.0f;
    float alpha_ = 0.0f;
    bool skippable_ = true;
};

}  // namespace TheGame
