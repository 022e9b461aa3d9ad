#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine

namespace GUITools {
class GUITextTool;
}

namespace GameTools {

// A roll of titles, text lines and logo pictures that scroll up through a window. The
// content is the text database's blocks "credits/block_NN/": an optional "title", the lines
// "text_MM" (00, 01, ... without gaps) and an optional "image" under "logos\". The roll ends
// at the first block with neither a title nor a line 00; the end-of-game roll then shows
// "credits/block_end/title" and holds it on screen.
class CreditsRoll {
public:
    struct Settings {
        float speed = 50.0f;  // units per second
        bool loop = false;
        bool final = false;
        float fadeInLength = 30.0f;
        float visibleLength = 480.0f;
        float fadeOutLength = 30.0f;
        float lineExtraGap = 0.0f;
        float titleExtraGap = 0.0f;
        float blockGap = 80.0f;
        std::string titleFont = "credits_title";
        std::string lineFont = "credits_line";
    };

    static constexpr float kLabelWidth = 250.0f;
    static constexpr float kLineHeight = 40.0f;
    static constexpr float kTitleHeight = 50.0f;
    static constexpr float kClosingTitleHeight = 60.0f;
    static constexpr int32_t kLabelLayer = 50;
    // Where in the roll the closing title of the end-of-game roll stops, as a share of the
    // visible length after the fade-in.
    static constexpr float kClosingTitleStop = 0.65f;

    CreditsRoll(const Settings& settings, const GUITools::GUITextTool* texts, const CorvaneEngine::Vector2& position,
                CorvaneEngine::GUIWindow* parent);
    virtual ~CreditsRoll();
    CreditsRoll(const CreditsRoll&) = delete;
    CreditsRoll& operator=(const CreditsRoll&) = delete;

    // Once per frame.
    void Update();
    // Adds the next element; false when there is nothing more to add.
    bool BuildBlock();
    // Removes and deletes every label, picture and the roll window.
    void Clear();

    bool IsFinished() const { return finished_; }
    bool IsEndReached() const { return endReached_; }
    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }
    const std::deque<CorvaneEngine::GUITextLabel*>& GetLabels() const { return labels_; }
    const std::deque<CorvaneEngine::GUIWindow*>& GetPictures() const { return pictures_; }

private:
    enum class LabelKind { kLine, kTitle, kClosingTitle };

    std::string BlockKey(const std::string& item) const;
    std::string LineKey(uint32_t line) const;
    bool HasText(const std::string& key) const;
    void AddLabel(LabelKind kind, const std::string& key);
    void AddPicture(const std::string& fileName);
    static void Move(CorvaneEngine::GUIWindow& window, float distance);
    float Alpha(float position, float fadeInOffset) const;
    // After an element moved: the next element once the gap has been scrolled.
    void BuildWhenGapScrolled();
    void RemovePassed();
    float EndOfRoll() const;

    Settings settings_;
    std::deque<CorvaneEngine::GUITextLabel*> labels_;
    std::deque<CorvaneEngine::GUIWindow*> pictures_;
    CorvaneEngine::GUIWindow* window_ = nullptr;
    const GUITools::GUITextTool* texts_;
    int32_t blockIndex_ = -1;
    uint32_t lineIndex_ = 0;
    float scrolled_ = 0.0f;
    float gap_ = 0.0f;
    bool finished_ = false;
    bool endReached_ = false;
    bool closingTitleShown_ = false;
};

}  // namespace GameTools
