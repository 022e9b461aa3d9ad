#pragma once

#include "engine/core/Color.h"
#include "engine/core/EngineFwd.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Vector2.h"

#include <cstdint>
#include <vector>

namespace CorvaneEngine {

// The base of every widget and the node of the GUI tree: a position relative to the parent,
// a size, an optional visual (a model it owns), a depth that follows the parent's, own and
// effective visibility, enabled state and alpha, an optional clip region, and a hit test run
// once a frame that leaves the hover flag for others to read. Made by the GUI manager's
// factories, which own the windows; the tree links own nothing.
//
// GUI units have y up; a window's local corner (0, 0) is its bottom-left corner. A smaller
// depth is drawn in front.
class GUIWindow {
public:
    static constexpr float kRootDepth = -175.0f;
    static constexpr float kLayerStep = 0.01f;
    // The effective alpha at or below which a window is hidden and takes no input.
    static constexpr float kAlphaThreshold = 0.0001f;

    // With a model: the visual is a registered copy of it with vertex colours, drawn at a
    // fixed depth, the descriptor (when given) as its material. With a descriptor only: a
    // unit quad with that material. With neither: no visual.
    GUIWindow(GUIWindow* parent, const Model* model, Camera* camera, const Vector2& position, const Vector2& size,
              const ShaderDescriptor* descriptor);
    // Detaches from the parent and orphans the children (they are not deleted); deletes the model.
    virtual ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // The input step: hit test against the pointer; false when the window takes no part
    // this frame (hidden, disabled or transparent). held and pressed are MOUSE1's flags.
    virtual bool UpdateInput(const Vector2& pointer, bool held, bool pressed);
    // The same without the clip-region test.
    virtual bool UpdateInputNoClip(const Vector2& pointer, bool held, bool pressed);
    virtual void SetPosition(const Vector2& position);
    virtual void SetSize(const Vector2& size);
    virtual void SetLayer(int32_t layer);
    virtual void SetCamera(Camera* camera);
    virtual void SetClipRegion(ClipRegion* region);
    virtual void UpdateVisible();
    virtual void UpdateEnabled();
    virtual void UpdateAlpha();

    // Tree and geometry.
    void SetParent(GUIWindow* parent);
    void RemoveChild(GUIWindow* child);
    Vector2 GetParentPosition() const;
    Vector2 GetAbsolutePosition() const;
    int32_t GetTotalLayer() const;
    // Whether a GUI point lies strictly inside the hit rectangle (no camera or clip step).
    bool IsPointInside(const Vector2& point) const;
    // Fits an owned clip region to the window's absolute rectangle, then the children's.
    void UpdateClipRegion();
    // Before a region is deleted: every window of the subtree that holds it, and its model,
    // lets go of it. Windows holding another region keep theirs.
    void ForgetClipRegion(const ClipRegion* region);

    // Alpha and colour.
    void SetAlpha(float alpha);
    float ChangeAlpha(float delta);
    void SetColor(const Color& color);

    // Texture-coordinate edits of the quad's four vertices.
    void FlipHorizontal();
    void FlipVertical();
    void RotateUV(bool reverse);

    // The per-frame visual step of this window; false (and nothing done) when the window is
    // not effectively visible.
    bool UpdateModel();

    bool IsEffectivelyVisible() const { return effectiveVisible_; }
    bool IsEffectivelyEnabled() const { return effectiveEnabled_; }
    float GetAlpha() const { return ownAlpha_; }
    float GetEffectiveAlpha() const { return effectiveAlpha_; }
    float GetAppliedAlpha() const { return appliedAlpha_; }
    const Vector2& GetPosition() const { return position_; }
    const Vector2& GetSize() const { return size_; }
    GUIWindow* GetParent() const { return parent_; }
    const std::vector<GUIWindow*>& GetChildren() const { return children_; }
    Camera* GetCamera() const { return camera_; }
    int32_t GetLayer() const { return layer_; }
    float GetDepth() const { return depth_; }
    bool IsHit() const { return hit_; }
    // Asks the processor to fetch the fields the frame's input and visual passes read first
    // into the cache (those passes walk many windows that lie apart in memory).
    void PrefetchState() const;
    const Vector2& GetLastPointer() const { return lastPointer_; }
    Model* GetModel() const { return model_; }
    ClipRegion* GetClipRegion() const { return clipRegion_; }
    // The model's box in model units (min x, min y, max x, max y); (0, 0, 1, 1) without a model.
    const float* GetModelBounds() const { return modelBounds_; }
    bool HasSizeRectangle() const { return sizeRectangle_; }

    // Set by callers, who then call UpdateVisible or UpdateEnabled.
    bool visible = true;
    bool enabled = true;
    // Pointer over the window, as readers use it.
    bool hover = false;
    // While set, the hit test no longer writes hover.
    bool hoverLock = false;
    int32_t clickPriority = 0;
    // When set, ownMatrix replaces position and size for drawing and hit testing.
    bool usesOwnMatrix = false;
    Matrix4 ownMatrix;

protected:
    // The seconds by which the frame advanced the game's timers; 0 without a timer manager.
    static float FrameTime();
    // The matrix that places the model: the own matrix, or the absolute position and size.
    Matrix4 PlacementMatrix() const;
    void ShowModel(bool shown);
    void SetModelDepth();
    // Leaves the tree link to the parent without the tree's other updates.
    void DetachFromParent();

private:
    void MakeModelCopy(const Model& model, Camera* camera, const ShaderDescriptor* descriptor);
    void MakeUnitQuad(Camera* camera, const ShaderDescriptor& descriptor);
    void TakeModelBounds();
    void SwitchOnAlphaBlending();
    // The hit rectangle and the point to test; false when no point can be tested (a
    // matrix without inverse).
    bool HitGeometry(Vector2& minimum, Vector2& maximum, Vector2& point);
    // The same without the camera steps, for a given pointer.
    bool LocalHitGeometry(const Vector2& pointer, Vector2& minimum, Vector2& maximum, Vector2& point) const;
    static bool IsGUICamera(const Camera* camera);
    bool RunHitTest(const Vector2& pointer, bool withClip);
    // Called by the dying parent: the child becomes a root.
    void BecomeOrphan(const ClipRegion* parentRegion);

    bool effectiveVisible_ = true;
    bool effectiveEnabled_ = true;
    Vector2 position_;
    Vector2 size_;
    GUIWindow* parent_ = nullptr;
    std::vector<GUIWindow*> children_;
    Camera* camera_ = nullptr;
    int32_t layer_ = 1;
    float depth_ = kRootDepth;
    bool hit_ = false;
    Vector2 lastPointer_;
    bool sizeRectangle_ = true;
    Model* model_ = nullptr;
    ClipRegion* clipRegion_ = nullptr;
    float ownAlpha_ = 1.0f;
    float effectiveAlpha_ = 1.0f;
    float appliedAlpha_ = 1.0f;
    float modelBounds_[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace CorvaneEngine
