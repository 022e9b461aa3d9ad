/*
 * Slides a panel in and out along a parabola. SetShown() only sets a flag; each Update() steps the
 * scene, moves t_ towards 0 or 1, places the background on the curve and switches the parent
 * control off at the hidden end. The constructor looks up the controls and solves the curve once.
 */
#include "game/play/hud/MiniGameDescription.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/script/SceneLayerControl.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"

namespace TheGame {

namespace {

constexpr float kSlideSpeed = 4.0f;
constexpr float kVisibleBelow = 0.9999f;

}  // namespace

MiniGameDescription::MiniGameDescription(CorvaneEngine::GUIWindow* parent, GameTools::DataKeeper* resources,
                                         GameTools::SoundLibrary* sounds, SceneTools::SceneVariableManager* variables)
    : resources_(resources) {
    scene_ = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, resources, parent, nullptr, sounds, variables,
                                                       nullptr, nullptr, false);
    scene_->Start();
    parent_ = RequireControl("parent");
    background_ = RequireControl("parent/background");
    text_ = dynamic_cast<CorvaneEngine::GUITextLabel*>(RequireControl("parent/background/text"));
    if (text_ == nullptr) {
        CorvaneEngine::RaiseFatalError(u"ui_minigame_description: cant find layer parent/background/text");
    }
    // Solves a + b = -100 with a peak of 5, that is b² = -20a, giving a ≈ -155.8 and b ≈ 55.8. The
    // other root would put the peak at a negative t. The numbers are worked out for kOvershoot and
    // kHiddenOffset as they stand, so a change to either needs a new a_.
    a_ = -110.0f - 2.0f * std::sqrt(525.0f);
    b_ = kHiddenOffset - a_;
}

MiniGameDescription::~MiniGameDescription() = default;

CorvaneEngine::GUIWindow* MiniGameDescription::RequireControl(const char* path) const {
    const SceneTools::SceneLayer* layer = scene_->GetLayer(path);
    CorvaneEngine::GUIWindow* control = layer != nullptr ? SceneLayerControl::Of(*layer) : nullptr;
    if (control == nullptr) {
        CorvaneEngine::RaiseFatalError(u"ui_minigame_description: cant find layer " +
                                       CorvaneEngine::ToWideString(path));
    }
    return control;
}

void MiniGameDescription::Update() {
    scene_->Update();
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    const float frameTime = timers != nullptr ? timers->GetFrameTime() : 0.0f;
    // Showing lowers t_: a frame of 0.1 s moves it by 0.4. Without a timer manager it stays put.
    t_ = std::clamp(t_ - frameTime * (shown_ ? 1.0f : -1.0f) * kSlideSpeed, 0.0f, 1.0f);
    background_->SetPosition({0.0f, CurveAt(t_)});
    const bool visible = t_ <= kVisibleBelow;
    if (parent_->visible != visible) {
        parent_->visible = visible;
        parent_->UpdateVisible();
    }
}

}  // namespace TheGame
