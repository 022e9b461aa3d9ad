#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EngineFwd.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "tools/SpriteDescription.h"
#include "tools/ToolsFwd.h"
#include "tools/XMLNode.h"

namespace GameTools {

// A picture placed in the GUI: one GUI control (a plain window or a widget) with what the GUI
// lacks: texture-pack frame animation with per-pixel hit masks, per-frame movement tracks,
// an opacity of its own, a scale, rotation about a pivot, blend and filter switches, an own
// clip rectangle and mirrored or turned texture coordinates.
//
// Built from an XML description or in code; every sprite is listed in the sprite manager
// from its construction to its destruction, and the manager advances and shows its frames.
// The sprite deletes its control.
class Sprite2D {
public:
    using Vector2 = CorvaneEngine::Vector2;

    // From an XML description; resource names are looked up in the data keeper. A bad
    // blend name is fatal; a bad movement file is logged and raised as Error.
    Sprite2D(XMLNode<char>& node, DataKeeper& dataKeeper);
    // A model or quad sprite at the position (either may be null), size (1, 1).
    Sprite2D(const Vector2& position, CorvaneEngine::Model* model, CorvaneEngine::ShaderDescriptor* material);
    // A quad sprite; a size below -0.0001 in both components takes the first texture's pixel size.
    Sprite2D(CorvaneEngine::ShaderDescriptor* material, const Vector2& position, const Vector2& size,
             const Vector2& uvScale);
    // A texture-pack sprite on the named layer.
    Sprite2D(TexturePack* texturePack, const std::string& textureName);
    virtual ~Sprite2D();
    Sprite2D(const Sprite2D&) = delete;
    Sprite2D& operator=(const Sprite2D&) = delete;

    void Create(const SpriteDescription& description);
    // The control for the sprite's type; an unknown type (logged) gives a plain window.
    CorvaneEngine::GUIWindow* CreateGUIControl(const CorvaneEngine::ShaderDescriptor* material, const Vector2& position,
                                               const Vector2& size, const CorvaneEngine::Model* model,
                                               const ControlSounds& sounds);

    void SetParent(CorvaneEngine::GUIWindow* window);
    void SetParentSprite(Sprite2D* sprite);

    // Relative to the parent control. A texture-pack sprite places its first frame there,
    // a movement sprite its track's origin.
    void SetPosition(const Vector2& position);
    Vector2 GetPosition() const;
    Vector2 GetAbsolutePosition() const;
    void SetAbsolutePosition(const Vector2& position);
    // Factors relative to the size at scale 1.
    void SetSize(const Vector2& factors);

    // The opacity is kept as given; the control gets it clamped to 0..1.
    void SetAlpha(float alpha);
    float ChangeAlpha(float delta);
    void SetShader(const CorvaneEngine::ShaderDescriptor& material);
    // Stores the colour (its a is the opacity) and gives it to the control.
    void SetColor(const CorvaneEngine::Color& color);
    // Mirrors the control's texture coordinates horizontally and toggles the mirrored-u flag.
    void FlipHorizontal();

    // Called every frame by the sprite manager.
    void ApplyTexturePackFrame();
    void ApplyMovementFrame();
    // Whether the GUI point falls on an opaque pixel of the current texture-pack frame; a
    // sprite without a pack, or a frame without a mask, is hit everywhere.
    bool HitTest(const Vector2& point) const;

    // 1 to 10 for a blend factor name other than "zero", -1 for any other name.
    static int32_t GetBlendFactor(std::string_view name);

    // Degrees, counter-clockwise, about the pivot (relative to the control's position).
    void SetRotation(const Vector2& pivot, float angle);
    void UpdateTransform();

    // One point track of a movement file or saved state: a u32 count and that many points.
    // A count of 0 leaves the list as it is; a count the file cannot hold is a FileError.
    static void ReadPointTrack(CorvaneEngine::FileBinary& file, std::vector<Vector2>& list);

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int32_t GetType() const { return type_; }
    CorvaneEngine::GUIWindow* GetControl() const { return control_; }
    float GetAlpha() const { return color_.a; }
    const CorvaneEngine::Color& GetColor() const { return color_; }
    const Vector2& GetScale() const { return scale_; }
    bool IsRotated() const { return rotationOn_; }
    float GetRotationAngle() const { return rotationAngle_; }
    const Vector2& GetPivot() const { return pivot_; }
    CorvaneEngine::ClipRegion* GetClipRegion() const { return clipRegion_.get(); }
    bool IsMirroredU() const { return mirroredU_; }
    bool IsMirroredV() const { return mirroredV_; }
    TexturePack* GetTexturePack() const { return texturePack_; }
    const std::string& GetLayerName() const { return layerName_; }
    const TexturePackLayer* GetLayer() const { return layer_; }
    int32_t GetLastAppliedFrame() const { return lastAppliedFrame_; }
    VideoPlayer* GetVideoPlayer() const { return videoPlayer_; }
    const std::vector<Vector2>& GetPositionTrack() const { return positionTrack_; }
    const std::vector<Vector2>& GetSizeTrack() const { return sizeTrack_; }
    bool GetDisableBlending() const { return disableBlending_; }
    bool GetDisableFiltering() const { return disableFiltering_; }
    int32_t GetSourceBlend() const { return sourceBlend_; }
    int32_t GetDestinationBlend() const { return destinationBlend_; }
    CorvaneEngine::AnimationControl* GetFrameAnimation() const { return frameAnimation_; }
    CorvaneEngine::AnimationControl* GetModelAnimation() const { return modelAnimation_; }

    // The description an XML node gives, before anything is built (the first step of the
    // XML constructor); resource names are looked up in the data keeper.
    static void ReadDescription(XMLNode<char>& node, DataKeeper& dataKeeper, SpriteDescription& description);

private:
    static void ReadVideoAttributes(XMLNode<char>& node, SpriteDescription& description);
    static void ReadPlacement(XMLNode<char>& node, DataKeeper& dataKeeper, SpriteDescription& description);
    void ApplyAttributes(XMLNode<char>& node);
    void ApplyBlendAttributes(XMLNode<char>& node);
    int32_t ReadBlendFactorAttribute(XMLNode<char>& node, std::string_view attribute);
    void WriteBlendFactors();
    // The sprite's own clip region over its control's rectangle.
    void ApplyClip();
    // The sprite's absolute rectangle, as a clip region takes it.
    CorvaneEngine::Transform ClipBox() const;

    void CreateControl(const SpriteDescription& description);
    // The GUI manager's control for the sprite's type; none for a type without one.
    CorvaneEngine::GUIWindow* CreateControlOfType(const CorvaneEngine::ShaderDescriptor* material,
                                                  const Vector2& position, const Vector2& size,
                                                  const CorvaneEngine::Model* model, const ControlSounds& sounds) const;
    // The description's texture-pack layer when it has frames to show; a layer without
    // frames is logged, and the sprite is then built as one without a pack.
    static const TexturePackLayer* LayerWithFrames(const SpriteDescription& description);
    void CreateVideoControl(const SpriteDescription& description);
    void CreateMaterialControl(const SpriteDescription& description);
    void CreateTexturePackControl(const SpriteDescription& description, const TexturePackLayer& layer);
    void ReadMovementFile(const SpriteDescription& description);
    void CreateFrameAnimation();
    // What the destructor does; also run when construction fails half-way.
    void Discard();
    void ReleaseControl();
    void RefreshClipRegion();

    // The current frame of the frame animation, 0 without one.
    uint32_t CurrentFrame() const;
    bool IsTexturePackSprite() const { return layer_ != nullptr; }
    bool IsMovementSprite() const { return !positionTrack_.empty(); }
    void PlaceTexturePackFrame(uint32_t frame);

    std::string name_;
    int32_t type_ = SpriteDescription::kWindow;
    // The kind of control made: the type, or a window for a type without a control.
    int32_t controlKind_ = SpriteDescription::kWindow;
    CorvaneEngine::GUIWindow* control_ = nullptr;
    bool rotationOn_ = false;
    float rotationAngle_ = 0.0f;
    Vector2 pivot_;
    std::unique_ptr<CorvaneEngine::ClipRegion> clipRegion_;
    bool mirroredU_ = false;
    bool mirroredV_ = false;
    TexturePack* texturePack_ = nullptr;
    std::string layerName_;
    const TexturePackLayer* layer_ = nullptr;
    int32_t lastAppliedFrame_ = -1;
    Vector2 packPosition_;
    Vector2 scale_{1.0f, 1.0f};
    CorvaneEngine::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    VideoPlayer* videoPlayer_ = nullptr;
    std::vector<Vector2> positionTrack_;
    std::vector<Vector2> sizeTrack_;
    Vector2 movementBase_;
    bool disableBlending_ = false;
    bool disableFiltering_ = false;
    int32_t sourceBlend_ = 4;
    int32_t destinationBlend_ = 5;
    // Owned for a texture-pack sprite, else the material's first stage's.
    CorvaneEngine::AnimationControl* frameAnimation_ = nullptr;
    std::unique_ptr<CorvaneEngine::AnimationControl> ownFrameAnimation_;
    CorvaneEngine::AnimationControl* modelAnimation_ = nullptr;
};

}  // namespace GameTools
