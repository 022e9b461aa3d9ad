#pragma once

// Values that the software render device and its callers share: formats, state names and
// their values, present parameters, capabilities, material and light records.
// The device follows the fixed-function model of a classic 3-D device: row-vector matrices,
// pixel centres at whole coordinates, 32-bit X8R8G8B8 back buffer with a 16-bit depth buffer.

#include <array>
#include <cstdint>

namespace Platform {

// 4 x 4 floats stored row by row; points are row vectors: p' = p * M.
using Matrix4 = std::array<float, 16>;

inline constexpr Matrix4 IdentityMatrix4() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

enum class TextureFormat : uint32_t {
    Unknown = 0,
    R8G8B8,    // 3 bytes a texel: blue, green, red
    X8R8G8B8,  // 4 bytes: blue, green, red, unused (sampled with alpha 1)
    A8R8G8B8,  // 4 bytes: blue, green, red, alpha
    A4R4G4B4,  // 16-bit word, alpha in the top nibble
    R5G6B5,    // 16-bit word, red in the top five bits
    Dxt1,
    Dxt2,  // premultiplied data, sampled like Dxt3
    Dxt3,
    Dxt4,  // premultiplied data, sampled like Dxt5
    Dxt5,
};

bool IsBlockCompressed(TextureFormat format);

enum class DepthFormat : uint32_t { D16 = 1 };

enum class VertexProcessing : uint32_t { Hardware, Software };

// How Present paces itself: Default waits for the vertical blank, Immediate does not.
enum class PresentInterval : uint32_t { Default, Immediate };

struct PresentParameters {
    uint32_t backBufferWidth = 0;   // 0 in windowed mode: the window's client width
    uint32_t backBufferHeight = 0;  // 0 in windowed mode: the window's client height
    TextureFormat backBufferFormat = TextureFormat::X8R8G8B8;
    uint32_t backBufferCount = 1;
    bool windowed = true;  // false: the window is made a borderless desktop-sized window
    bool enableAutoDepthStencil = true;
    DepthFormat autoDepthStencilFormat = DepthFormat::D16;
    PresentInterval presentInterval = PresentInterval::Default;
};

struct DeviceCaps {
    bool hardwareTransformAndLight = true;
    uint32_t maxSimultaneousTextures = 8;
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    uint32_t maxAnisotropy = 16;
};

// Which rasterizer draws: the plain reference path only, or the fast paths where they apply.
enum class RasterPath : uint32_t { Reference, Fast };
// The widest instruction set the fast paths may use; the machine may offer less.
enum class SimdLevel : uint32_t { Sse2, Avx2, Avx512 };

// Settings of the device itself (not of any call the engine makes).
struct DeviceOptions {
    uint32_t maxTextureSize = 4096;
    uint32_t maxAnisotropy = 16;
    RasterPath rasterPath = RasterPath::Fast;
    SimdLevel simd = SimdLevel::Avx512;
};

enum class TransformKind : uint32_t {
    World,
    View,
    Projection,
    Texture0,  // Texture0 + stage, up to stage 7
};
inline constexpr TransformKind TextureTransformOf(uint32_t stage) {
    return static_cast<TransformKind>(static_cast<uint32_t>(TransformKind::Texture0) + stage);
}
inline constexpr uint32_t kTransformKindCount = 3 + 8;

enum class RenderState : uint32_t {
    ZEnable,                 // bool; on by default when the device has a depth buffer
    FillMode,                // FillMode; Solid (only solid is drawn)
    ShadeMode,               // ShadeMode; Gouraud
    ZWriteEnable,            // bool; true
    AlphaTestEnable,         // bool; false
    SourceBlend,             // BlendFactor; One
    DestinationBlend,        // BlendFactor; Zero
    CullMode,                // CullMode; CounterClockwise
    ZFunction,               // CompareFunction; LessEqual
    AlphaReference,          // 0..255; 0
    AlphaFunction,           // CompareFunction; Always
    DitherEnable,            // bool; false (no effect)
    AlphaBlendEnable,        // bool; false
    FogEnable,               // bool; false (no effect)
    SpecularEnable,          // bool; false (no effect)
    StencilEnable,           // bool; false (the depth buffer has no stencil bits)
    Clipping,                // bool; true (geometry is always clipped)
    Lighting,                // bool; true
    Ambient,                 // packed 0xAARRGGBB; 0
    ColorVertex,             // bool; true
    NormalizeNormals,        // bool; false
    DiffuseMaterialSource,   // MaterialColorSource; Color1
    SpecularMaterialSource,  // MaterialColorSource; Color2
    AmbientMaterialSource,   // MaterialColorSource; Material
    EmissiveMaterialSource,  // MaterialColorSource; Material
    BlendOperation,          // BlendOperation; Add
    ZBias,                   // 0..16; 0 (no effect)
    Wrap0,                   // 0; texture-coordinate wrapping flags (no effect)
    Count
};

enum class FillMode : uint32_t { Point = 1, Wireframe, Solid };
enum class ShadeMode : uint32_t { Flat = 1, Gouraud, Phong };
enum class BlendFactor : uint32_t {
    Zero = 1,
    One,
    SourceColor,
    InverseSourceColor,
    SourceAlpha,
    InverseSourceAlpha,
    DestinationAlpha,
    InverseDestinationAlpha,
    DestinationColor,
    InverseDestinationColor,
    SourceAlphaSaturated,
};
enum class BlendOperation : uint32_t { Add = 1, Subtract, ReverseSubtract, Min, Max };
// Culling judges the winding on screen (y down): Clockwise culls triangles that appear clockwise.
enum class CullMode : uint32_t { None = 1, Clockwise, CounterClockwise };
enum class CompareFunction : uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class MaterialColorSource : uint32_t { Material = 0, Color1, Color2 };

enum class TextureStageState : uint32_t {
    ColorOperation,          // TextureOperation; Modulate on stage 0, Disable elsewhere
    ColorArgument1,          // TextureArgument; Texture
    ColorArgument2,          // TextureArgument; Current
    AlphaOperation,          // TextureOperation; SelectArgument1 on stage 0, Disable elsewhere
    AlphaArgument1,          // TextureArgument; Texture
    AlphaArgument2,          // TextureArgument; Current
    TextureCoordinateIndex,  // the stage number (one coordinate set exists, so any value reads it)
    AddressU,                // TextureAddress; Wrap
    AddressV,                // TextureAddress; Wrap
    MagnificationFilter,     // TextureFilter; Point
    MinificationFilter,      // TextureFilter; Point
    MipFilter,               // TextureFilter; None
    MaxAnisotropy,           // 1 (anisotropic filtering is drawn as linear)
    TextureTransformFlags,   // TextureTransformFlags; Disable
    Count
};

// How a stage combines its two arguments. Disabling a stage's alpha while its colour runs
// passes the incoming alpha through.
enum class TextureOperation : uint32_t {
    Disable = 1,
    SelectArgument1,
    SelectArgument2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add
};
enum class TextureArgument : uint32_t { Diffuse = 0, Current = 1, Texture = 2 };
enum class TextureAddress : uint32_t { Wrap = 1, Clamp = 3 };
enum class TextureFilter : uint32_t { None = 0, Point, Linear, Anisotropic };
enum class TextureTransformFlags : uint32_t { Disable = 0, Count1, Count2, Count3, Count4 };

inline constexpr uint32_t kMaxTextureStages = 8;

enum class PrimitiveType : uint32_t { TriangleList, TriangleStrip };
enum class IndexFormat : uint32_t { Index16, Index32 };

// Position (3 floats), normal (3 floats), [packed colour 0xAARRGGBB], u, v.
enum class VertexFormat : uint32_t { PositionNormalTexture, PositionNormalColorTexture };
inline constexpr uint32_t VertexStride(VertexFormat format) {
    return format == VertexFormat::PositionNormalColorTexture ? 36u : 32u;
}

enum ClearFlag : uint32_t { kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4 };

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0;
};

enum class LightType : uint32_t { Point = 1, Spot, Directional };

struct Light {
    uint32_t type = 0;  // a LightType; any other value is refused
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    Vector3 position;
    Vector3 direction;
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};

// Where a locked texture level can be written: rows `pitch` bytes apart (always tightly packed:
// width times the texel size, or a row of 4 x 4 blocks for block-compressed formats).
struct LockedRect {
    void* bits = nullptr;
    uint32_t pitch = 0;
};

}  // namespace Platform
