/*
 * Scrolls credits through a GUI window: texts and pictures found under numbered keys are created
 * step by step, moved by frame time, faded by position and deleted past the end. BuildBlock
 * creates the next step and sets gap_; Update adds to scrolled_ and asks for another step once
 * that reaches gap_. With nothing left to build endReached_ is set, and when the last label has
 * gone the roll restarts or sets finished_. After Clear, window_ is null and Update does nothing.
 */
#include "tools/CreditsRoll.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "tools/GUITextTool.h"

namespace GameTools {
namespace {

constexpr CorvaneEngine::Vector2 kPictureSize{512.0f, 256.0f};
// Labels start at y 0, so a picture starts 50 units behind the label built with it.
constexpr CorvaneEngine::Vector2 kPicturePosition{-128.0f, -50.0f};
// Pictures are fully shown this much earlier in their fade-in than labels.
constexpr float kPictureFadeInOffset = 25.0f;

std::string TwoDigits(uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof(text), "%02u", number);
    return text;
}

// Without a timer manager the frame time is 0 and the roll stands still.
float FrameTime() {
    CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

// Deletes the window only if the manager still listed it, and takes it off the top windows first
// so that no deleted pointer stays there.
void RemoveWindow(CorvaneEngine::GUIManager* gui, CorvaneEngine::GUIWindow* window) {
    if (gui != nullptr && gui->GetWindows().Remove(window)) {
        gui->RemoveTopWindow(window);
        delete window;
    }
}

}  // namespace

// The texts pointer is kept and read again whenever a later step is built, so the text tool must
// outlive the updates.
CreditsRoll::CreditsRoll(const Settings& settings, const GUITools::GUITextTool* texts,
                         const CorvaneEngine::Vector2& position, CorvaneEngine::GUIWindow* parent)
    : settings_(settings), texts_(texts) {
    window_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(parent);
    window_->SetPosition(position);
    // A roll with nothing to show has ended before it began.
    endReached_ = !BuildBlock();
}

CreditsRoll::~CreditsRoll() { Clear(); }

// Children go before window_, their parent. The emptied lists and null window_ make a second call,
// such as the destructor's, harmless.
void CreditsRoll::Clear() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    for (CorvaneEngine::GUITextLabel* label : labels_) {
        if (gui != nullptr) gui->DeleteTextLabel(label);
    }
    labels_.clear();
    for (CorvaneEngine::GUIWindow* picture : pictures_) RemoveWindow(gui, picture);
    pictures_.clear();
    if (window_ != nullptr) RemoveWindow(gui, window_);
    window_ = nullptr;
}

std::string CreditsRoll::BlockKey(const std::string& item) const {
    return "credits/block_" + TwoDigits(static_cast<uint32_t>(blockIndex_)) + "/" + item;
}

std::string CreditsRoll::LineKey(uint32_t line) const { return BlockKey("text_" + TwoDigits(line)); }

bool CreditsRoll::HasText(const std::string& key) const { return texts_ != nullptr && texts_->HasText(key); }

// Adds one step and returns false when there is none. A block with a title and two lines takes
// three calls: title, text_00, then text_01, which also adds blockGap because text_02 is missing.
// The fourth call moves on to the next block.
bool CreditsRoll::BuildBlock() {
    gap_ = 0.0f;
    // Nothing follows the closing title.
    if (closingTitleShown_) return false;
    if (blockIndex_ >= 0 && HasText(LineKey(lineIndex_))) {
        AddLabel(LabelKind::kLine, LineKey(lineIndex_));
        ++lineIndex_;
        if (!HasText(LineKey(lineIndex_))) gap_ += settings_.blockGap;
        return true;
    }
    ++blockIndex_;
    lineIndex_ = 0;
    if (HasText(BlockKey("image"))) {
        AddPicture("logos\\" + std::string(CorvaneEngine::ToNarrowString(texts_->GetText(BlockKey("image")))));
        gap_ = settings_.blockGap;
    }
    const bool hasLine = HasText(LineKey(0));
    const bool hasTitle = HasText(BlockKey("title"));
    // Block numbers must run without a hole: the first block with neither title nor text_00 ends
    // the roll.
    if (!hasLine && !hasTitle) {
        if (!settings_.final || closingTitleShown_) return false;
        AddLabel(LabelKind::kClosingTitle, "credits/block_end/title");
        closingTitleShown_ = true;
    } else if (!hasTitle) {
        AddLabel(LabelKind::kLine, LineKey(0));
        lineIndex_ = 1;
    } else {
        AddLabel(LabelKind::kTitle, BlockKey("title"));
    }
    return true;
}

void CreditsRoll::AddLabel(LabelKind kind, const std::string& key) {
    const float height = kind == LabelKind::kLine    ? kLineHeight
                         : kind == LabelKind::kTitle ? kTitleHeight
                                                     : kClosingTitleHeight;
    CorvaneEngine::GUITextLabel* label = CorvaneEngine::GUIManager::Instance()->CreateTextLabel(
        {0.0f, 0.0f}, {kLabelWidth, height}, nullptr, nullptr, window_);
    label->SetFont(kind == LabelKind::kLine ? settings_.lineFont : settings_.titleFont, label->GetBaseRule());
    label->SetAlignment(CorvaneEngine::GUITextLabel::kCentreX | CorvaneEngine::GUITextLabel::kCentreY);
    label->SetText(texts_->GetText(key));
    label->SetLayer(kLabelLayer);
    label->visible = true;
    label->UpdateVisible();
    label->SetAlpha(0.0f);
    // Added to, not set, because a picture or a block's last line may contribute blockGap as well.
    gap_ += height + (kind == LabelKind::kLine ? settings_.lineExtraGap : settings_.titleExtraGap);
    labels_.push_back(label);
    // Scrolling is measured from the newest element, so its gap starts counting here.
    scrolled_ = 0.0f;
}

void CreditsRoll::AddPicture(const std::string& fileName) {
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage(fileName, false, true);
    CorvaneEngine::GUIWindow* picture = CorvaneEngine::GUIManager::Instance()->CreateImageWindow(
        kPicturePosition, kPictureSize, nullptr, &material, window_);
    picture->SetAlpha(0.0f);
    picture->visible = true;
    picture->UpdateVisible();
    pictures_.push_back(picture);
    scrolled_ = 0.0f;
}

float CreditsRoll::EndOfRoll() const {
    return settings_.fadeInLength + settings_.visibleLength + settings_.fadeOutLength;
}

// With fadeInLength 100, a label at y 75 gets 0.75, while a picture's offset of 25 already gives
// it 1. With visibleLength 200 and fadeOutLength 50, y 325 gives 1 - 25/50 = 0.5. The clamp covers
// pictures, which start at a negative y.
float CreditsRoll::Alpha(float position, float fadeInOffset) const {
    float alpha = 1.0f;
    if (position < settings_.fadeInLength) {
        alpha = (position + fadeInOffset) / settings_.fadeInLength;
    } else if (position >= settings_.fadeInLength + settings_.visibleLength) {
        alpha = 1.0f - (position - settings_.fadeInLength - settings_.visibleLength) / settings_.fadeOutLength;
    }
    return std::clamp(alpha, 0.0f, 1.0f);
}

void CreditsRoll::Move(CorvaneEngine::GUIWindow& window, float distance) {
    CorvaneEngine::Vector2 position = window.GetPosition();
    position.y += distance;
    window.SetPosition(position);
}

void CreditsRoll::BuildWhenGapScrolled() {
    if (endReached_ || scrolled_ < gap_) return;
    endReached_ = !BuildBlock();
}

void CreditsRoll::Update() {
    if (window_ == nullptr) return;
    const float distance = FrameTime() * settings_.speed;
    scrolled_ += distance;
    const float holdAt = settings_.fadeInLength + kClosingTitleStop * settings_.visibleLength;
    // Elements added during the pass start moving in the next frame.
    const size_t labelCount = labels_.size();
    for (size_t i = 0; i < labelCount; ++i) {
        CorvaneEngine::GUITextLabel& label = *labels_[i];
        // Compared with the current size, not labelCount: if this pass has just added the closing
        // title, an older label must not be held in its place.
        const bool newest = i + 1 == labels_.size();
        // Tested before moving, so the closing title may come to rest up to one frame's distance
        // past holdAt.
        const bool held = settings_.final && closingTitleShown_ && newest && label.GetPosition().y >= holdAt;
        if (!held) Move(label, distance);
        label.SetAlpha(Alpha(label.GetPosition().y, 0.0f));
        BuildWhenGapScrolled();
    }
    const size_t pictureCount = pictures_.size();
    for (size_t i = 0; i < pictureCount; ++i) {
        CorvaneEngine::GUIWindow& picture = *pictures_[i];
        Move(picture, distance);
        picture.SetAlpha(Alpha(picture.GetPosition().y, kPictureFadeInOffset));
        // Building resets scrolled_, so further calls in the same frame normally find the new gap
        // still unscrolled.
        BuildWhenGapScrolled();
    }
    RemovePassed();
    // Only labels are waited for; pictures still on their way do not delay the restart or the
    // finish.
    if (!labels_.empty() || !endReached_) return;
    if (settings_.loop) {
        // BuildBlock skips its line branch at -1 and steps to block 0.
        blockIndex_ = -1;
        lineIndex_ = 0;
        scrolled_ = 0.0f;
        endReached_ = !BuildBlock();
    } else {
        finished_ = true;
    }
}

// Elements are appended in order and move alike, so the front one is the oldest and passes first.
// At most one label and one picture go per frame.
void CreditsRoll::RemovePassed() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (!labels_.empty() && labels_.front()->GetPosition().y > EndOfRoll()) {
        gui->DeleteTextLabel(labels_.front());
        labels_.pop_front();
    }
    if (!pictures_.empty() && pictures_.front()->GetPosition().y > EndOfRoll()) {
        RemoveWindow(gui, pictures_.front());
        pictures_.pop_front();
    }
}

}  // namespace GameTools
