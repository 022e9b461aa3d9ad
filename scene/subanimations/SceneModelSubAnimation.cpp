/*
 * Plays a model's frame animation for a layer in one of two ways. With a named model it keeps a
 * copy of its own and carries that copy's motion to the layer's sprite; without one it drives the
 * animation control of the sprite's model. Control picks between the two, and the other methods
 * reach the playback through it. Change settles the model first, then frames, speed and loop, and
 * starts the control last. Update poses the copy, moves the sprite and lets the counted loop
 * decide whether playing goes on.
 */
#include "scene/subanimations/SceneModelSubAnimation.h"

#include <array>

#include "engine/core/Matrix4.h"
#include "engine/core/Transform.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Skeleton.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/SceneControlledFrames.h"
#include "scene/subanimations/SceneModelSubAnimationState.h"
#include "scene/subanimations/SceneSpeedValue.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

using CorvaneEngine::Matrix4;
using CorvaneEngine::Vector3;

// Elements 0, 5 and 10 are the diagonal; the rest relies on a default Matrix4 being the identity.
Matrix4 ScaleMatrix(float x, float y, float z) {
    Matrix4 scale;
    scale.m[0] = x;
    scale.m[5] = y;
    scale.m[10] = z;
    return scale;
}

// The centre of the unit box placed by `placement`.
Vector3 PlacedUnitBoxCentre(const Matrix4& placement) {
    CorvaneEngine::Transform box = CorvaneEngine::Transform::FromBox(Vector3{0, 0, 0}, Vector3{1, 1, 1});
    box.placement = placement;
    // The centre follows from the placement only once Update has run, so these steps must keep
    // their order.
    box.Update(true);
    return box.centre;
}

// The own matrix a skinned model gives a control of that size whose bottom left corner is
// at `corner` (absolute): the unit quad scaled to the size, centred on the reference box (the
// unit box, placed by the camera's model transform when there is one, then scaled), moved by
// the bone matrix, then to the control's centre.
Matrix4 SkinnedPlacement(const Matrix4& bone, const CorvaneEngine::Vector2& corner, const CorvaneEngine::Vector2& size,
                         const Matrix4* cameraTransform) {
    const Matrix4 scale = ScaleMatrix(size.x, size.y, 1.0f);
    const Matrix4 reference =
        cameraTransform != nullptr ? CorvaneEngine::MultiplyMatrix4(scale, *cameraTransform) : scale;
    // Without a camera transform, a control of 100 by 50 has its reference centre at (50, 25,
    // 0.5), so this shifts by (-50, -25, -0.5).
    const Matrix4 centring =
        CorvaneEngine::MakeTranslationMatrix(Vector3::Scale(PlacedUnitBoxCentre(reference), -1.0f));
    const Matrix4 toCentre =
        CorvaneEngine::MakeTranslationMatrix(Vector3{corner.x + size.x / 2.0f, corner.y + size.y / 2.0f, 0.0f});
    // The rightmost matrix acts first. Centring has to come before the bone, or a turning bone
    // would swing the quad around its corner instead of its middle.
    return CorvaneEngine::MultiplyMatrix4(
        toCentre, CorvaneEngine::MultiplyMatrix4(bone, CorvaneEngine::MultiplyMatrix4(centring, scale)));
}

}  // namespace

SceneModelSubAnimation::SceneModelSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                               SceneVariableManager* variables)
    : SceneSubAnimation(layer, resources, variables) {}

// Defined here, where Model is a complete type, so that ownModel_ can delete it.
SceneModelSubAnimation::~SceneModelSubAnimation() = default;

// An own model takes precedence over the sprite's. The result may be null, so callers have to test
// it, and it must be asked for again once the own model changes.
CorvaneEngine::AnimationControl* SceneModelSubAnimation::Control() const {
    if (ownModel_ != nullptr) return &ownModel_->GetAnimationControl();
    const GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    return sprite != nullptr ? sprite->GetModelAnimation() : nullptr;
}

// The bone count matters because CarryMotionToLayer reads bone 0 without a further test.
bool SceneModelSubAnimation::IsSkinned() const {
    return ownModel_ != nullptr && ownModel_->GetSkeleton() != nullptr && ownModel_->GetSkeleton()->GetBoneCount() > 0;
}

void SceneModelSubAnimation::MakeOwnModel(const std::string& name) {
    // The old copy goes first, so after an empty name or a null source there is no own model and
    // Control falls back to the sprite's.
    ownModel_.reset();
    modelName_ = name;
    if (name.empty()) return;
    // A missing name is logged by the registry, which gives its fallback model.
    const CorvaneEngine::Model* source = GetResources()->GetModel(name);
    if (source == nullptr) return;
    ownModel_.reset(CorvaneEngine::ModelManager::Instance()->NewModelCopy(*source));
    // The copy is never drawn, but only a visible model poses its skeleton and bounds.
    ownModel_->SetFlags(CorvaneEngine::Model::kVisible);
}

void SceneModelSubAnimation::UpdateOwnMatrixSwitch() const {
    const GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    // Set in both directions, so that going from a skinned model to another kind switches the
    // matrix off again.
    if (sprite != nullptr && sprite->GetControl() != nullptr) sprite->GetControl()->usesOwnMatrix = IsSkinned();
}

void SceneModelSubAnimation::Change(Node& element, float, float timeOffset, float delay) {
    BeginChange();
    std::string name;
    if (ReadSavedText(element, "model", name)) MakeOwnModel(name);
    UpdateOwnMatrixSwitch();
    // Fetched only now, since MakeOwnModel may have deleted the model whose control was in use
    // before.
    CorvaneEngine::AnimationControl* control = Control();
    std::array<int32_t, 2> frames{};
    if (control != nullptr && ReadIntPair(element, "frames", frames)) PlayFrameRange(*control, frames);
    if (const char* speed = element.GetAttribute("speed")) {
        const float value = ParseSpeedValue(GetVariables(), speed);
        if (control != nullptr) control->speed = value;
    }
    if (const char* loop = element.GetAttribute("loop")) {
        // The result can be ignored: with a count of 0 TakeLoop has changed nothing and the
        // earlier loop setting stays.
        runs_.TakeLoop(ParseBoolValue(nullptr, loop), element.GetAttribute("count"),
                       control != nullptr ? &control->loop : nullptr);
    }
    // Must stay last, because PlayFrameRange sets the time to 0 and would wipe out the start time
    // chosen here.
    if (control != nullptr) StartControl(*control, delay, timeOffset < 0.0f ? 0.0f : timeOffset);
}

// Needs an own model, which Update tests before the call.
void SceneModelSubAnimation::CarryMotionToLayer() const {
    GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    if (sprite == nullptr) return;
    if (!IsSkinned()) {
        // Without bones, the lower x and y of the model's world bounds become the sprite's
        // position, replacing the one it had.
        sprite->SetPosition({ownModel_->bounds.worldMin.x, ownModel_->bounds.worldMin.y});
        return;
    }
    CorvaneEngine::GUIWindow* control = sprite->GetControl();
    if (control == nullptr) return;
    const CorvaneEngine::Vector2 position = sprite->GetPosition();
    const CorvaneEngine::Vector2 parent = control->GetParentPosition();
    const CorvaneEngine::Camera* camera = control->GetCamera();
    const Matrix4* cameraTransform =
        camera != nullptr && camera->modelTransformFlag ? &camera->modelTransform : nullptr;
    // The sprite's position is local, so the parent's is added to get the absolute corner: x 30
    // under a parent at 100 gives 130. Of the skeleton, only bone 0 moves the layer.
    control->ownMatrix =
        SkinnedPlacement(ownModel_->GetSkeleton()->GetBone(0).fullMatrix,
                         {position.x + parent.x, position.y + parent.y}, control->GetSize(), cameraTransform);
}

void SceneModelSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    CorvaneEngine::AnimationControl* control = Control();
    if (control == nullptr) return;
    if (ownModel_ != nullptr) {
        // The copy has to be updated before its bounds or bone matrix are read, or the layer would
        // trail one update behind.
        ownModel_->Update(false);
        CarryMotionToLayer();
    }
    // While this plays, Advance decides and may restart a stopped control. Once it has stopped,
    // the flag just follows the control, so a control set playing again brings it back.
    SetPlaying(IsPlaying() ? runs_.Advance(control->playing, layerClock, RestartControl(*control)) : control->playing);
}

void SceneModelSubAnimation::SetPaused(bool paused) {
    // No flag is kept here: the pause lives in the control, and a change of model therefore does
    // not carry it over.
    if (CorvaneEngine::AnimationControl* control = Control()) control->paused = paused;
}

std::unique_ptr<SceneSubAnimationState> SceneModelSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneModelSubAnimationState>();
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneModelSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    if (IsInactive()) return;
    auto& model = dynamic_cast<SceneModelSubAnimationState&>(state);
    // Stored only with an own model, as a name that is not empty makes LoadState build one.
    if (ownModel_ != nullptr) model.name = modelName_;
    if (CorvaneEngine::AnimationControl* control = Control()) SaveControlledFrames(*control, runs_, model);
}

void SceneModelSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    if (IsInactive()) return;
    const auto& model = dynamic_cast<const SceneModelSubAnimationState&>(state);
    // The model comes first, so that Control below gives the restored copy's control and the saved
    // frames and time reach it.
    if (!model.name.empty()) MakeOwnModel(model.name);
    UpdateOwnMatrixSwitch();
    if (CorvaneEngine::AnimationControl* control = Control()) LoadControlledFrames(model, *control, runs_);
}

}  // namespace SceneTools
