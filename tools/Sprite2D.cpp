/*
 * Builds a GUI control from an XML node or a few direct values and keeps its position, size and
 * texture coordinates in step with the current animation frame. The constructors fill a
 * description, Create makes the control and registers the sprite, and the node constructor then
 * applies the remaining attributes. Texture pack and movement sprites keep a base position and
 * derive the control's position from it and the frame. Discard undoes all this, in the destructor
 * and when construction throws. Position, size and pivot feed the rotation matrix, which HitTest
 * inverts to find a pixel of the frame's mask.
 */
#include "tools/Sprite2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/FilePaths.h"
#include "engine/core/Matrix4.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Transform.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIManager.h"
#include "tools/DataKeeper.h"
#include "tools/NumberLists.h"
#include "tools/SpriteManager.h"
#include "tools/SpriteMovementFile.h"
#include "tools/TexturePack.h"
#include "tools/VideoPlayer.h"

namespace GameTools {
namespace {

using CorvaneEngine::GUIManager;
using CorvaneEngine::GUIWindow;
using CorvaneEngine::Vector2;

constexpr float kSizeTolerance = 0.0001f;
constexpr float kAngleTolerance = 0.0001f;
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

struct NamedCode {
    std::string_view name;
    int32_t code;
};

constexpr NamedCode kTypes[] = {
    {"window", SpriteDescription::kWindow},          {"button", SpriteDescription::kButton},
    {"check_box", SpriteDescription::kCheckBox},     {"slider", SpriteDescription::kSlider},
    {"scroll_area", SpriteDescription::kScrollArea}, {"text_label", SpriteDescription::kTextLabel},
    {"edit_box", SpriteDescription::kEditBox}};

// The name "zero" is not listed, so GetBlendFactor answers -1 for it; ReadBlendFactorAttribute
// handles that name itself and maps it to 0.
constexpr NamedCode kBlendFactors[] = {{"one", 1},
                                       {"dst_color", 2},
                                       {"one_minus_dst_color", 3},
                                       {"src_alpha", 4},
                                       {"one_minus_src_alpha", 5},
                                       {"dst_alpha", 6},
                                       {"one_minus_dst_alpha", 7},
                                       {"src_alpha_saturate", 8},
                                       {"src_color", 9},
                                       {"one_minus_src_color", 10}};

struct BlendMode {
    std::string_view name;
    int32_t source;
    int32_t destination;
};
// The numbers are the codes of kBlendFactors, plus 0 for zero: normal is src_alpha with
// one_minus_src_alpha, add is src_alpha with one, multiply is dst_color with zero.
constexpr BlendMode kBlendModes[] = {{"normal", 4, 5}, {"add", 4, 1}, {"multiply", 2, 0}};

// Up to n numbers of the attribute, missing ones 0; false when the attribute is absent.
template <size_t N>
bool ReadNumbers(XMLNode<char>& node, std::string_view name, float (&out)[N]) {
    const char* value = node.GetAttribute(name);
    if (value == nullptr) return false;
    std::fill(std::begin(out), std::end(out), 0.0f);
    ParseFloatList(value, std::span<float>(out, N));
    return true;
}

// Leaves x and y untouched when the attribute is absent, so the caller's defaults stand. A single
// number fills x and sets y to 0: "5" gives (5, 0).
bool ReadPair(XMLNode<char>& node, std::string_view name, float& x, float& y) {
    float pair[2];
    if (!ReadNumbers(node, name, pair)) return false;
    x = pair[0];
    y = pair[1];
    return true;
}

bool ReadInteger(XMLNode<char>& node, std::string_view name, int32_t& out) {
    const char* value = node.GetAttribute(name);
    if (value == nullptr) return false;
    // Reads the leading number and ignores the rest: "12px" gives 12. Text without a number gives
    // 0, and the result is still true.
    out = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    return true;
}

bool ReadText(XMLNode<char>& node, std::string_view name, std::string& out) {
    const char* value = node.GetAttribute(name);
    if (value == nullptr) return false;
    out = value;
    return true;
}

// Names match exactly, so an unknown type such as "Button" becomes a window without an error.
int32_t TypeCode(std::string_view name) {
    for (const NamedCode& type : kTypes) {
        if (type.name == name) return type.code;
    }
    return SpriteDescription::kWindow;
}

// Null when the control, its model or the model's material is missing. Callers ask anew each time
// instead of keeping the pointer, because SetShader can replace the material.
CorvaneEngine::Shader* MaterialOf(const GUIWindow* control) {
    CorvaneEngine::Model* model = control != nullptr ? control->GetModel() : nullptr;
    return model != nullptr ? model->GetMaterial() : nullptr;
}

// ReadMovementFile reads stages[0] after this test, so an empty stage list has to count as no
// texture.
bool HasTexture(const CorvaneEngine::Shader* material) { return material != nullptr && !material->stages.empty(); }

// Writes texture coordinates by the quad's local corners (0, 0), (1, 0), (0, 1), (1, 1);
// each vertex is matched to its corner by its position in the unit quad.
void WriteCornerTexCoords(CorvaneEngine::Model* model, const Vector2 (&corners)[4]) {
    if (model == nullptr) return;
    CorvaneEngine::VertexBuffer* vertices = model->GetUnclippedVertexBuffer();
    // The cast below is valid only for coloured vertices and the loop touches four of them, so
    // other buffers are left as they are.
    if (vertices == nullptr || !vertices->IsColoured() || vertices->GetVertexCount() < 4) return;
    auto* quad = reinterpret_cast<CorvaneEngine::ColoredVertex*>(vertices->Lock(0, 4));
    for (int i = 0; i < 4; ++i) {
        // The right side adds 1 and the far side in y adds 2: a vertex at (1, 0) gives 1, one at
        // (0, 1) gives 2, one at (1, 1) gives 3. The order of the vertices in the buffer therefore
        // does not matter.
        const int corner = (quad[i].x > 0.5f ? 1 : 0) + (quad[i].y > 0.5f ? 2 : 0);
        quad[i].u = corners[corner].x;
        quad[i].v = corners[corner].y;
    }
    vertices->Unlock();
}

// Only two diagonal elements are written, so this relies on a default Matrix4 being the identity;
// RotationMatrix relies on it too.
CorvaneEngine::Matrix4 ScaleMatrix(float x, float y) {
    CorvaneEngine::Matrix4 m;
    m.m[0] = x;
    m.m[5] = y;
    return m;
}

CorvaneEngine::Matrix4 RotationMatrix(float degrees) {
    const float radians = degrees * kDegreesToRadians;
    CorvaneEngine::Matrix4 m;
    m.m[0] = std::cos(radians);
    m.m[1] = -std::sin(radians);
    m.m[4] = std::sin(radians);
    m.m[5] = std::cos(radians);
    return m;
}

// A pixel coordinate of the hit test, truncated toward zero; false for no number.
bool TruncatePixel(double value, double& out) {
    // A division by a scale of 0 in HitTest arrives here as infinity or NaN and turns into a miss.
    // Truncation moves -0.6 to 0, so a point less than a pixel outside the low edge still counts
    // as pixel 0.
    if (!std::isfinite(value)) return false;
    out = std::trunc(value);
    return true;
}

}  // namespace

// Construction.

Sprite2D::Sprite2D(XMLNode<char>& node, DataKeeper& dataKeeper) {
    SpriteDescription description;
    ReadDescription(node, dataKeeper, description);
    Create(description);
    // The destructor does not run for an object whose constructor throws, so the control and the
    // sprite manager's entry made by Create have to be released here.
    try {
        ApplyAttributes(node);
    } catch (...) {
        Discard();
        throw;
    }
}

Sprite2D::Sprite2D(const Vector2& position, CorvaneEngine::Model* model, CorvaneEngine::ShaderDescriptor* material) {
    SpriteDescription description;
    description.model = model;
    description.material = material;
    description.positionGiven = 1;
    description.positionX = position.x;
    description.positionY = position.y;
    description.sizeX = 1.0f;
    description.sizeY = 1.0f;
    Create(description);
}

Sprite2D::Sprite2D(CorvaneEngine::ShaderDescriptor* material, const Vector2& position, const Vector2& size,
                   const Vector2& uvScale) {
    SpriteDescription description;
    description.material = material;
    description.positionGiven = 1;
    description.positionX = position.x;
    description.positionY = position.y;
    description.sizeX = size.x;
    description.sizeY = size.y;
    description.uvScaleU = uvScale.x;
    description.uvScaleV = uvScale.y;
    Create(description);
}

Sprite2D::Sprite2D(TexturePack* texturePack, const std::string& textureName) {
    SpriteDescription description;
    description.texturePack = texturePack;
    description.textureName = textureName;
    Create(description);
}

Sprite2D::~Sprite2D() { Discard(); }

// Also runs for a half-built sprite: after a failure in CreateControl the sprite has not been
// added to the manager yet and control_ may still be null.
void Sprite2D::Discard() {
    ownFrameAnimation_.reset();
    // This points into the animation just freed or into the material of the control released next,
    // so it must not outlive this step.
    frameAnimation_ = nullptr;
    ReleaseControl();
    if (SpriteManager* sprites = SpriteManager::Instance()) sprites->Remove(this);
    // The control was handed this region's raw pointer, so the control goes first, and the GUI
    // manager forgets the region before it is freed.
    if (clipRegion_ != nullptr) {
        if (GUIManager* gui = GUIManager::Instance()) gui->ForgetClipRegion(clipRegion_.get());
        clipRegion_.reset();
    }
    positionTrack_.clear();
    sizeTrack_.clear();
}

void Sprite2D::ReleaseControl() {
    GUIWindow* control = control_;
    control_ = nullptr;
    // A video sprite's control is its player's window, which the player deletes.
    if (videoPlayer_ != nullptr) {
        delete videoPlayer_;
        videoPlayer_ = nullptr;
        return;
    }
    GUIManager* gui = GUIManager::Instance();
    // Without the GUI manager its lists have deleted every control already.
    if (control == nullptr || gui == nullptr) return;
    bool listed = false;
    // controlKind_ is what was really created, which differs from type_ when CreateGUIControl fell
    // back to a window. It picks both the list and the cast, so a wrong value would search the
    // wrong list and cast to the wrong class.
    switch (controlKind_) {
        case SpriteDescription::kButton:
            listed = gui->GetButtons().Remove(static_cast<CorvaneEngine::GUIButton*>(control));
            break;
        case SpriteDescription::kCheckBox:
            listed = gui->GetCheckBoxes().Remove(static_cast<CorvaneEngine::GUICheckBox*>(control));
            break;
        case SpriteDescription::kSlider:
            listed = gui->GetSliders().Remove(static_cast<CorvaneEngine::GUISlider*>(control));
            break;
        case SpriteDescription::kScrollArea:
            listed = gui->GetScrollAreas().Remove(static_cast<CorvaneEngine::GUIScrollArea*>(control));
            break;
        case SpriteDescription::kTextLabel:
            // Labels leave their group too.
            gui->DeleteTextLabel(static_cast<CorvaneEngine::GUITextLabel*>(control));
            return;
        case SpriteDescription::kEditBox:
            listed = gui->GetEditBoxes().Remove(static_cast<CorvaneEngine::GUIEditBox*>(control));
            break;
        default:
            listed = gui->GetWindows().Remove(control);
            break;
    }
    // A control that its list did not hold is not deleted here, since something else may already
    // have taken it out and deleted it.
    if (listed) delete control;
}

// Reading the description.

void Sprite2D::ReadDescription(XMLNode<char>& node, DataKeeper& dataKeeper, SpriteDescription& description) {
    // The control's sounds are read only when a type is present; a type attribute without a value
    // counts as a window.
    if (node.HasAttribute("type")) {
        const char* type = node.GetAttribute("type");
        description.controlKind = type != nullptr ? TypeCode(type) : SpriteDescription::kWindow;
        ReadControlSounds(node, description.controlSounds);
    }
    ReadText(node, "name", description.name);
    ReadText(node, "texture_name", description.textureName);
    if (ReadPair(node, "scale", description.scaleX, description.scaleY)) description.scaleGiven = 1;
    ReadPair(node, "scale_uv", description.uvScaleU, description.uvScaleV);
    if (const char* flip = node.GetAttribute("flip_uv")) {
        const std::string_view letters(flip);
        description.flipVertical = letters.find('v') != std::string_view::npos;
        description.flipHorizontal = letters.find('h') != std::string_view::npos;
    }
    int32_t value = 0;
    if (ReadInteger(node, "disable_blend", value)) description.disableBlending = value != 0;
    if (ReadInteger(node, "disable_filter", value)) description.disableFiltering = value != 0;
    // Values from -4 to 4 are kept and anything else means no turn, so 5 gives 0.
    if (ReadInteger(node, "rotate_uv", value)) description.uvRotation = (value > -5 && value < 5) ? value : 0;
    if (const char* model = node.GetAttribute("model")) description.model = dataKeeper.GetModel(model);
    const char* shader = node.GetAttribute("shader");
    if (shader != nullptr) description.material = dataKeeper.GetShader(shader);
    // A node with a shader may have a movement file, but its video attributes are ignored; a node
    // without one is read the other way round. The test is for the attribute itself, so a shader
    // without a usable value still rules out video.
    if (node.HasAttribute("shader")) {
        ReadText(node, "movement_file", description.movementFile);
    } else {
        ReadVideoAttributes(node, description);
    }
    if (const char* pack = node.GetAttribute("texture_pack")) description.texturePack = dataKeeper.GetTexturePack(pack);
    // Comes last because the default size depends on the model, material and texture pack read
    // above.
    ReadPlacement(node, dataKeeper, description);
}

void Sprite2D::ReadVideoAttributes(XMLNode<char>& node, SpriteDescription& description) {
    // diffuse_file is a second way to name the video and counts only when the video_file attribute
    // is absent altogether.
    const bool video = ReadText(node, "video_file", description.videoFile) ||
                       (!node.HasAttribute("video_file") && ReadText(node, "diffuse_file", description.videoFile));
    if (!video) return;
    if (ReadText(node, "video_alpha_file", description.videoAlphaFile)) {
        int32_t compressed = 0;
        if (ReadInteger(node, "video_alpha_compressed", compressed)) description.videoAlphaCompressed = compressed != 0;
    }
    ReadText(node, "alpha_mask_file", description.alphaMaskFile);
    ReadText(node, "sound_name", description.soundName);
}

void Sprite2D::ReadPlacement(XMLNode<char>& node, DataKeeper& dataKeeper, SpriteDescription& description) {
    if (const char* position = node.GetAttribute("position")) {
        description.positionGiven = 1;
        // The attribute may name a model instead of holding numbers: the sprite then takes the x
        // and y of the low corner of that model's bounds.
        if (dataKeeper.HasModel(position)) {
            const CorvaneEngine::Model* model = dataKeeper.GetModel(position);
            description.positionX = model->bounds.localMin.x;
            description.positionY = model->bounds.localMin.y;
        } else {
            ReadPair(node, "position", description.positionX, description.positionY);
        }
    }
    const bool quadOnly =
        description.material != nullptr && description.model == nullptr && description.texturePack == nullptr;
    // A size of -1 by -1 makes CreateMaterialControl use the texture's own size. ReadPair stands
    // first in the condition so that it runs for other kinds of sprite as well.
    if (!ReadPair(node, "size", description.sizeX, description.sizeY) && quadOnly) {
        description.sizeX = -1.0f;
        description.sizeY = -1.0f;
    }
}

void Sprite2D::ApplyAttributes(XMLNode<char>& node) {
    float color[4];
    if (ReadNumbers(node, "color", color)) {
        color_ = CorvaneEngine::Color{color[0], color[1], color[2], color[3]};
        control_->SetColor(color_);
    }
    float alpha[1];
    // Alpha is read after the colour so that it wins: a colour with alpha 0.5 and an alpha
    // attribute of 0.8 end at 0.8. A colour of only three numbers leaves its alpha at 0.
    if (ReadNumbers(node, "alpha", alpha)) SetAlpha(alpha[0]);
    int32_t value = 0;
    if (ReadInteger(node, "enabled", value)) {
        control_->enabled = value != 0;
        control_->UpdateEnabled();
    }
    if (ReadInteger(node, "click_priority", value)) control_->clickPriority = value;
    ApplyBlendAttributes(node);
    if (ReadInteger(node, "clip", value) && value != 0) ApplyClip();
}

void Sprite2D::ApplyBlendAttributes(XMLNode<char>& node) {
    // The mode is handled before the single factors so that those can replace one half of it:
    // "add" gives 4 and 1, and a blend_factor_dst of "zero" then makes it 4 and 0.
    if (const char* mode = node.GetAttribute("blend_mode")) {
        const std::string_view name(mode);
        if (name == "none") {
            // Only the flag changes here; the stored factors stay as they were.
            disableBlending_ = true;
        } else {
            const BlendMode* found = nullptr;
            for (const BlendMode& blend : kBlendModes) {
                if (blend.name == name) found = &blend;
            }
            if (found == nullptr) {
                // The pointer found is dereferenced right after this block, so this call must not
                // return.
                CorvaneEngine::RaiseFatalError(u"wrong blend_mode: " + CorvaneEngine::ToWideString(name) + u" node: " +
                                               CorvaneEngine::ToWideString(node.GetName()));
            }
            sourceBlend_ = found->source;
            destinationBlend_ = found->destination;
            WriteBlendFactors();
        }
    }
    if (node.GetAttribute("blend_factor_src") != nullptr) {
        sourceBlend_ = ReadBlendFactorAttribute(node, "blend_factor_src");
        WriteBlendFactors();
    }
    if (node.GetAttribute("blend_factor_dst") != nullptr) {
        destinationBlend_ = ReadBlendFactorAttribute(node, "blend_factor_dst");
        WriteBlendFactors();
    }
}

int32_t Sprite2D::ReadBlendFactorAttribute(XMLNode<char>& node, std::string_view attribute) {
    // The attribute must be present with a value, because a string_view cannot be made from a null
    // pointer. ApplyBlendAttributes checks this before each call.
    const std::string_view name(node.GetAttribute(attribute));
    const int32_t code = name == "zero" ? 0 : GetBlendFactor(name);
    if (code < 0) {
        CorvaneEngine::RaiseFatalError(u"wrong " + CorvaneEngine::ToWideString(attribute) + u": " +
                                       CorvaneEngine::ToWideString(name) + u" node: " +
                                       CorvaneEngine::ToWideString(node.GetName()));
    }
    return code;
}

// Copies both stored factors even when only one has changed. Without a material they stay in the
// sprite's fields alone.
void Sprite2D::WriteBlendFactors() {
    CorvaneEngine::Shader* material = MaterialOf(control_);
    if (material == nullptr) return;
    material->sourceBlend = static_cast<uint32_t>(sourceBlend_);
    material->destinationBlend = static_cast<uint32_t>(destinationBlend_);
}

void Sprite2D::ApplyClip() {
    // The assignment below frees the old region, so the GUI manager drops it first; SetClipRegion
    // then gives the control the new pointer.
    if (clipRegion_ != nullptr) {
        if (GUIManager* gui = GUIManager::Instance()) gui->ForgetClipRegion(clipRegion_.get());
    }
    clipRegion_ = std::make_unique<CorvaneEngine::ClipRegion>(ClipBox());
    control_->SetClipRegion(clipRegion_.get());
}

// The position is the sprite's base, so for texture pack and movement sprites the box leaves out
// the current frame's offset. A sprite at (100, 50) of size 200 by 80 gives a box from (100, 50)
// to (300, 130).
CorvaneEngine::Transform Sprite2D::ClipBox() const {
    const Vector2 low = GetAbsolutePosition();
    const Vector2 size = control_->GetSize();
    return CorvaneEngine::Transform::FromBox(CorvaneEngine::Vector3{low.x, low.y, 0.0f},
                                             CorvaneEngine::Vector3{low.x + size.x, low.y + size.y, 0.0f});
}

int32_t Sprite2D::GetBlendFactor(std::string_view name) {
    for (const NamedCode& factor : kBlendFactors) {
        if (factor.name == name) return factor.code;
    }
    return -1;
}

// Building.

void Sprite2D::Create(const SpriteDescription& description) {
    name_ = description.name;
    // Has to be set before CreateControl runs, because CreateControlOfType chooses the control by
    // it.
    type_ = description.controlKind;
    disableBlending_ = description.disableBlending != 0;
    disableFiltering_ = description.disableFiltering != 0;
    sourceBlend_ = description.sourceBlend;
    destinationBlend_ = description.destinationBlend;
    try {
        CreateControl(description);
    } catch (...) {
        Discard();
        throw;
    }
    const Vector2 uvScale{description.uvScaleU, description.uvScaleV};
    if (CorvaneEngine::Vector2::Differs(uvScale, Vector2{1.0f, 1.0f}) && control_->GetModel() != nullptr) {
        control_->GetModel()->ScaleTextureCoords(uvScale.x, uvScale.y);
    }
    const Vector2 scale{description.scaleX, description.scaleY};
    if (CorvaneEngine::Vector2::Differs(scale, Vector2{1.0f, 1.0f})) SetSize(scale);
    modelAnimation_ = control_->GetModel() != nullptr ? &control_->GetModel()->GetAnimationControl() : nullptr;
    // The animation must exist before the first frame is applied, because CurrentFrame reads it.
    // The frame in turn comes before the flips and turns, because it writes the texture
    // coordinates outright, and after SetSize, because it multiplies by scale_.
    CreateFrameAnimation();
    if (IsTexturePackSprite()) ApplyTexturePackFrame();
    if (description.flipVertical != 0) {
        control_->FlipHorizontal();
        mirroredU_ = !mirroredU_;
    }
    if (description.flipHorizontal != 0) {
        control_->FlipVertical();
        mirroredV_ = !mirroredV_;
    }
    // The sign picks the direction and the magnitude the number of turns: -3 makes three calls
    // with false.
    for (int32_t turn = 0; turn < std::abs(description.uvRotation); ++turn) {
        control_->RotateUV(description.uvRotation > 0);
    }
    // The manager learns of the sprite only once its control and animation are in place.
    if (SpriteManager* sprites = SpriteManager::Instance()) sprites->Add(this);
}

// The first source present wins, in the order model, material, video, texture pack. A description
// with both a material and a texture pack is therefore built from the material, and a pack layer
// without frames ends as a control without a material.
void Sprite2D::CreateControl(const SpriteDescription& description) {
    const Vector2 position{description.positionX, description.positionY};
    const Vector2 size{description.sizeX, description.sizeY};
    if (description.model != nullptr) {
        control_ = CreateGUIControl(description.material, position, Vector2{description.scaleX, description.scaleY},
                                    description.model, description.controlSounds);
    } else if (description.material != nullptr) {
        CreateMaterialControl(description);
    } else if (!description.videoFile.empty()) {
        CreateVideoControl(description);
    } else if (const TexturePackLayer* layer = LayerWithFrames(description)) {
        CreateTexturePackControl(description, *layer);
    } else {
        control_ = CreateGUIControl(nullptr, position, size, nullptr, description.controlSounds);
    }
}

void Sprite2D::CreateVideoControl(const SpriteDescription& description) {
    // The player's window is a plain window whatever the description's type, and the
    // player deletes it: the sprite is a window sprite.
    type_ = SpriteDescription::kWindow;
    controlKind_ = SpriteDescription::kWindow;
    // No sound library: a sprite's video plays no sound.
    videoPlayer_ = new VideoPlayer(nullptr, description.soundName, description.videoFile, description.videoAlphaFile,
                                   description.alphaMaskFile, Vector2{description.positionX, description.positionY},
                                   Vector2{description.sizeX, description.sizeY}, nullptr);
    // The window is borrowed: ReleaseControl deletes the player and does not touch this pointer.
    control_ = videoPlayer_->GetWindow();
    videoPlayer_->visible = true;
    control_->visible = true;
    control_->UpdateVisible();
}

// A layer without frames is turned away here because later code takes frames.front() without a
// test. The result points into the pack and is kept as layer_, so the pack has to outlive the
// sprite.
const TexturePackLayer* Sprite2D::LayerWithFrames(const SpriteDescription& description) {
    if (description.texturePack == nullptr) return nullptr;
    const TexturePackLayer& layer = description.texturePack->GetLayer(description.textureName);
    if (!layer.frames.empty()) return &layer;
    CorvaneEngine::LogError(u"(Sprite2D::Create): Layer '" + CorvaneEngine::ToWideString(description.textureName) +
                            u"' of texture pack '" + CorvaneEngine::ToWideString(description.texturePack->GetName()) +
                            u"' has no frames; the sprite shows nothing");
    return nullptr;
}

void Sprite2D::CreateMaterialControl(const SpriteDescription& description) {
    const Vector2 position{description.positionX, description.positionY};
    control_ = CreateGUIControl(description.material, position, Vector2{description.sizeX, description.sizeY}, nullptr,
                                description.controlSounds);
    // Both components must be negative to ask for the texture's size: a 256 by 128 texture then
    // makes a 256 by 128 control. Without a texture the control gets size (0, 0).
    if (description.sizeX < -kSizeTolerance && description.sizeY < -kSizeTolerance) {
        Vector2 size;
        CorvaneEngine::Shader* material = MaterialOf(control_);
        if (HasTexture(material)) {
            if (const CorvaneEngine::Texture2D* texture = material->GetFrameTexture(0)) {
                size = Vector2{static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight())};
            }
        }
        control_->SetSize(size);
    }
    if (!description.movementFile.empty()) ReadMovementFile(description);
}

void Sprite2D::ReadMovementFile(const SpriteDescription& description) {
    CorvaneEngine::Shader* material = MaterialOf(control_);
    // The movement file's name is resolved against the path of the first texture frame, and the
    // first stage's frame count is passed to the reader.
    const std::string texture = HasTexture(material) ? material->GetFrameFileName(0, 0) : std::string();
    const uint32_t frameCount = HasTexture(material) ? material->stages[0].frameCount : 0;
    SpriteMovementFile file;
    try {
        file.Read(CorvaneEngine::MakeRelativePath(texture, description.movementFile), frameCount);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::LogError(error.GetMessage());
        throw CorvaneEngine::Error(error.GetMessage());
    }
    positionTrack_ = std::move(file.positions);
    sizeTrack_ = std::move(file.sizes);
    // The track holds offsets from this base; ApplyMovementFrame and SetPosition add the two.
    movementBase_ = Vector2{description.positionX, description.positionY};
}

void Sprite2D::CreateTexturePackControl(const SpriteDescription& description, const TexturePackLayer& layer) {
    texturePack_ = description.texturePack;
    layerName_ = description.textureName;
    layer_ = &layer;
    // No frame has the index -1, so the first ApplyTexturePackFrame is sure to write the size and
    // texture coordinates.
    lastAppliedFrame_ = -1;
    const TexturePackFrame& first = layer_->frames.front();
    const CorvaneEngine::ShaderDescriptor* material =
        first.page != TexturePackFrame::kNoPage ? texturePack_->GetShader() : nullptr;
    const Vector2 position{description.positionX, description.positionY};
    control_ = CreateGUIControl(material, position, Vector2{description.sizeX, description.sizeY}, nullptr,
                                description.controlSounds);
    // A given position moves the whole layer there; otherwise the sprite stays where the pack puts
    // the layer's first frame.
    packPosition_ = description.positionGiven != 0 ? position : Vector2{first.x, first.y};
    control_->hoverLock = true;
}

void Sprite2D::CreateFrameAnimation() {
    // A pack sprite needs a clock of its own: it counts the layer's frames, while the material's
    // animation is used to select the page a frame lies on.
    if (IsTexturePackSprite()) {
        const uint32_t frames = texturePack_->GetLayerSize(layerName_);
        ownFrameAnimation_ =
            std::make_unique<CorvaneEngine::AnimationControl>(frames, CorvaneEngine::AnimationControl::kCyclic);
        ownFrameAnimation_->loop = true;
        ownFrameAnimation_->speed = layer_->frameRate;
        ownFrameAnimation_->time = 0.0f;
        // Playback starts only from two frames on, since a single frame has nothing to advance to.
        if (frames > 1) {
            ownFrameAnimation_->playing = true;
            ownFrameAnimation_->complete = false;
        }
        frameAnimation_ = ownFrameAnimation_.get();
        return;
    }
    CorvaneEngine::Shader* material = MaterialOf(control_);
    // Borrowed from the material, so the pointer is good only as long as that material stays.
    frameAnimation_ = HasTexture(material) && !material->GetStageStates().empty()
                          ? material->GetStageStates()[0].animation.get()
                          : nullptr;
}

GUIWindow* Sprite2D::CreateGUIControl(const CorvaneEngine::ShaderDescriptor* material, const Vector2& position,
                                      const Vector2& size, const CorvaneEngine::Model* model,
                                      const ControlSounds& sounds) {
    controlKind_ = type_;
    // Null means an unknown type or a creation that gave nothing. Either way a plain window takes
    // its place, and controlKind_ is corrected so that ReleaseControl looks in the window list;
    // type_ keeps the requested value.
    if (GUIWindow* control = CreateControlOfType(material, position, size, model, sounds)) return control;
    CorvaneEngine::LogError(u"(Sprite2D::CreateGUIControl): Unknown '" + CorvaneEngine::IntToWString(type_) +
                            u"' sprite type");
    controlKind_ = SpriteDescription::kWindow;
    return GUIManager::Instance()->CreateImageWindow(position, size, model, material, nullptr);
}

GUIWindow* Sprite2D::CreateControlOfType(const CorvaneEngine::ShaderDescriptor* material, const Vector2& position,
                                         const Vector2& size, const CorvaneEngine::Model* model,
                                         const ControlSounds& sounds) const {
    // The GUI manager must exist by now, as it is dereferenced without a test.
    GUIManager& gui = *GUIManager::Instance();
    switch (type_) {
        case SpriteDescription::kWindow:
            return gui.CreateImageWindow(position, size, model, material, nullptr);
        case SpriteDescription::kButton:
        case SpriteDescription::kCheckBox: {
            // A check box is handled as a button here, so both kinds receive the click and select
            // sounds.
            CorvaneEngine::GUIButton* button = type_ == SpriteDescription::kButton
                                                   ? gui.CreateButton(position, size, model, material)
                                                   : gui.CreateCheckBox(position, size, model, material);
            if (button != nullptr) {
                button->clickSound = sounds.buttonClickSound;
                button->selectSound = sounds.buttonSelectSound;
            }
            return button;
        }
        case SpriteDescription::kSlider:
            return gui.CreateSlider(position, size, model, material);
        case SpriteDescription::kScrollArea:
            return gui.CreateScrollArea(position, size, model, material);
        case SpriteDescription::kTextLabel:
            return gui.CreateTextLabel(position, size, model, material, nullptr);
        case SpriteDescription::kEditBox: {
            CorvaneEngine::GUIEditBox* box = gui.CreateEditBox(position, size, model, material, nullptr);
            if (box != nullptr) box->printSoundSet = sounds.editBoxPrintSound;
            return box;
        }
        default:
            return nullptr;
    }
}

// Frames.

uint32_t Sprite2D::CurrentFrame() const { return frameAnimation_ != nullptr ? frameAnimation_->frameA : 0; }

// Keeps the first frame at packPosition_ and shifts the others by their distance from it: with the
// first at (10, 20), this one at (14, 18) and a base of (100, 100), the control goes to (104, 98).
// The index must be below the layer's frame count, which the callers check.
void Sprite2D::PlaceTexturePackFrame(uint32_t frame) {
    const TexturePackFrame& item = layer_->frames[frame];
    const TexturePackFrame& first = layer_->frames.front();
    control_->SetPosition(Vector2{item.x + packPosition_.x - first.x, item.y + packPosition_.y - first.y});
}

void Sprite2D::ApplyTexturePackFrame() {
    const uint32_t frame = CurrentFrame();
    if (layer_ == nullptr || frame >= layer_->frames.size()) return;
    // The position is written on each call, ahead of the early return, while the size and texture
    // coordinates below are redone only when the frame changes.
    PlaceTexturePackFrame(frame);
    if (static_cast<int32_t>(frame) == lastAppliedFrame_) return;
    lastAppliedFrame_ = static_cast<int32_t>(frame);
    const TexturePackFrame& item = layer_->frames[frame];
    float width = 1.0f;
    float height = 1.0f;
    CorvaneEngine::Shader* material = MaterialOf(control_);
    if (HasTexture(material)) {
        if (const CorvaneEngine::Texture2D* texture = material->GetFrameTexture(item.page)) {
            width = static_cast<float>(texture->GetWidth());
            height = static_cast<float>(texture->GetHeight());
            if (!material->GetStageStates().empty()) {
                // The material's animation is stopped and set to the page the frame lies on, so
                // that it selects the texture instead of running by itself.
                CorvaneEngine::AnimationControl& pages = *material->GetStageStates()[0].animation;
                pages.playing = false;
                pages.complete = true;
                pages.time = static_cast<float>(item.page);
            }
        }
    }
    // Texture coordinates become pixels here: u from 0.25 to 0.5 on a page 1024 wide is 256. A
    // rotated frame lies turned on its page, so its width and height change places on the screen.
    Vector2 extent{(item.u2 - item.u1) * width, (item.v2 - item.v1) * height};
    if (item.rotated) std::swap(extent.x, extent.y);
    control_->SetSize(Vector2{scale_.x * extent.x, scale_.y * extent.y});
    if (item.rotated) {
        // Turns the stored picture upright: along the quad's x the coordinates run from v2 to v1,
        // and along its y from u1 to u2.
        WriteCornerTexCoords(control_->GetModel(),
                             {{item.u1, item.v2}, {item.u1, item.v1}, {item.u2, item.v2}, {item.u2, item.v1}});
    } else {
        WriteCornerTexCoords(control_->GetModel(),
                             {{item.u1, item.v1}, {item.u2, item.v1}, {item.u1, item.v2}, {item.u2, item.v2}});
    }
}

void Sprite2D::ApplyMovementFrame() {
    const uint32_t frame = CurrentFrame();
    // A frame beyond either track leaves the control as it was last placed.
    if (frame >= positionTrack_.size() || frame >= sizeTrack_.size()) return;
    const Vector2 offset = positionTrack_[frame];
    const Vector2 size = sizeTrack_[frame];
    control_->SetPosition(Vector2{movementBase_.x + offset.x, movementBase_.y + offset.y});
    control_->SetSize(size);
    CorvaneEngine::Shader* material = MaterialOf(control_);
    if (!HasTexture(material)) return;
    const CorvaneEngine::Texture2D* texture = material->GetFrameTexture(frame);
    // Position and size are applied already; only the texture coordinates are skipped, because a
    // width or height of 0 would be divided by below.
    if (texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0) return;
    const float w = static_cast<float>(texture->GetWidth());
    const float h = static_cast<float>(texture->GetHeight());
    // Shows an area as large as the control that begins one pixel in from the texture's corner:
    // size 30 by 14 on a 32 by 16 texture gives u from 0.03125 to 0.96875 and v from 0.0625 to
    // 0.9375.
    const float low[2] = {1.0f / w, 1.0f / h};
    const float high[2] = {(size.x + 1.0f) / w, (size.y + 1.0f) / h};
    WriteCornerTexCoords(control_->GetModel(),
                         {{low[0], low[1]}, {high[0], low[1]}, {low[0], high[1]}, {high[0], high[1]}});
}

// Placement.

void Sprite2D::SetParent(GUIWindow* window) {
    // A new parent changes the absolute position, which goes into both the clip box and the
    // rotation matrix, so both are rebuilt afterwards.
    control_->SetParent(window);
    RefreshClipRegion();
    UpdateTransform();
}

void Sprite2D::SetParentSprite(Sprite2D* sprite) {
    control_->SetParent(sprite != nullptr ? sprite->control_ : nullptr);
    RefreshClipRegion();
}

void Sprite2D::RefreshClipRegion() {
    // The existing region is changed in place, so the pointer handed to the control stays valid.
    if (clipRegion_ != nullptr) clipRegion_->SetTransform(ClipBox());
}

void Sprite2D::SetPosition(const Vector2& position) {
    if (IsTexturePackSprite()) {
        // The base is stored first because PlaceTexturePackFrame computes from it.
        packPosition_ = position;
        const uint32_t frame = CurrentFrame();
        if (frame < layer_->frames.size()) PlaceTexturePackFrame(frame);
    } else if (IsMovementSprite()) {
        movementBase_ = position;
        // A frame beyond the track takes the last offset: frame 12 with 10 offsets uses offset 9.
        // The track must not be empty here, as its size minus 1 would wrap around.
        const Vector2 offset = positionTrack_[std::min<size_t>(CurrentFrame(), positionTrack_.size() - 1)];
        control_->SetPosition(Vector2{position.x + offset.x, position.y + offset.y});
    } else {
        control_->SetPosition(position);
    }
    UpdateTransform();
}

// Returns the base and not the control's position, so a read after SetPosition gives the same
// value whichever frame is showing.
Vector2 Sprite2D::GetPosition() const {
    if (IsTexturePackSprite()) return packPosition_;
    if (IsMovementSprite()) return movementBase_;
    return control_->GetPosition();
}

Vector2 Sprite2D::GetAbsolutePosition() const {
    const Vector2 position = GetPosition();
    const Vector2 origin = control_->GetParentPosition();
    return Vector2{position.x + origin.x, position.y + origin.y};
}

void Sprite2D::SetAbsolutePosition(const Vector2& position) {
    Vector2 origin;
    // Under a parent at (100, 50) a target of (130, 90) becomes the relative position (30, 40);
    // without a parent the origin stays at (0, 0).
    if (const GUIWindow* parent = control_->GetParent()) origin = parent->GetAbsolutePosition();
    SetPosition(Vector2{position.x - origin.x, position.y - origin.y});
}

// The factors refer to the size at scale 1, which is recovered by dividing by the old scale: a
// control 200 wide at scale 2, given a factor of 3, becomes 300 wide. Repeated calls therefore do
// not pile up.
void Sprite2D::SetSize(const Vector2& factors) {
    Vector2 size = control_->GetSize();
    // A component scaled to 0 has lost its size at scale 1: it stays as it is.
    if (scale_.x != 0.0f) size.x = factors.x * size.x / scale_.x;
    if (scale_.y != 0.0f) size.y = factors.y * size.y / scale_.y;
    control_->SetSize(size);
    scale_ = factors;
    UpdateTransform();
}

// Opacity and material.

void Sprite2D::SetAlpha(float alpha) {
    // The value is not limited here, unlike in ChangeAlpha, and is stored so that later changes
    // start from it.
    color_.a = alpha;
    control_->SetAlpha(alpha);
}

// The result is the new alpha after limiting, so a caller can tell when a fade has reached its
// end: 0.9 plus 0.3 returns 1.
float Sprite2D::ChangeAlpha(float delta) {
    color_.a = std::clamp(color_.a + delta, 0.0f, 1.0f);
    control_->SetAlpha(color_.a);
    return color_.a;
}

void Sprite2D::SetShader(const CorvaneEngine::ShaderDescriptor& material) {
    if (CorvaneEngine::Model* model = control_->GetModel()) {
        // A full Shader and a bare descriptor go to different methods of the model, so the real
        // type is tested at run time.
        if (const auto* shader = dynamic_cast<const CorvaneEngine::Shader*>(&material)) {
            model->SetShader(*shader);
        } else {
            model->SetMaterial(material);
        }
        // Whatever blending the new material came with, it ends as src_alpha with
        // one_minus_src_alpha; sourceBlend_ and destinationBlend_ are neither used nor changed.
        if (CorvaneEngine::Shader* applied = model->GetMaterial()) {
            applied->alphaBlend = true;
            applied->sourceBlend = 4;
            applied->destinationBlend = 5;
        }
    }
    // The frame animation may still point into the replaced material, so it is fetched afresh, or
    // cleared when the new one has no texture.
    CorvaneEngine::Shader* applied = MaterialOf(control_);
    frameAnimation_ = HasTexture(applied) && !applied->GetStageStates().empty()
                          ? applied->GetStageStates()[0].animation.get()
                          : nullptr;
}

// Rotation and the hit test.

void Sprite2D::SetRotation(const Vector2& pivot, float angle) {
    pivot_ = pivot;
    // Brings the angle into one turn: 725 loses two full turns and becomes 5, while -90 stays
    // negative after this line and becomes 270 on the next.
    float reduced = angle - 360.0f * std::trunc(angle / 360.0f);
    if (reduced < 0.0f) reduced += 360.0f;
    rotationAngle_ = reduced;
    // An angle within the tolerance of 0 or of 360 counts as no rotation, and UpdateTransform then
    // switches the control's own matrix off.
    rotationOn_ = !(reduced < kAngleTolerance || 360.0f - reduced < kAngleTolerance);
    UpdateTransform();
}

void Sprite2D::UpdateTransform() {
    control_->usesOwnMatrix = rotationOn_;
    if (!rotationOn_) return;
    const Vector2 origin = control_->GetAbsolutePosition();
    const Vector2 size = control_->GetSize();
    using CorvaneEngine::MakeTranslationMatrix;
    using CorvaneEngine::MultiplyMatrix4;
    // The factors take effect from the last to the first: the unit quad is scaled to pixels,
    // shifted so the pivot is at the origin, turned, shifted back and moved to the control's
    // position. The pivot is thus in pixels from the sprite's own corner, and another order would
    // turn the sprite about a different point.
    CorvaneEngine::Matrix4 m = MakeTranslationMatrix({origin.x, origin.y, 0.0f});
    m = MultiplyMatrix4(m, MakeTranslationMatrix({pivot_.x, pivot_.y, 0.0f}));
    m = MultiplyMatrix4(m, RotationMatrix(rotationAngle_));
    m = MultiplyMatrix4(m, MakeTranslationMatrix({-pivot_.x, -pivot_.y, 0.0f}));
    control_->ownMatrix = MultiplyMatrix4(m, ScaleMatrix(size.x, size.y));
}

bool Sprite2D::HitTest(const Vector2& point) const {
    // Without a texture pack layer there is no mask and each point is a hit; the sprite's
    // rectangle is not tested here.
    if (layer_ == nullptr) return true;
    const uint32_t frame = CurrentFrame();
    if (frame >= layer_->frames.size()) return false;
    const TexturePackFrame& item = layer_->frames[frame];
    if (item.mask.empty()) return true;
    const Vector2 size = control_->GetSize();
    double x = 0.0;
    double y = 0.0;
    if (control_->usesOwnMatrix) {
        // A copy is inverted because Inverse overwrites its argument and the control still needs
        // its matrix.
        CorvaneEngine::Matrix4 inverse = control_->ownMatrix;
        // A sprite turned while of size 0 has nothing to hit.
        if (!CorvaneEngine::Matrix4::Inverse(inverse)) return false;
        // The inverse leads back to the unit quad, so the result is multiplied by the size: 0.25
        // across a width of 200 is pixel 50.
        const CorvaneEngine::Vector3 local = inverse.TransformPoint({point.x, point.y, 0.0f});
        if (!TruncatePixel(double{local.x} * size.x, x) || !TruncatePixel(double{local.y} * size.y, y)) return false;
    } else {
        const Vector2 origin = control_->GetAbsolutePosition();
        if (!TruncatePixel(double{point.x} - origin.x, x) || !TruncatePixel(double{point.y} - origin.y, y))
            return false;
    }
    // The mask itself is not mirrored, so the pixel is counted from the other side: 10 in a width
    // of 200 becomes 190.
    if (mirroredU_ && !TruncatePixel(size.x - x, x)) return false;
    if (mirroredV_ && !TruncatePixel(size.y - y, y)) return false;
    // The mask is addressed in pixels at scale 1: pixel 150 of a sprite at scale 2 is mask column
    // 75.
    if (!TruncatePixel(x / scale_.x, x) || !TruncatePixel(y / scale_.y, y)) return false;
    // The mask clamps to its edges; far points only need to stay beyond them.
    constexpr double kFar = 1.0e10;
    // The clamp has to come before the cast, because converting a double outside the range of
    // int64_t is undefined behaviour.
    return item.IsOpaqueAt(static_cast<int64_t>(std::clamp(x, -kFar, kFar)),
                           static_cast<int64_t>(std::clamp(y, -kFar, kFar)));
}

void Sprite2D::ReadPointTrack(CorvaneEngine::FileBinary& file, std::vector<Vector2>& list) {
    SpriteMovementFile::ReadPointTrack(file, list, file.GetName());
}

void Sprite2D::SetColor(const CorvaneEngine::Color& color) {
    // Replaces the stored alpha too, so a later ChangeAlpha continues from this colour's alpha.
    color_ = color;
    control_->SetColor(color);
}

void Sprite2D::FlipHorizontal() {
    control_->FlipHorizontal();
    // Toggled together with the picture so that HitTest mirrors the mask as well; a second flip
    // cancels the first.
    mirroredU_ = !mirroredU_;
}

}  // namespace GameTools
