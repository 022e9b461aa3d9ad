/*
 * Links GUI rectangles into a tree, each with an optional model, and keeps depth, clip region,
 * visibility, enabling and alpha consistent down it. Setters store a window's own value and pass
 * the result on parents first, because a child combines its own value with its parent's finished
 * one; absolute positions are summed up the parent chain on demand. UpdateModel later writes the
 * accumulated alpha and the placement to the model, while the hit test reads the same state and
 * leaves its answer in hit_ and hover. A window does not own its children: its destructor turns
 * them into roots.
 */
#include "engine/gui/GUIWindow.h"

#include "engine/core/TimerManager.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIManager.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {
namespace {

// The flags of the unit quad made for a window built from a descriptor only.
constexpr uint32_t kUnitQuadFlags = 0xc31;
// Engine blend factors: source alpha and one minus source alpha.
constexpr uint32_t kBlendSourceAlpha = 4;
constexpr uint32_t kBlendInverseSourceAlpha = 5;

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

Vector2 MapPoint(const Matrix4& m, const Vector2& p) {
    Vector3 mapped = m.TransformPoint(Vector3{p.x, p.y, 0.0f});
    return Vector2{mapped.x, mapped.y};
}

// The four vertices of a quad's own geometry, or null when the model has no coloured quad.
ColoredVertex* LockQuad(Model* model) {
    // Callers return at once on null and must otherwise finish with UnlockQuad.
    if (model == nullptr) return nullptr;
    VertexBuffer* vertices = model->GetUnclippedVertexBuffer();
    if (vertices == nullptr || !vertices->IsColoured() || vertices->GetVertexCount() < 4) return nullptr;
    return reinterpret_cast<ColoredVertex*>(vertices->Lock(0, 4));
}

void UnlockQuad(Model* model) { model->GetUnclippedVertexBuffer()->Unlock(); }

}  // namespace

// A given model is copied and the descriptor merely applied to the copy; without one, the
// descriptor alone yields a unit quad, and with neither the window has no model. ownAlpha_ and
// layer_ must be set before SetParent, which derives the effective alpha and the depth from them.
// Virtual calls made during construction reach GUIWindow's versions, not a derived class's
// overrides.
GUIWindow::GUIWindow(GUIWindow* parent, const Model* model, Camera* camera, const Vector2& position,
                     const Vector2& size, const ShaderDescriptor* descriptor)
    : camera_(camera) {
    if (model != nullptr) {
        MakeModelCopy(*model, camera, descriptor);
    } else if (descriptor != nullptr) {
        MakeUnitQuad(camera, *descriptor);
    }
    TakeModelBounds();
    effectiveAlpha_ = ownAlpha_;
    layer_ = 1;
    SetParent(parent);
    GUIWindow::SetPosition(position);
    size_ = size;
    if (model_ != nullptr) SwitchOnAlphaBlending();
}

GUIWindow::~GUIWindow() {
    DetachFromParent();
    // The walk uses a copy and children_ is already empty, so nothing a child does can disturb the
    // iteration. Each child gets this window's region to tell an inherited one from its own.
    const std::vector<GUIWindow*> children = children_;
    children_.clear();
    for (GUIWindow* child : children) child->BecomeOrphan(clipRegion_);
    if (model_ != nullptr) {
        ModelManager* models = ModelManager::Instance();
        // A model that Remove no longer finds in the manager's list is left alone, so one taken
        // off it elsewhere is not deleted here.
        if (models != nullptr && models->GetModels().Remove(model_)) delete model_;
    }
}

void GUIWindow::MakeModelCopy(const Model& model, Camera* camera, const ShaderDescriptor* descriptor) {
    ModelManager* models = ModelManager::Instance();
    if (models == nullptr) return;
    model_ = models->CreateModelCopy(model, camera, Model::kColoured);
    model_->ClearFlags(Model::kLit | Model::kDepthTest | Model::kFirstList | Model::kVisible);
    model_->SetFlags(Model::kSecondList | Model::kFixedViewDepth);
    if (descriptor != nullptr) descriptor->Apply(*model_);
    // Read after the descriptor has been applied, so an alpha it puts on the model is the one
    // taken over.
    ownAlpha_ = model_->GetAlpha();
    model_->SetFlags(Model::kVisible);
    // From here on size_ is a scale factor on the copied model's extent, not the rectangle itself;
    // LocalHitGeometry branches on this flag.
    sizeRectangle_ = false;
}

void GUIWindow::MakeUnitQuad(Camera* camera, const ShaderDescriptor& descriptor) {
    ModelManager* models = ModelManager::Instance();
    if (models == nullptr) return;
    model_ = models->CreateModel(kUnitQuadFlags, 4, 4, &descriptor, camera, false, false);
    VertexBuffer* vertices = model_->GetVertexBuffer();
    if (vertices != nullptr && vertices->IsColoured() && vertices->GetVertexCount() == 4) {
        const uint32_t white = vertices->FloatsToColor(1.0f, 1.0f, 1.0f, 1.0f);
        // (x, y) and (u, v) are equal at every corner.
        const float corners[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
        auto* quad = reinterpret_cast<ColoredVertex*>(vertices->Lock(0, 4));
        for (int i = 0; i < 4; ++i) {
            quad[i] = ColoredVertex{corners[i][0], corners[i][1], 0, 0, 0, 1, white, corners[i][0], corners[i][1]};
        }
        vertices->Unlock();
    }
    if (IndexBuffer* indices = model_->GetIndexBuffer()) {
        const uint32_t strip[4] = {0, 1, 2, 3};
        indices->SetData(4, strip);
    }
    // The box has to be computed once the vertices are written, because the constructor copies it
    // into modelBounds_ right afterwards.
    model_->ComputeBoundingBox(model_->bounds);
    model_->bounds.placement = model_->worldMatrix;
    model_->bounds.Update(true);
    ownAlpha_ = 1.0f;
    model_->SetFlags(Model::kVisible);
}

void GUIWindow::TakeModelBounds() {
    if (model_ == nullptr) return;
    modelBounds_[0] = model_->bounds.localMin.x;
    modelBounds_[1] = model_->bounds.localMin.y;
    modelBounds_[2] = model_->bounds.localMax.x;
    modelBounds_[3] = model_->bounds.localMax.y;
}

void GUIWindow::SwitchOnAlphaBlending() {
    Shader* material = model_->GetMaterial();
    if (material == nullptr) return;
    material->alphaBlend = true;
    material->sourceBlend = kBlendSourceAlpha;
    material->destinationBlend = kBlendInverseSourceAlpha;
}

// Tree and geometry.

void GUIWindow::DetachFromParent() {
    if (parent_ == nullptr) return;
    parent_->RemoveChild(this);
    parent_ = nullptr;
}

// The new parent must not be the window itself or one of its descendants, or the recursion over
// children would never end. Passing the current parent moves the window to the end of that
// parent's child list.
void GUIWindow::SetParent(GUIWindow* parent) {
    // A region taken from the old parent is the old parent's to keep: it goes with the
    // window only where the new parent has a region of its own to give.
    const bool inherited = clipRegion_ != nullptr && parent_ != nullptr && parent_->clipRegion_ == clipRegion_;
    // Clears parent_, so the test for an inherited region has to come before it.
    DetachFromParent();
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(this);
        if (parent->clipRegion_ != nullptr) {
            SetClipRegion(parent->clipRegion_);
        } else if (inherited) {
            SetClipRegion(nullptr);
        }
        // Layers are relative to the parent, so the same layer value gives a new depth here, and
        // the call carries it on to the children.
        SetLayer(layer_);
    } else {
        if (inherited) SetClipRegion(nullptr);
        depth_ = kRootDepth;
        SetModelDepth();
    }
    UpdateVisible();
    UpdateEnabled();
    UpdateAlpha();
}

// Called by the dying parent, which has already emptied its child list; hence parent_ is simply
// cleared instead of going through DetachFromParent. A region that differs from the parent's is
// kept.
void GUIWindow::BecomeOrphan(const ClipRegion* parentRegion) {
    parent_ = nullptr;
    depth_ = kRootDepth;
    SetModelDepth();
    if (parentRegion != nullptr && clipRegion_ == parentRegion) SetClipRegion(nullptr);
    UpdateVisible();
    UpdateEnabled();
    UpdateAlpha();
}

void GUIWindow::RemoveChild(GUIWindow* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

Vector2 GUIWindow::GetParentPosition() const {
    Vector2 sum;
    for (const GUIWindow* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_) {
        sum.x += ancestor->position_.x;
        sum.y += ancestor->position_.y;
    }
    return sum;
}

// Only positions add up; the sizes and own matrices of ancestors play no part. A window at (5, 5)
// in a parent at (10, 20) under a root at (100, 0) lies at (115, 25).
Vector2 GUIWindow::GetAbsolutePosition() const {
    Vector2 origin = GetParentPosition();
    return Vector2{position_.x + origin.x, position_.y + origin.y};
}

int32_t GUIWindow::GetTotalLayer() const {
    int32_t total = 0;
    for (const GUIWindow* window = this; window != nullptr; window = window->parent_) total += window->layer_;
    return total;
}

void GUIWindow::SetPosition(const Vector2& position) {
    if (!Vector2::Differs(position, position_)) return;
    position_ = position;
    UpdateClipRegion();
}

void GUIWindow::SetSize(const Vector2& size) { size_ = size; }

void GUIWindow::SetLayer(int32_t layer) {
    layer_ = layer;
    if (parent_ != nullptr) {
        // A higher layer gives a smaller depth. Layer 2 under a root ends at kRootDepth - 2 *
        // kLayerStep, and its child of layer 1 at kRootDepth - 3 * kLayerStep. A root stores its
        // layer without using it for its own depth.
        depth_ = parent_->depth_ - static_cast<float>(layer) * kLayerStep;
        SetModelDepth();
    }
    // The children read this window's depth_, so they are redone only after it is final.
    for (GUIWindow* child : children_) child->SetLayer(child->layer_);
}

void GUIWindow::SetModelDepth() {
    if (model_ != nullptr) model_->viewDepth = depth_;
}

void GUIWindow::SetCamera(Camera* camera) {
    camera_ = camera;
    if (model_ != nullptr) {
        if (camera != nullptr) {
            model_->camera = camera;
        } else {
            model_->UseDefaultCamera();
        }
    }
    for (GUIWindow* child : children_) child->SetCamera(camera);
}

// Replaces the region throughout the subtree, including one that a descendant had for itself.
void GUIWindow::SetClipRegion(ClipRegion* region) {
    clipRegion_ = region;
    if (model_ != nullptr) model_->SetClipRegion(region);
    for (GUIWindow* child : children_) child->SetClipRegion(region);
}

void GUIWindow::UpdateClipRegion() {
    // Only the topmost window holding a region moves it; windows below that share it must not
    // shrink it to their own rectangle. At (10, 20) with size (100, 50) the box runs to (110, 70).
    if (clipRegion_ != nullptr && (parent_ == nullptr || parent_->clipRegion_ != clipRegion_)) {
        const Vector2 low = GetAbsolutePosition();
        clipRegion_->SetTransform(
            Transform::FromBox(Vector3{low.x, low.y, 0.0f}, Vector3{low.x + size_.x, low.y + size_.y, 0.0f}));
    }
    // Descendants are visited even when nothing changed here, because one may hold a region of its
    // own whose absolute position has just shifted.
    for (GUIWindow* child : children_) child->UpdateClipRegion();
}

// Unlike SetClipRegion(nullptr), this clears just the windows that hold the given region, so
// descendants clipped by another one keep it.
void GUIWindow::ForgetClipRegion(const ClipRegion* region) {
    if (region == nullptr) return;
    if (clipRegion_ == region) {
        clipRegion_ = nullptr;
        if (model_ != nullptr) model_->SetClipRegion(nullptr);
    }
    for (GUIWindow* child : children_) child->ForgetClipRegion(region);
}

float GUIWindow::FrameTime() {
    const TimerManager* timers = TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

// State propagation.

void GUIWindow::UpdateVisible() {
    const bool was = effectiveVisible_;
    effectiveVisible_ = visible && (parent_ == nullptr || parent_->effectiveVisible_);
    // A window that comes back into view starts without the hover state it had when it vanished.
    if (!was && effectiveVisible_) hover = false;
    ShowModel(effectiveVisible_);
    for (GUIWindow* child : children_) child->UpdateVisible();
}

void GUIWindow::UpdateEnabled() {
    const bool was = effectiveEnabled_;
    effectiveEnabled_ = enabled && (parent_ == nullptr || parent_->effectiveEnabled_);
    if (!was && effectiveEnabled_) hover = false;
    for (GUIWindow* child : children_) child->UpdateEnabled();
}

void GUIWindow::UpdateAlpha() {
    // Alphas multiply down the tree: 0.5 inside a parent of effective 0.5 gives 0.25. The model
    // gets the value only in UpdateModel.
    effectiveAlpha_ = ownAlpha_ * (parent_ != nullptr ? parent_->effectiveAlpha_ : 1.0f);
    for (GUIWindow* child : children_) child->UpdateAlpha();
}

void GUIWindow::ShowModel(bool shown) {
    if (model_ == nullptr) return;
    if (shown) {
        model_->SetFlags(Model::kVisible);
    } else {
        model_->ClearFlags(Model::kVisible);
    }
}

void GUIWindow::SetAlpha(float alpha) {
    ownAlpha_ = Clamp01(alpha);
    UpdateAlpha();
}

// Returns the alpha after clamping, so 0.9 changed by 0.3 gives 1.
float GUIWindow::ChangeAlpha(float delta) {
    SetAlpha(ownAlpha_ + delta);
    return ownAlpha_;
}

void GUIWindow::SetColor(const Color& color) {
    // Done before the model check, so a window without a model still takes the alpha and passes it
    // to its children; red, green and blue stay with this window's vertices.
    SetAlpha(color.a);
    if (model_ == nullptr) return;
    if (VertexBuffer* vertices = model_->GetUnclippedVertexBuffer()) vertices->SetDiffuse(color);
    model_->alpha = color.a;
}

// Texture coordinates.

void GUIWindow::FlipHorizontal() {
    ColoredVertex* quad = LockQuad(model_);
    if (quad == nullptr) return;
    // Vertices 0 and 2 are the right and left ends of one horizontal edge, 1 and 3 of the other,
    // so exchanging u within each pair mirrors the picture.
    std::swap(quad[0].u, quad[2].u);
    std::swap(quad[1].u, quad[3].u);
    UnlockQuad(model_);
}

void GUIWindow::FlipVertical() {
    ColoredVertex* quad = LockQuad(model_);
    if (quad == nullptr) return;
    std::swap(quad[0].v, quad[1].v);
    std::swap(quad[2].v, quad[3].v);
    UnlockQuad(model_);
}

void GUIWindow::RotateUV(bool reverse) {
    ColoredVertex* quad = LockQuad(model_);
    if (quad == nullptr) return;
    // Each step names the vertex whose old pair the vertex takes.
    const int forward[4] = {2, 0, 3, 1};
    const int backward[4] = {1, 3, 0, 2};
    const int* from = reverse ? backward : forward;
    float u[4], v[4];
    for (int i = 0; i < 4; ++i) {
        // The old pairs are saved first, since writing in place would overwrite values still to be
        // read. On the unit quad, forward gives vertex 0 the pair (0, 0) of vertex 2 and vertex 1
        // the pair (1, 0) of vertex 0; backward is the exact inverse.
        u[i] = quad[i].u;
        v[i] = quad[i].v;
    }
    for (int i = 0; i < 4; ++i) {
        quad[i].u = u[from[i]];
        quad[i].v = v[from[i]];
    }
    UnlockQuad(model_);
}

void GUIWindow::PrefetchState() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&hover);
    __builtin_prefetch(&effectiveVisible_);
    __builtin_prefetch(&effectiveAlpha_);
}

// Input.

bool GUIWindow::UpdateInput(const Vector2& pointer, bool held, bool pressed) {
    (void)held;
    (void)pressed;
    return RunHitTest(pointer, true);
}

bool GUIWindow::UpdateInputNoClip(const Vector2& pointer, bool held, bool pressed) {
    (void)held;
    (void)pressed;
    return RunHitTest(pointer, false);
}

// The return value says whether the window took part in the test, not whether it was hit; the hit
// is in hit_. hoverLock keeps hover as it was during a test.
bool GUIWindow::RunHitTest(const Vector2& pointer, bool withClip) {
    hit_ = false;
    if (!hoverLock) hover = false;
    if (!effectiveVisible_ || !effectiveEnabled_ || effectiveAlpha_ < kAlphaThreshold) {
        // Applies even under hoverLock: a hidden, disabled or nearly transparent window cannot
        // stay hovered.
        hover = false;
        return false;
    }
    // Must be stored before HitGeometry, which reads it and may replace it with the
    // camera-corrected point.
    lastPointer_ = pointer;
    Vector2 minimum, maximum, point;
    if (HitGeometry(minimum, maximum, point)) {
        hit_ = Vector2::IsLess(minimum, point) && Vector2::IsLess(point, maximum);
    }
    // The region can only turn a hit into a miss.
    if (withClip && hit_ && clipRegion_ != nullptr) hit_ = clipRegion_->ContainsPoint(pointer.x, pointer.y);
    if (!hoverLock) hover = hit_;
    return true;
}

bool GUIWindow::LocalHitGeometry(const Vector2& pointer, Vector2& minimum, Vector2& maximum, Vector2& point) const {
    if (usesOwnMatrix) {
        Matrix4 inverse = ownMatrix;
        if (!Matrix4::Inverse(inverse)) return false;
        // With an own matrix the pointer is taken back into model space and compared with the
        // untransformed bounds. A matrix without an inverse yields no geometry and so no hit.
        point = MapPoint(inverse, pointer);
        minimum = Vector2{modelBounds_[0], modelBounds_[1]};
        maximum = Vector2{modelBounds_[2], modelBounds_[3]};
        return true;
    }
    const Vector2 origin = GetAbsolutePosition();
    if (sizeRectangle_) {
        minimum = origin;
        maximum = Vector2{origin.x + size_.x, origin.y + size_.y};
    } else {
        // Here size_ multiplies the model's extent: with origin x 10, bounds from 0 to 64 and size
        // 2, the range is 10 to 138.
        minimum = Vector2{origin.x + modelBounds_[0], origin.y + modelBounds_[1]};
        maximum = Vector2{minimum.x + size_.x * (modelBounds_[2] - modelBounds_[0]),
                          minimum.y + size_.y * (modelBounds_[3] - modelBounds_[1])};
    }
    point = pointer;
    return true;
}

bool GUIWindow::HitGeometry(Vector2& minimum, Vector2& maximum, Vector2& point) {
    // A camera that adjusts its view shows the pointer somewhere else in the world: the
    // pointer is brought back through the adjustment first.
    if (camera_ != nullptr && camera_->viewAdjustmentFactor > 1.0f) {
        Matrix4 inverse = camera_->viewAdjustmentMatrix;
        if (!Matrix4::Inverse(inverse)) return false;
        lastPointer_ = MapPoint(inverse, lastPointer_);
    }
    if (!LocalHitGeometry(lastPointer_, minimum, maximum, point)) return false;
    // Windows with an own matrix are left out because their corners are in model space, where the
    // camera's animation does not apply.
    if (!usesOwnMatrix && camera_ != nullptr && camera_->animated && !IsGUICamera(camera_)) {
        minimum = MapPoint(camera_->animationMatrix, minimum);
        maximum = MapPoint(camera_->animationMatrix, maximum);
    }
    return true;
}

bool GUIWindow::IsGUICamera(const Camera* camera) {
    const GUIManager* gui = GUIManager::Instance();
    // Without a GUI manager no camera counts as the GUI camera.
    return gui != nullptr && gui->GetCamera() == camera;
}

// A pure geometric test: visibility, alpha, camera and clip region are ignored, and hover and hit_
// stay untouched.
bool GUIWindow::IsPointInside(const Vector2& point) const {
    Vector2 minimum, maximum, tested;
    if (!LocalHitGeometry(point, minimum, maximum, tested)) return false;
    return Vector2::IsLess(minimum, tested) && Vector2::IsLess(tested, maximum);
}

// Visual.

Matrix4 GUIWindow::PlacementMatrix() const {
    if (usesOwnMatrix) return ownMatrix;
    const Vector2 origin = GetAbsolutePosition();
    Matrix4 m;
    // Scale sits on the diagonal and translation in the fourth entry of each row. For size (200,
    // 50) at (10, 20), the unit quad's corner (1, 1) lands at (210, 70).
    m.m[0] = size_.x;
    m.m[5] = size_.y;
    m.m[3] = origin.x;
    m.m[7] = origin.y;
    return m;
}

bool GUIWindow::UpdateModel() {
    // False means hidden by the visible flags; a window that is merely transparent still returns
    // true, with its model switched off.
    if (!effectiveVisible_) return false;
    if (model_ != nullptr) {
        if (std::fabs(effectiveAlpha_ - appliedAlpha_) > kAlphaThreshold) {
            if (VertexBuffer* vertices = model_->GetUnclippedVertexBuffer()) vertices->SetAlpha(effectiveAlpha_);
            model_->alpha = effectiveAlpha_;
        }
        if (effectiveAlpha_ > kAlphaThreshold) {
            ShowModel(true);
            model_->worldMatrix = MultiplyMatrix4(PlacementMatrix(), model_->ownerMatrix);
            // The bounds follow the model matrix, so they are refreshed after worldMatrix has been
            // set.
            model_->bounds.placement = model_->GetModelMatrix();
            model_->bounds.Update(true);
        } else {
            ShowModel(false);
        }
    }
    appliedAlpha_ = effectiveAlpha_;
    return true;
}

}  // namespace CorvaneEngine
