#pragma once

// Records shared by the device's vertex stage and its two rasterizers (reference and fast).
// Both rasterizers start from the same fixed-point triangle setup, so they agree to the pixel.

#include "platform/render/RenderTypes.h"

#include <cstdint>

namespace Platform {

class DeviceTexture;

struct RenderTarget {
    uint32_t* color = nullptr;  // 0xFFRRGGBB, rows top-down, `width` apart
    uint16_t* depth = nullptr;  // null without a depth buffer
    int width = 0;
    int height = 0;
};

// A texture stage as a draw sees it.
struct StageSetup {
    const DeviceTexture* texture = nullptr;  // null: the stage reads opaque white
    TextureOperation colorOp = TextureOperation::Disable;
    TextureArgument colorArg1 = TextureArgument::Texture, colorArg2 = TextureArgument::Current;
    TextureOperation alphaOp = TextureOperation::Disable;
    TextureArgument alphaArg1 = TextureArgument::Texture, alphaArg2 = TextureArgument::Current;
    bool wrapU = true, wrapV = true;
    TextureFilter magFilter = TextureFilter::Point, minFilter = TextureFilter::Point, mipFilter = TextureFilter::None;
    bool transformed = false;
    float transform[6] = {1, 0, 0, 1, 0, 0};  // u' = t0 u + t2 v + t4, v' = t1 u + t3 v + t5
};

// Everything a draw needs from the device state, resolved once per draw.
struct DrawState {
    int stageCount = 0;  // stages before the first whose colour operation is Disable
    StageSetup stages[kMaxTextureStages];
    bool blend = false;
    BlendFactor sourceBlend = BlendFactor::One, destinationBlend = BlendFactor::Zero;
    BlendOperation blendOp = BlendOperation::Add;
    bool alphaTest = false;
    CompareFunction alphaFunction = CompareFunction::Always;
    uint32_t alphaReference = 0;
    bool depthTest = false, depthWrite = false;
    CompareFunction depthFunction = CompareFunction::LessEqual;
    CullMode cull = CullMode::None;
    bool flatShading = false;
    // Vertex stage
    Matrix4 worldViewProjection = IdentityMatrix4();
    bool lighting = false;
    bool colorVertex = true;
    MaterialColorSource ambientSource = MaterialColorSource::Material;
    MaterialColorSource diffuseSource = MaterialColorSource::Color1;
    MaterialColorSource emissiveSource = MaterialColorSource::Material;
    ColorValue ambientLight;  // the Ambient render state, 0..1
    Material material;
    bool hasColor = false;
    uint32_t stride = 32;
};

// A vertex in clip space with its colour (0..255 per channel) and per-stage coordinates.
struct ClipVertex {
    float x = 0, y = 0, z = 0, w = 1;
    float color[4] = {255, 255, 255, 255};  // r, g, b, a
    float uv[kMaxTextureStages][2] = {};
};

// The same vertex after projection to the screen.
struct ScreenVertex {
    double x = 0, y = 0, z = 0;  // pixels (centres at whole numbers); z in [0, 1]
    double invW = 1;
    const ClipVertex* clip = nullptr;
    float w = 1;
};

// value(px, py) = base + stepX (px - originX) + stepY (py - originY), in fixed point.
struct FixedPlane {
    int64_t base = 0, stepX = 0, stepY = 0;
    int64_t At(int dx, int dy) const { return base + stepX * dx + stepY * dy; }
};

struct FloatPlane {
    double base = 0, stepX = 0, stepY = 0;
    double At(int dx, int dy) const { return base + stepX * dx + stepY * dy; }
};

// An edge function in 1/65536 pixel^2 units; a pixel is inside when it is >= 0 for all three
// edges (the top-left rule is folded into the base).
struct EdgeFunction {
    int64_t base = 0, stepX = 0, stepY = 0;
    int64_t At(int dx, int dy) const { return base + stepX * dx + stepY * dy; }
};

inline constexpr int kColorFractionBits = 16;  // colour planes: channel (0..255) << 16
inline constexpr int kDepthFractionBits = 12;  // depth plane: z * 65535 << 12
inline constexpr int kTexelFractionBits = 16;  // texture planes: texels (level 0) << 16

struct TriangleSetup {
    int minX = 0, minY = 0, maxX = -1, maxY = -1;  // pixels covered lie in this box (inclusive)
    EdgeFunction edges[3];
    bool affine = true;  // all three w equal: no perspective division per pixel
    FixedPlane depth;
    FixedPlane color[4];
    FixedPlane u[kMaxTextureStages], v[kMaxTextureStages];                     // affine only
    FloatPlane invW, colorW[4], uW[kMaxTextureStages], vW[kMaxTextureStages];  // perspective only
    TextureFilter filter[kMaxTextureStages] = {};  // magnification or minification filter chosen
    float lod[kMaxTextureStages] = {};
    bool constantColor = true;           // all three vertex colours equal
    uint32_t packedColor = 0xFFFFFFFFu;  // that colour, 0xAARRGGBB, when constant
};

}  // namespace Platform
