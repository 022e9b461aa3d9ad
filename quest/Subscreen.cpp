/*
 * Carries one close-up from creation to closing. The constructor makes the scene player, hides its
 * window and looks up the close controls; SetOpened then only flips a flag, and UpdateFade moves
 * the window's opacity toward that flag frame by frame. Parent and child are linked through
 * SetControlsEnabled, which a child calls on its parent when it opens or closes.
 */
#include "quest/Subscreen.h"

#include <algorithm>

#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "quest/QuestLog.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayersGroup.h"

namespace Ostrel {

namespace {

constexpr const char* kCloseButtonLayer = "close_button";
constexpr const char* kDarkeningLayer = "darkveil";

float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    // Without a timer manager the step is zero and fades stand still.
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

void SetWindowEnabled(CorvaneEngine::GUIWindow* window, bool enabled) {
    // UpdateEnabled runs only on a real change, so UpdateFade can call this every frame.
    if (window == nullptr || window->enabled == enabled) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

int32_t HighestLayer(const CorvaneEngine::GUIWindow& window) {
    // Starting from the window's own layer makes a childless window its own highest; the recursion
    // covers the whole subtree.
    int32_t highest = window.GetTotalLayer();
    for (const CorvaneEngine::GUIWindow* child : window.GetChildren())
        highest = std::max(highest, HighestLayer(*child));
    return highest;
}

}  // namespace

Subscreen::Subscreen(const std::string& name, const std::string& sceneFile, SceneTools::ScenePlayersGroup& group,
                     CorvaneEngine::GUIWindow* parentWindow, int32_t guiLayer, Subscreen* parent)
    : name_(name), parent_(parent) {
    scene_ = group.CreatePlayer(name, sceneFile, parentWindow, nullptr);
    if (CorvaneEngine::GUIWindow* window = scene_->GetSceneWindow()) {
        window->SetLayer(guiLayer);
        // Zero opacity and no input match the closed state that opened_ starts in; UpdateFade
        // restores input once the window becomes visible.
        window->SetAlpha(0.0f);
        SetWindowEnabled(window, false);
    }
    FindControls();
}

void Subscreen::FindControls() {
    SceneTools::SceneLayer* closeLayer = scene_->GetLayer(kCloseButtonLayer);
    // The fatal call does not return, so closeLayer is not null below.
    if (closeLayer == nullptr) RaiseQuestFatalError("Subscreen '" + name_ + "' does not contain close button");
    closeButton_ = dynamic_cast<CorvaneEngine::GUIButton*>(closeLayer->GetWindow());
    if (closeButton_ == nullptr) {
        RaiseQuestFatalError("Close button layer '" + closeLayer->GetPath() + "' in subscreen '" + name_ +
                             "' is not a GUIButton");
    }
    darkveil_ = scene_->GetLayer(kDarkeningLayer);
    if (darkveil_ == nullptr) RaiseQuestFatalError("Subscreen '" + name_ + "' does not contain 'darkveil' layer");
}

void Subscreen::SetOpened(bool opened) {
    // Comparing with the current state makes a repeated call harmless: it neither logs nor
    // switches the parent's controls again.
    if (opened && !IsOpened()) {
        LogQuestMessage("Opening '" + name_ + "' subscreen...");
        if (parent_ != nullptr) parent_->SetControlsEnabled(false);
    } else if (!opened && IsOpened()) {
        LogQuestMessage("Closing '" + name_ + "' subscreen...");
        if (parent_ != nullptr) parent_->SetControlsEnabled(true);
    }
    opened_ = opened ? 1 : 0;
}

void Subscreen::UpdateFade() {
    CorvaneEngine::GUIWindow* window = scene_->GetSceneWindow();
    if (window == nullptr) return;
    // A 0.05 s frame gives a step of 0.2, so a full fade takes 0.25 s.
    const float step = FrameTime() * kFadeSpeed;
    window->ChangeAlpha(IsOpened() ? step : -step);
    // Input follows opacity rather than the open flag, so a closing window keeps it until it has
    // almost vanished.
    SetWindowEnabled(window, window->GetAlpha() > CorvaneEngine::GUIWindow::kAlphaThreshold);
}

bool Subscreen::IsCloseClicked() const {
    if (!scene_->GetLayerContainer()->input) return false;
    return scene_->IsClickedOnLayer(kDarkeningLayer) || closeButton_->IsClicked();
}

void Subscreen::SetControlsEnabled(bool enabled) {
    SetWindowEnabled(closeButton_, enabled);
    darkveil_->SetEnabled(enabled);
}

int32_t Subscreen::GetLayerSpan() const {
    const CorvaneEngine::GUIWindow* window = scene_->GetSceneWindow();
    // A scene window on layer 500 whose highest descendant is on 503 gives 3.
    return window != nullptr ? HighestLayer(*window) - window->GetTotalLayer() : 0;
}

}  // namespace Ostrel
