/*
 * Runs a text console in a window that slides down from the top edge of the screen, showing logged
 * messages and taking typed configuration commands. Update drives it: it stores new messages,
 * reads the toggle key, moves the window, and only while that is showing handles paste, typed keys
 * and drawing. Stored lines, the scroll offset and a redraw flag link the parts: adding a line or
 * scrolling sets the flag, and Redraw then rebuilds the labels. The constructor needs the GUI
 * manager and Config to exist, and registers its settings before building widgets.
 */
#include "engine/Console.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "platform/window/Window.h"

namespace CorvaneEngine {
namespace {

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kInvisible{0.0f, 0.0f, 0.0f, 0.0f};

constexpr uint32_t kLeftBottom = GUITextLabel::kLeft | GUITextLabel::kBottom;
constexpr uint32_t kRightBottom = GUITextLabel::kRight | GUITextLabel::kBottom;

// The buffer has room for the largest float: a sign, 39 digits, the point and four decimals. A
// value of 0.75 gives "0.7500".
std::string FourDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}

// A kind outside 0 to 3 gets a fully transparent colour, yet its line is still stored and takes up
// a row.
const Color& KindColor(int32_t kind) {
    switch (kind) {
        case 0:
            return kWhite;
        case 1:
            return kGreen;
        case 2:
            return kGrey;
        case 3:
            return kRed;
        default:
            return kInvisible;
    }
}

// The clipboard's text as the 8-bit text format gives it: characters outside the code page
// become "?".
std::u16string ClipboardText() {
    auto* window = static_cast<Window_WinOS*>(Window::Instance());
    if (window == nullptr || window->GetPlatformWindow() == nullptr) return {};
    std::u16string text;
    for (char16_t character : window->GetPlatformWindow()->ClipboardText()) {
        // Characters are converted one at a time, so one that has no narrow form turns into a
        // single "?" and the rest of the text survives.
        const std::u16string one(1, character);
        text += ToNarrowString(one).empty() ? u"?" : ToWideString(ToNarrowString(one));
    }
    return text;
}

void ShowWindow(GUIWindow& window, bool show) {
    window.visible = show;
    window.UpdateVisible();
}

void EnableWindow(GUIWindow& window, bool enable) {
    window.enabled = enable;
    window.UpdateEnabled();
}

// Gives both spellings of a command one form: "fps" becomes "\fps", "\fps" stays as it is, and
// empty text becomes a lone backslash.
std::u16string WithBackslash(const std::u16string& text) {
    return !text.empty() && text[0] == u'\\' ? text : u"\\" + text;
}

}  // namespace

Console::Console(const std::string& material, const std::string& fontName, const std::u16string& title, float opacity,
                 float height, float speed)
    : fontName_(fontName) {
    // The screen size is read first because RegisterVariables checks the height against it. A font
    // size of 20 gives a margin of 4 and a line height of 24, which puts the input row at 28, the
    // scroll marker at 52 and the first message row at 76. A missing font counts as size 0.
    GUIManager& gui = *GUIManager::Instance();
    screenWidth_ = gui.GetCamera()->viewWidth;
    screenHeight_ = gui.GetCamera()->viewHeight;
    RegisterVariables(opacity, height, speed);
    const GUIFont* font = gui.GetFontManager() != nullptr ? gui.GetFontManager()->GetFont(fontName_) : nullptr;
    const float fontSize = font != nullptr ? font->size : 0.0f;
    margin_ = fontSize * 0.2f;
    lineHeight_ = fontSize * 1.2f;
    BuildWidgets(material, title);
}

// Without a GUI manager nothing is deleted here. The edit box and the window are deleted only if
// Remove finds them in the manager's lists, and the window goes last because the other widgets
// were made inside it.
Console::~Console() {
    GUIManager* gui = GUIManager::Instance();
    if (gui == nullptr) return;
    DeleteLineLabels();
    for (GUITextLabel* label : {promptLabel_, titleLabel_, markerLabel_}) gui->DeleteTextLabel(label);
    if (gui->GetEditBoxes().Remove(editBox_)) delete editBox_;
    if (gui->GetWindows().Remove(window_)) {
        gui->RemoveTopWindow(window_);
        delete window_;
    }
}

// A creator value outside its range is written over the stored one; one inside it leaves
// the stored value.
void Console::RegisterVariables(float opacity, float height, float speed) {
    Config& config = *Config::Instance();
    config.RegisterFloat(alpha_, FourDecimals(opacity), "ui_console_alpha");
    config.RegisterFloat(size_, FourDecimals(height), "ui_console_size");
    config.RegisterFloat(speed_, FourDecimals(speed), "ui_console_speed");
    config.RegisterString(key_, "ui_console_key");
    // The Register calls above must come first, since these pointers are used straight after them.
    // The conditions are negated ranges, so a NaN counts as outside and is written too.
    if (!(opacity > 0.0f && opacity <= 1.0f)) *alpha_ = opacity;
    if (!(height > 0.0f && height <= screenHeight_)) *size_ = height;
    if (!(speed >= 0.0f)) *speed_ = speed;
}

// The order matters: the window comes first because the other widgets are made inside it, and the
// edit box must have its font before TextWidth or FittingMarker can measure anything.
void Console::BuildWidgets(const std::string& material, const std::u16string& title) {
    GUIManager& gui = *GUIManager::Instance();
    ShaderDescriptor look;
    try {
        look = ShaderDescriptor(material + ".srf");
    } catch (const Error&) {
        look = ShaderDescriptor();  // logged by the reader; the window stays plain
    }
    // The window starts hidden at y = screenHeight_, the same position to which closing returns
    // it.
    window_ = gui.CreateImageWindow({0.0f, screenHeight_}, {screenWidth_, screenHeight_}, nullptr, &look,
                                    gui.GetFrontLayerWindow());
    ShowWindow(*window_, false);

    const float inputLine = margin_ + lineHeight_;
    promptLabel_ = MakeLabel(0.0f, inputLine, kLeftBottom);
    promptLabel_->SetText(prompt_);

    // The box measures texts in the console font for the rest of the layout.
    editBox_ = gui.CreateEditBox({0.0f, inputLine}, {screenWidth_, 0.0f}, nullptr, nullptr, window_);
    editBox_->SetFont(fontName_, editBox_->GetBaseRule());
    const float promptWidth = TextWidth(prompt_);
    editBox_->SetPosition({promptWidth, inputLine});
    editBox_->SetSize({screenWidth_ - promptWidth, 0.0f});
    editBox_->SetAlignment(kLeftBottom);
    editBox_->SetRuleColor(kBlue, editBox_->GetBaseRule());
    editBox_->maxLength = kMaxLineLength;
    editBox_->anyLetter = true;
    editBox_->SetMaxVisibleTextLength(screenWidth_ - 1.0f - promptWidth);
    editBox_->maxTextWidth = 4.0f * screenWidth_;
    EnableWindow(*editBox_, false);

    titleLabel_ = MakeLabel(0.0f, margin_, kRightBottom);
    titleLabel_->SetSize({screenWidth_ - 3.0f, 0.0f});
    titleLabel_->SetText(title);

    marker_ = FittingMarker();
    markerLabel_ = MakeLabel(0.0f, margin_ + 2.0f * lineHeight_, kLeftBottom);
    markerLabel_->SetText(marker_);
    ShowWindow(*markerLabel_, false);
}

GUITextLabel* Console::MakeLabel(float x, float y, uint32_t alignment) {
    GUITextLabel* label =
        GUIManager::Instance()->CreateTextLabel({x, y}, {screenWidth_, 0.0f}, nullptr, nullptr, window_);
    label->SetFont(fontName_, label->GetBaseRule());
    label->SetAlignment(alignment);
    return label;
}

// Measures through the edit box, so it may be called only once editBox_ exists and has the console
// font. The measured size is a half extent, hence the doubling.
float Console::TextWidth(const std::u16string& text) const { return 2.0f * editBox_->MeasureText(text).halfSize.x; }

// Binary search for the longest row of "^" no wider than the screen, relying on the width growing
// with the count. The result has at least one character, even if that one does not fit.
std::u16string Console::FittingMarker() const {
    uint32_t low = 1;
    uint32_t high = kMaxMarkerLength;
    while (low < high) {
        // Rounds up so that the range shrinks on each pass: with low 4 and high 5 the middle is 5.
        // Rounding down would give 4, and low = middle would then loop forever.
        const uint32_t middle = (low + high + 1) / 2;
        if (TextWidth(std::u16string(middle, u'^')) <= screenWidth_) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return std::u16string(low, u'^');
}

// Toggle runs before Slide, so a key press moves the window in the same call. At most one typed
// key is handled per call. While the console is closed the redraw flag stays set, and the labels
// are built once it shows again.
void Console::Update() {
    TakeNewMessages();
    Toggle();
    if (!Slide()) return;
    window_->SetColor({1.0f, 1.0f, 1.0f, *alpha_});
    Controls& controls = *Controls::Instance();
    if (controls.IsKeyDown("LCTRL") && controls.IsKeyPressed("V")) Paste();
    uint16_t key = 0;
    if (!controls.IsInputPaused() && controls.GetTypedKey(key)) HandleKey(key);
    const bool markerShown = scrollOffset_ > 0;
    if (markerLabel_->visible != markerShown) ShowWindow(*markerLabel_, markerShown);
    if (redraw_) Redraw();
}

// Every state takes the messages, so those logged while closed are there on opening.
void Console::TakeNewMessages() {
    // Everything in the list is added on each call, so a message still there at the next Update
    // would appear twice.
    for (const MessageManager::Message& message : MessageManager::Instance()->GetMessages()) {
        AddLine(KindColor(message.kind), message.text);
    }
}

void Console::Toggle() {
    if (!Controls::Instance()->IsKeyPressed(*key_)) return;
    // Pressing the key during a slide reverses it from the present position. Closing keeps the
    // edit text; Open clears it.
    if (state_ == kOpening || state_ == kOpen) {
        state_ = kClosing;
        EnableWindow(*editBox_, false);
    } else {
        Open();
    }
}

// Moves the window by speed times frame time and returns whether it is still showing. With a
// screen height of 768, a size of 300 and 16 units per frame, y falls from 768 to 480 in 18
// frames; the 19th reaches 464, which is past the limit, so y is set to 468 and the state becomes
// open.
bool Console::Slide() {
    const float dt = TimerManager::Instance()->GetFrameTime();
    float y = window_->GetPosition().y;
    switch (state_) {
        case kOpening:
            y -= dt * *speed_;
            if (screenHeight_ - y > *size_) {
                state_ = kOpen;
                y = screenHeight_ - *size_;
                EnableWindow(*editBox_, true);
            }
            break;
        case kOpen:
            // The size is read again on each call, so changing the setting moves a window that is
            // already open.
            y = screenHeight_ - *size_;
            break;
        case kClosing:
            y += dt * *speed_;
            if (y > screenHeight_) {
                state_ = kClosed;
                y = screenHeight_;
                ShowWindow(*window_, false);
                scrollOffset_ = 0;
            }
            break;
        case kClosed:
            return false;
    }
    window_->SetPosition({window_->GetPosition().x, y});
    return state_ != kClosed;
}

void Console::Open() {
    if (state_ != kClosing && state_ != kClosed) return;
    state_ = kOpening;
    ShowWindow(*window_, true);
    SetEditText(u"");
    EnableWindow(*editBox_, true);
}

void Console::Paste() {
    // The clipboard text goes at the end of the edit text, and an empty clipboard leaves the box
    // alone.
    const std::u16string text = ClipboardText();
    if (!text.empty()) SetEditText(editBox_->GetEditText() + text);
}

void Console::HandleKey(uint16_t key) {
    switch (key) {
        case GUIEditBox::kEnter:
            // A copy: executing empties the edit text.
            ExecuteLine(std::u16string(editBox_->GetEditText()));
            break;
        case GUIEditBox::kEscape:
            SetEditText(u"");
            break;
        case GUIEditBox::kTab:
            if (!editBox_->GetEditText().empty()) SetEditText(CompleteLine(editBox_->GetEditText()));
            break;
        case GUIEditBox::kPageUp:
            ++scrollOffset_;
            redraw_ = true;
            break;
        case GUIEditBox::kPageDown:
            if (scrollOffset_ > 0) {
                --scrollOffset_;
                redraw_ = true;
            }
            break;
        case GUIEditBox::kUpArrow:
            // historyIndex_ runs from 0 to history_.size(), the last meaning the blank line after
            // the newest entry. With three entries, Up from 3 shows entries 2, 1 and 0 and then
            // stops; Down from 2 returns to 3 and empties the box.
            if (historyIndex_ > 0) SetEditText(history_[--historyIndex_]);
            break;
        case GUIEditBox::kDownArrow:
            if (historyIndex_ < history_.size()) {
                ++historyIndex_;
                SetEditText(historyIndex_ == history_.size() ? u"" : history_[historyIndex_]);
            }
            break;
        default:
            break;
    }
}

void Console::ExecuteLine(const std::u16string& text) {
    if (text.empty() || text == u"\\") return;
    SetEditText(u"");
    std::string name;
    const int32_t result = Config::Instance()->ParseLine(ToNarrowString(text), &name);
    // An empty line is neither echoed nor remembered. Other input is, even when it fails, so a
    // mistyped command can be recalled and corrected. The echo is added before the reply to keep
    // them in reading order.
    if (result != Config::kEmptyLine) {
        const std::u16string stored = WithBackslash(text);
        history_.push_back(stored);
        historyIndex_ = history_.size();
        AddLine(kBlue, prompt_ + stored);
    }
    const std::u16string reply = ReplyFor(result, name);
    if (!reply.empty()) AddLine(kWhite, reply);
}

std::u16string Console::ReplyFor(int32_t result, const std::string& name) {
    const Config& config = *Config::Instance();
    switch (result) {
        case Config::kInvalidValue:
            return u"Invalid argument\n";
        case Config::kReadOnly:
            return ToWideString("'" + name + "' is read only\n");
        case Config::kNoValue:
            return ToWideString("'" + name + "' is '" + config.GetValueAsString(name) + "', default is '" +
                                config.GetDefault(name) + "'\n");
        case Config::kNotRegistered:
            return ToWideString("Unknown command '" + name + "'\n");
        // The remaining results give empty text, which ExecuteLine takes as no reply.
        default:
            return {};
    }
}

std::u16string Console::CompleteLine(const std::u16string& text) {
    std::u16string typed = WithBackslash(ToLowerCopy(text));
    std::vector<std::string> names;
    Config::Instance()->GetNames(names);
    std::vector<std::u16string> matches;
    for (const std::string& name : names) {
        std::u16string candidate = u"\\" + ToWideString(name);
        if (candidate.compare(0, typed.size(), typed) == 0) matches.push_back(std::move(candidate));
    }
    if (matches.empty()) return typed;
    if (matches.size() == 1) return matches.front() + u" ";
    AddLine(kBlue, typed);
    for (const std::u16string& match : matches) AddLine(kWhite, u"    " + match);
    AddLine(kWhite, u" ");
    std::u16string shared = matches.front();
    // Cuts the first match down against each of the others. The result cannot become shorter than
    // the typed text, because each match begins with it.
    for (const std::u16string& match : matches) {
        size_t length = 0;
        while (length < shared.size() && length < match.size() && shared[length] == match[length]) ++length;
        shared.resize(length);
    }
    return shared;
}

void Console::AddLine(const Color& color, const std::u16string& text) {
    lines_.push_back({color, text});
    redraw_ = true;
}

// The newest lines that fit, from the bottom up; a scrolled view starts offset - 1 lines back.
void Console::Redraw() {
    redraw_ = false;
    DeleteLineLabels();
    float y = margin_ + 3.0f * lineHeight_;
    // Offsets 0 and 1 show the same lines, the latter with the marker. With ten lines stored,
    // offset 3 starts at index 7, and offset 11 or more shows none. The check below also covers an
    // empty list.
    const size_t back = scrollOffset_ > 0 ? static_cast<size_t>(scrollOffset_ - 1) : 0;
    if (back >= lines_.size()) return;
    // The index is unsigned, so the loop ends by the break at 0, before a decrement could wrap
    // around.
    for (size_t index = lines_.size() - 1 - back;; --index) {
        const Line& line = lines_[index];
        GUITextLabel* label = MakeLabel(0.0f, y, kLeftBottom);
        label->SetMultiLine(true);
        label->SetRuleColor(line.color, label->GetBaseRule());
        label->SetText(line.text);
        label->Refresh();
        lineLabels_.push_back(label);
        // A text of several rows pushes the next label up by its whole height: three rows of 24
        // move y from 76 to 148. An empty text still takes one row.
        y += lineHeight_ * static_cast<float>(std::max<uint32_t>(label->GetLineCount(), 1));
        if (y > *size_ || index == 0) break;
    }
}

void Console::DeleteLineLabels() {
    GUIManager* gui = GUIManager::Instance();
    for (GUITextLabel* label : lineLabels_) gui->DeleteTextLabel(label);
    // Clearing the list keeps the next Redraw or the destructor from deleting the same labels
    // again.
    lineLabels_.clear();
}

void Console::SetEditText(const std::u16string& text) { editBox_->SetText(text); }

}  // namespace CorvaneEngine
