#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GlobalPointerHolder.h"

namespace CorvaneEngine {

class GUIEditBox;
class GUITextLabel;
class GUIWindow;

// The developer console: a window that slides down from the top of the screen on its key,
// shows the log's messages as they arrive and runs typed lines through the configuration
// (set or show a variable, fire a command), with a history, name completion on Tab,
// pasting and scrolling back. The engine updates it at the start of every frame when one
// is installed. Sizes are in GUI units, y up.
class Console : public GlobalPointerHolder<Console> {
public:
    enum State : int32_t { kOpening = 0, kOpen = 1, kClosing = 2, kClosed = 3 };

    struct Line {
        Color color;
        std::u16string text;
    };

    static constexpr uint32_t kMaxMarkerLength = 254;
    static constexpr int32_t kMaxLineLength = 511;

    // material: a material file without its ".srf"; a missing one leaves the window plain.
    Console(const std::string& material, const std::string& fontName, const std::u16string& title, float opacity,
            float height, float speed);
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void Update();
    void ExecuteLine(const std::u16string& text);
    std::u16string CompleteLine(const std::u16string& text);
    void Open();
    void AddLine(const Color& color, const std::u16string& text);

    State GetState() const { return state_; }
    GUIWindow* GetWindow() const { return window_; }
    GUIEditBox* GetEditBox() const { return editBox_; }
    GUITextLabel* GetMarkerLabel() const { return markerLabel_; }
    GUITextLabel* GetTitleLabel() const { return titleLabel_; }
    const std::vector<GUITextLabel*>& GetLineLabels() const { return lineLabels_; }
    const std::vector<Line>& GetLines() const { return lines_; }
    const std::vector<std::u16string>& GetHistory() const { return history_; }
    int32_t GetScrollOffset() const { return scrollOffset_; }
    float GetLineHeight() const { return lineHeight_; }

private:
    void RegisterVariables(float opacity, float height, float speed);
    void BuildWidgets(const std::string& material, const std::u16string& title);
    GUITextLabel* MakeLabel(float x, float y, uint32_t alignment);
    // Twice the measured half-width: the full width of the text in the console font.
    float TextWidth(const std::u16string& text) const;
    std::u16string FittingMarker() const;

    void TakeNewMessages();
    void Toggle();
    // False when the console is closed after the slide.
    bool Slide();
    void Paste();
    void HandleKey(uint16_t key);
    void Redraw();
    void DeleteLineLabels();
    void SetEditText(const std::u16string& text);
    static std::u16string ReplyFor(int32_t result, const std::string& name);

    State state_ = kClosed;
    std::string* key_ = nullptr;
    float* alpha_ = nullptr;
    float* size_ = nullptr;
    float* speed_ = nullptr;
    std::u16string prompt_ = u"]";
    std::u16string marker_;
    std::string fontName_;
    float screenWidth_ = 0.0f;
    float screenHeight_ = 0.0f;

    GUIWindow* window_ = nullptr;
    GUITextLabel* promptLabel_ = nullptr;
    GUIEditBox* editBox_ = nullptr;
    GUITextLabel* titleLabel_ = nullptr;
    GUITextLabel* markerLabel_ = nullptr;
    std::vector<GUITextLabel*> lineLabels_;

    std::vector<Line> lines_;
    std::vector<std::u16string> history_;
    size_t historyIndex_ = 0;
    int32_t scrollOffset_ = 0;
    bool redraw_ = false;
    float margin_ = 0.0f;
    float lineHeight_ = 0.0f;
};

}  // namespace CorvaneEngine
