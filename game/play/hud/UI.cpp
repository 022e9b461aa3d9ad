/*
 * Drives the panel around one scene: windows are found in it by layer path, and its scripts are
 * told of events through named variables. The constructor builds the scene, then looks up its
 * controls, then creates the windows that the overlays need, then the overlays; the destructor
 * releases the overlays before the scene and the windows. Update advances everything once a frame,
 * the scene before the overlays. Calls between frames mostly set state or variables that a later
 * update picks up, and button queries read the scene directly.
 */
#include "game/play/hud/UI.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/EngineLog.h"
#include "engine/core/KeyNames.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/HintRunes.h"
#include "game/play/hud/MiniGameDescription.h"
#include "game/play/hud/PopupItemsManager.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "game/play/script/SceneLayerControl.h"
#include "game/play/script/ScenePauseControl.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/VideoPlayer.h"

namespace TheGame {

namespace {

using CorvaneEngine::GUIWindow;
using CorvaneEngine::Vector2;

constexpr char kItemListShown[] = "_ui_is_item_list_showed";
constexpr char kDiaryBookSelection[] = "left_part_parent/diary_ui_parent/book_selection";
constexpr int32_t kOverlayLayer = 10;
constexpr float kSlideSpeed = 1.5f;
constexpr float kPartTravel = 200.0f;
constexpr float kCutTravel = 256.0f;

// Seconds with six decimals, as the panel's scripts read them.
std::string Seconds(float seconds) {
    // The largest float has 39 digits before the point, so with sign, point and six decimals it
    // takes 47 characters and fits. 30 seconds become "30.000000".
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(seconds));
    return text;
}

void SetShown(GUIWindow* window, bool shown) {
    // The check for no change matters because UpdateHintRunes calls this every frame;
    // UpdateVisible then runs only on a real switch.
    if (window == nullptr || window->visible == shown) return;
    window->visible = shown;
    window->UpdateVisible();
}

void SetPosition(GUIWindow* window, const Vector2& position) {
    if (window != nullptr) window->SetPosition(position);
}

// Takes the window off the manager's top windows before deleting it, so that list keeps no
// dangling pointer. The delete depends on the manager still listing the window, and the caller's
// pointer ends up null in either case.
void DeleteWindow(GUIWindow*& window) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui != nullptr && window != nullptr) {
        gui->RemoveTopWindow(window);
        if (gui->GetWindows().Remove(window)) delete window;
    }
    window = nullptr;
}

float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    // Without a timer manager no time passes, so the slide stands still.
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

}  // namespace

UI::UI(GUITools::GUITextTool* texts, GUIWindow* parent, GameTools::DataKeeper* resources,
       GameTools::SoundLibrary* sounds, SceneTools::SceneVariableManager* variables)
    : resources_(resources), texts_(texts), parent_(parent), variables_(variables), sounds_(sounds) {
    // The variable is emptied before the scene exists, so its scripts start in agreement with
    // itemListShown_, which is false.
    variables_->SetVariable(kItemListShown, "");
    // The address is kept for the life of the panel, so this string must stay where it is in the
    // variable manager.
    clickOnMap_ = &variables_->GetOrCreateVariable("_click_on_map");
    scene_ = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, resources, parent, texts, sounds, variables, nullptr,
                                                       nullptr, false);
    scene_->Start();
    // Any of these four may come back null; SetPosition skips null windows, so a scene without one
    // of them still slides the rest.
    leftCut_ = FindControl("left_cut_parent");
    rightCut_ = FindControl("right_cut_parent");
    leftPart_ = FindControl("left_part_parent");
    rightPart_ = FindControl("right_part_parent");
    // The look-ups must come first because the blockers are created under leftPart_ and
    // rightPart_, and the overlays below need the windows made here.
    CreateWindows();
    penalty_ = std::make_unique<RapidClickPenalty>(penaltyWindow_, sounds);
    commentBox_ = std::make_unique<CommentBox>(resources, commentWindow_);
    description_ = std::make_unique<MiniGameDescription>(parent, resources, sounds, variables);
    CreatePopups();
}

UI::~UI() {
    variables_->SetVariable(kItemListShown, "");
    // The pop-ups point at layers of the scene and the runes were built on runesWindow_, so both
    // go before what they refer to.
    popups_.reset();
    hintRunes_.clear();
    listPanels_.clear();
    description_.reset();
    commentBox_.reset();
    penalty_.reset();
    scene_.reset();
    DeleteWindow(leftBlocker_);
    DeleteWindow(rightBlocker_);
    DeleteWindow(runesWindow_);
    DeleteWindow(penaltyWindow_);
    DeleteWindow(commentWindow_);
}

GUIWindow* UI::FindControl(const char* path) const {
    const SceneTools::SceneLayer* layer = scene_->GetLayer(path);
    return layer != nullptr ? SceneLayerControl::Of(*layer) : nullptr;
}

void UI::CreateWindows() {
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    runesWindow_ = gui.CreateWindow(parent_);
    runesWindow_->SetLayer(kOverlayLayer);
    penaltyWindow_ = gui.CreateWindow(parent_);
    commentWindow_ = gui.CreateWindow(parent_);
    commentWindow_->SetLayer(kOverlayLayer);
    leftBlocker_ = gui.CreateWindow(leftPart_);
    leftBlocker_->SetSize({155.0f, 165.0f});
    leftBlocker_->SetPosition({0.0f, 0.0f});
    rightBlocker_ = gui.CreateWindow(rightPart_);
    rightBlocker_->SetSize({123.0f, 210.0f});
    rightBlocker_->SetPosition({67.0f, 0.0f});
    gui.AddTopWindow(leftBlocker_);
    gui.AddTopWindow(rightBlocker_);
}

void UI::CreatePopups() {
    std::array<SceneTools::SceneLayer*, PopupItemsManager::kLayerCount> layers{};
    for (size_t i = 0; i < layers.size(); ++i) {
        // The paths run from "bonus_container/bonus_0/points" to "bonus_container/bonus_4/points".
        // One missing layer is fatal, so the pop-up manager receives no null.
        const std::string path = "bonus_container/bonus_" + std::to_string(i) + "/points";
        layers[i] = scene_->GetLayer(path);
        if (layers[i] == nullptr) {
            CorvaneEngine::RaiseFatalError(u"UI ctor. can't find layer: " + CorvaneEngine::ToWideString(path));
        }
    }
    popups_ = std::make_unique<PopupItemsManager>(texts_);
    popups_->SetLayers(layers);
}

void UI::Update(bool paused, bool diaryOpen, bool mapOpen) {
    // Emptied before the scene updates, so that a value the scripts write during this frame can be
    // read through GetClickOnMap until the next Update.
    clickOnMap_->clear();
    UpdatePause(paused);
    for (auto& panel : listPanels_) panel->Update(paused);
    // The runes also hide behind the diary and the map, while the list panels and the scene follow
    // the plain pause alone.
    UpdateHintRunes(paused || diaryOpen || mapOpen);
    UpdatePenalty();
    commentBox_->Update();
    description_->Update();
    UpdateSlide();
    popups_->Update();
}

void UI::UpdatePause(bool paused) {
    // The pause is applied before the scene updates, so a change takes effect in the same frame.
    ScenePauseControl::Apply(*scene_, paused);
    scene_->Update();
}

void UI::UpdateHintRunes(bool anyPause) {
    for (auto& runes : hintRunes_) {
        SetShown(runes->GetWindow(), !anyPause);
        // Hidden runes are not updated, so they go on from where they were once the pause ends.
        if (!anyPause) runes->Update();
    }
    // Finished runes are erased after the loop, since erasing inside it would invalidate its
    // iterators.
    std::erase_if(hintRunes_, [](const std::unique_ptr<HintRunes>& runes) { return !runes->IsAlive(); });
}

void UI::UpdatePenalty() { penalty_->Update(); }

void UI::UpdateSlide() {
    // At 1.5 per second a full slide takes about 0.67 seconds; a frame of 0.1 seconds moves it by
    // 0.15. The clamp keeps a long frame from overshooting either end.
    slide_ = std::clamp(slide_ + FrameTime() * (panelShown_ ? 1.0f : -1.0f) * kSlideSpeed, 0.0f, 1.0f);
    const float out = 1.0f - slide_;
    // Fully out, the left part rests at (0, 0); at slide_ 0.5 it is at (-100, -100) and at 0 at
    // (-200, -200). The right part mirrors this in x.
    SetPosition(leftPart_, {-kPartTravel * out, -kPartTravel * out});
    SetPosition(rightPart_, {kPartTravel * out, -kPartTravel * out});
    const CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    const float left = gui.GetVisibleLeft();
    const float right = gui.GetVisibleRight();
    // The blend equals the visible edge minus 256 times out, so at slide_ 0.5 the left cut is 128
    // beyond the edge. The edges are read anew each frame, so the cuts follow a change of the
    // visible area.
    SetPosition(leftCut_, {slide_ * left + out * (left - kCutTravel), 0.0f});
    SetPosition(rightCut_, {slide_ * right + out * (right + kCutTravel), 0.0f});
}

bool UI::IsItemListBusy() const {
    if (scene_->GetLayerContainer()->IsHovered()) return true;
    // The range check is needed because the list may be empty or may have been replaced by a
    // shorter one through GetListPanels.
    return currentList_ < listPanels_.size() && listPanels_[currentList_]->IsSelectionHovered();
}

void UI::SetItemListShown(bool shown) {
    if (!listPanels_.empty()) {
        if (currentList_ < listPanels_.size()) listPanels_[currentList_]->SetShown(shown);
        // While there are panels, the variable is written only on the first showing, and hiding
        // affects just the current panel. The variable and itemListShown_ are reset by a hiding
        // call that finds no panels.
        if (shown && !itemListShown_) {
            variables_->SetVariable(kItemListShown, "1");
            itemListShown_ = true;
        }
    } else if (!shown && itemListShown_) {
        variables_->SetVariable(kItemListShown, "");
        itemListShown_ = false;
    }
}

void UI::SelectGroup(uint32_t index) {
    // Without panels the index is not remembered, so a group chosen before the panels are loaded
    // has to be selected again. An index past the end is stored and hides all panels.
    if (index == currentList_ || listPanels_.empty()) return;
    currentList_ = index;
    for (size_t i = 0; i < listPanels_.size(); ++i) listPanels_[i]->SetShown(i == index);
}

void UI::SetHintButtonMode(int32_t mode) {
    // The scripts hear of a mode only when it changes. kUnset writes nothing, but makes the next
    // hint or skip mode count as a change.
    if (mode == hintButtonMode_) return;
    hintButtonMode_ = mode;
    if (mode == kHint) {
        SetVariable("_change_hint_button_mode", "hint");
    } else if (mode == kSkip) {
        SetVariable("_change_hint_button_mode", "skip");
        // The charge time goes out only on a switch to skip; a value set later reaches the scripts
        // at the next such switch.
        SetVariable("_SKIP_CHARGE_TIME", Seconds(skipChargeTime_));
    }
}

bool UI::IsButtonPushed(const char* path) const {
    if (!buttonsActive_ || !ScenePauseControl::AcceptsInput(*scene_)) return false;
    return scene_->IsButtonPushed(path);
}

bool UI::IsHintButtonPushed() const { return IsButtonPushed(kHintButton); }

bool UI::IsSkipButtonPushed() const { return IsButtonPushed(kSkipButton); }

bool UI::IsButtonClickedWhileGreyed(const char* path) const {
    if (!buttonsActive_ || !ScenePauseControl::AcceptsInput(*scene_)) return false;
    const SceneTools::SceneLayer* layer = scene_->GetLayer(path);
    const GUIWindow* button = layer != nullptr ? layer->GetWindow() : nullptr;
    // Greyed means that the button's own enabled flag is off while it can still be seen, so a
    // hidden or nearly transparent button does not count.
    if (button == nullptr || button->enabled || !button->IsEffectivelyVisible() ||
        button->GetEffectiveAlpha() <= GUIWindow::kAlphaThreshold) {
        return false;
    }
    // The button is disabled itself, so the parent is asked instead: if that is disabled too, the
    // whole group is off and the click is ignored.
    const GUIWindow* holder = button->GetParent();
    if (holder != nullptr && !holder->IsEffectivelyEnabled()) return false;
    // A disabled button takes no clicks, so the press is tested by hand against the mouse
    // position.
    return scene_->IsKeyPressedOnce(CorvaneEngine::kPrimaryMouseButton) &&
           button->IsPointInside(CorvaneEngine::GUIManager::Instance()->GetMousePosition());
}

bool UI::IsHintButtonClickedWhileGreyed() const { return IsButtonClickedWhileGreyed(kHintButton); }

bool UI::IsSkipButtonClickedWhileGreyed() const { return IsButtonClickedWhileGreyed(kSkipButton); }

void UI::OnHintUsed(float seconds) { SetVariable("_hint_used", Seconds(seconds)); }

void UI::OnSkipUsed() { SetVariable("_skip_used", "1"); }

void UI::SetVariable(const char* name, const std::string& value) { scene_->GetVariables()->SetVariable(name, value); }

void UI::ShowHintRunes(const Vector2& centre, float radius, GUIWindow* parent) {
    auto runes = std::make_unique<HintRunes>(runesWindow_, resources_);
    runes->SetCentre(centre);
    // A small target still gets a visible ring: a radius of 50 becomes 80, while 120 stays.
    runes->SetRadius(std::max(radius, kMinimumRuneRadius));
    runes->GetWindow()->SetParent(parent);
    runes->Start();
    hintRunes_.push_back(std::move(runes));
}

void UI::DeleteHintRunes() { hintRunes_.clear(); }

void UI::SetDiaryBookSelection(bool on) {
    const SceneTools::SceneLayer* layer = scene_->GetLayer(kDiaryBookSelection);
    if (layer == nullptr) return;
    // The input window is preferred, and the layer's own window is used when there is none. If the
    // layer or both windows are missing, nothing happens.
    GUIWindow* control = layer->GetInputWindow() != nullptr ? layer->GetInputWindow() : layer->GetWindow();
    if (control == nullptr) return;
    control->enabled = on;
    control->UpdateEnabled();
}

bool UI::TakeOpenDiaryRequest() {
    std::string& request = scene_->GetVariables()->GetOrCreateVariable("_ui_open_diary");
    if (request.empty()) return false;
    // Emptying the variable makes one request count once; the scripts must write it again to open
    // the diary another time.
    request.clear();
    return true;
}

}  // namespace TheGame
