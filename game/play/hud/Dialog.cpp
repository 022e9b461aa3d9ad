/*
 * Plays a list of phrases one at a time as a small state machine driven by Update. StartDialog
 * reads the keys and shows the first phrase; each phrase then appears, stays and disappears, and
 * the end of a fade-out either brings in the next one or ends the dialog. Two scene variables,
 * held as pointers to their strings, connect it to the scene: one publishes the current key, the
 * other takes requests to move on.
 */
#include "game/play/hud/Dialog.h"

#include <algorithm>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/FrameClock.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"

namespace TheGame {

namespace {

constexpr const char* kCurrentPhrase = "_current_dialog_phrase";
constexpr const char* kShowNextPhrase = "_show_next_dialog_phrase";
// Alpha per second, so a full fade takes a third of a second: with 0.1 s frames it goes 0.3, 0.6,
// 0.9, 1.0.
constexpr float kFadeSpeed = 3.0f;

// Uses the first match when several layers share the name. Only a missing layer is fatal here; a
// null window is left to the caller.
CorvaneEngine::GUIWindow* FirstLayerWindow(SceneTools::ScenePlayer& scene, const char* name) {
    SceneTools::SceneLayerContainer::Layers layers;
    if (scene.GetLayerContainer()->FindLayersByName(name, layers) == 0) {
        CorvaneEngine::RaiseFatalError(u"Dialog: Cannot find layer '" + CorvaneEngine::ToWideString(name) + u"'!");
    }
    return layers.front()->GetWindow();
}

}  // namespace

Dialog::Dialog(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables,
               GameTools::DataKeeper* resources, SceneTools::ScenePlayer* panelScene)
    : resources_(resources), texts_(texts), variables_(variables), scene_(panelScene) {
    textArea_ = dynamic_cast<CorvaneEngine::GUITextLabel*>(FirstLayerWindow(*scene_, "dialog_text_area"));
    if (textArea_ == nullptr) CorvaneEngine::RaiseFatalError(u"Dialog: layer 'dialog_text_area' is not a text label!");
    textParent_ = FirstLayerWindow(*scene_, "dialog_text_parent");
    if (textParent_ != nullptr) textParent_->SetAlpha(0.0f);
    // Keeping the address saves a lookup on each write, but needs the string to stay in place for
    // as long as the dialog lives.
    currentPhrase_ = &variables_->GetOrCreateVariable(kCurrentPhrase);
    nextPhrase_ = &variables_->GetOrCreateVariable(kShowNextPhrase);
}

std::string Dialog::PathOf(const std::string& name) { return "gameplay/dialogs/" + name + "/"; }

bool Dialog::HasPhrases(const std::string& name) const {
    std::vector<std::string> keys;
    texts_->GetTextKeys(PathOf(name), keys);
    return !keys.empty();
}

void Dialog::StartDialog(const std::string& name, bool modal) {
    name_ = name;
    alpha_ = 0.0f;
    modal_ = modal;
    active_ = true;
    stopRequested_ = false;
    path_ = PathOf(name);
    phrases_.clear();
    phraseIndex_ = 0;
    // Drops a request left from before the start, which would otherwise send the first phrase
    // straight into its fade-out.
    nextPhrase_->clear();
    texts_->GetTextKeys(path_, phrases_);
    ShowCurrentPhrase();
    state_ = kAppearing;
    if (phrases_.empty()) {
        CorvaneEngine::RaiseFatalError(u"Dialog list '" + CorvaneEngine::ToWideString(name) + u"' is empty!");
    }
}

void Dialog::ShowCurrentPhrase() {
    if (phraseIndex_ < 0 || static_cast<size_t>(phraseIndex_) >= phrases_.size()) return;
    const std::string& phrase = phrases_[phraseIndex_];
    textArea_->SetText(texts_->GetText(path_ + phrase));
    *currentPhrase_ = phrase;
}

bool Dialog::StartFromRecord(Ostrel::ProfileDialogState& record) {
    if (!record.active) return false;
    // Checked first because StartDialog treats an empty list as fatal.
    if (!HasPhrases(record.name)) {
        CorvaneEngine::LogError(u"Dialog: the saved dialog list '" + CorvaneEngine::ToWideString(record.name) +
                                u"' has no phrases; it is not resumed.");
        record = Ostrel::ProfileDialogState{};
        return false;
    }
    StartDialog(record.name, record.modal);
    // StartDialog resets the index to 0, so the saved one must be set after it and the text shown
    // again.
    phraseIndex_ = static_cast<int32_t>(record.phraseIndex);
    ShowCurrentPhrase();
    return true;
}

void Dialog::Update() {
    const float dt = FrameTime();
    if (active_) {
        if (state_ == kAppearing) {
            alpha_ = std::clamp(alpha_ + kFadeSpeed * dt, 0.0f, 1.0f);
            if (alpha_ > 0.9999f) {
                state_ = kShown;
                alpha_ = 1.0f;
            }
        }
        // A click can also turn a fade-in round, from the alpha it has reached. The fade-out
        // itself begins on the next Update, since this frame's branch is already chosen.
        if (state_ == kAppearing || state_ == kShown)
            Advance();
        else if (state_ == kDisappearing)
            FadeOut(dt);
    }
    if (textParent_ != nullptr) textParent_->SetAlpha(std::clamp(alpha_, 0.0f, 1.0f));
    // Cleared even with no dialog active, so a request counts for one Update at most and one made
    // during a fade-out is dropped.
    nextPhrase_->clear();
}

void Dialog::Advance() {
    if (!nextPhrase_->empty() || (!modal_ && Mouse1WentDown())) state_ = kDisappearing;
}

void Dialog::FadeOut(float frameTime) {
    alpha_ = std::clamp(alpha_ - kFadeSpeed * frameTime, 0.0f, 1.0f);
    if (alpha_ >= 0.0001f) return;
    ++phraseIndex_;
    // With three phrases the index runs from 0 to 2; the third fade-out raises it to 3 and ends
    // the dialog.
    if (static_cast<size_t>(phraseIndex_) >= phrases_.size() || stopRequested_) {
        End();
        return;
    }
    ShowCurrentPhrase();
    state_ = kAppearing;
}

void Dialog::End() {
    state_ = kIdle;
    phraseIndex_ = static_cast<int32_t>(phrases_.size()) - 1;
    active_ = false;
    currentPhrase_->clear();
}

// The phrase on view still fades out, and the dialog stays active until FadeOut sees
// stopRequested_ and calls End instead of showing the next phrase.
void Dialog::Close() {
    if (!active_) return;
    state_ = state_ >= kAppearing && state_ <= kDisappearing ? kDisappearing : kIdle;
    stopRequested_ = true;
    currentPhrase_->clear();
    nextPhrase_->clear();
}

}  // namespace TheGame
