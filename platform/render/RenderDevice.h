#pragma once

#include "platform/render/AlignedQuadCache.h"
#include "platform/render/AlignedQuadDrawer.h"
#include "platform/render/DeviceTexture.h"
#include "platform/render/LargePageAllocator.h"
#include "platform/render/MinifiedTextureCache.h"
#include "platform/render/RasterTypes.h"
#include "platform/render/RenderResult.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/UprightQuadDrawer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

struct SDL_Window;

namespace Platform {

class FastRasterizer;
class WindowPresenter;

// The software render device: a fixed-function 3-D device drawn by the processor into an
// X8R8G8B8 back buffer with a 16-bit depth buffer, presented to an SDL window (or, without a
// window, only counted). Made by RenderAdapter::CreateDevice. All calls come from one thread.
class RenderDevice {
public:
    // Draw counters, for tests and benchmarks.
    struct Statistics {
        uint64_t fastTriangles = 0;       // drawn by a fast span loop
        uint64_t referenceTriangles = 0;  // drawn by the reference rasterizer
        uint64_t alignedQuads = 0;        // pairs of the fast ones copied one texel a pixel (AlignedQuadDrawer)
        uint64_t replayedQuads = 0;       // of those, copied as an identical earlier draw found (AlignedQuadCache)
        uint64_t uprightQuads = 0;        // pairs of the fast ones drawn one texel a pixel anywhere (UprightQuadDrawer)
    };

    // Makes a device for `window` (null: headless). Fails with InvalidCall for parameters the
    // device cannot honour and OutOfVideoMemory when the buffers cannot be had.
    static RenderResult Create(const DeviceOptions& options, SDL_Window* window, const PresentParameters& parameters,
                               std::unique_ptr<RenderDevice>& device);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    const DeviceCaps& Caps() const { return caps_; }
    const PresentParameters& Parameters() const { return parameters_; }

    // Ok, DeviceLost (cannot be reset yet) or DeviceNotReset (call Reset).
    RenderResult TestCooperativeLevel() const { return lossState_; }
    // Rebuilds the buffers from new parameters and returns every state to its default and
    // every stage to no texture. Textures survive.
    RenderResult Reset(const PresentParameters& parameters);

    // flags: kClearTarget, kClearZBuffer. color is 0xAARRGGBB; depth in [0, 1].
    RenderResult Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil);
    RenderResult BeginScene();
    RenderResult EndScene();
    // Shows the back buffer in the window, stretched to its client area.
    RenderResult Present();

    RenderResult SetTransform(TransformKind kind, const Matrix4& matrix);
    const Matrix4& GetTransform(TransformKind kind) const;

    RenderResult SetRenderState(RenderState state, uint32_t value);
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    RenderResult SetRenderState(RenderState state, E value) {
        return SetRenderState(state, static_cast<uint32_t>(value));
    }
    uint32_t GetRenderState(RenderState state) const;

    RenderResult SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    RenderResult SetTextureStageState(uint32_t stage, TextureStageState state, E value) {
        return SetTextureStageState(stage, state, static_cast<uint32_t>(value));
    }
    uint32_t GetTextureStageState(uint32_t stage, TextureStageState state) const;

    RenderResult SetMaterial(const Material& material);
    // Light records are kept and validated (an unknown type is refused). Lighting uses the
    // ambient render state, the material and the vertex colours.
    RenderResult SetLight(uint32_t index, const Light& light);
    RenderResult LightEnable(uint32_t index, bool enable);

    // The device keeps the texture alive while it is bound. Null unbinds (the stage reads white).
    RenderResult SetTexture(uint32_t stage, std::shared_ptr<DeviceTexture> texture);
    RenderResult SetVertexFormat(VertexFormat format);

    // Draws indexed triangles from memory between BeginScene and EndScene. Every index must lie
    // in [minIndex, minIndex + vertexCount); the vertices are read from `vertices` + index x stride.
    RenderResult DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                        const void* vertices, uint32_t stride);

    // levels 0 makes the whole mip chain. Sizes up to the caps' maximum.
    RenderResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, TextureFormat format,
                               std::shared_ptr<DeviceTexture>& texture);

    // The back buffer: 0xFFRRGGBB texels, rows top-down, BackBufferWidth() apart.
    uint32_t BackBufferWidth() const { return static_cast<uint32_t>(target_.width); }
    uint32_t BackBufferHeight() const { return static_cast<uint32_t>(target_.height); }
    const uint32_t* BackBufferPixels() const {
        MaterializeColor();
        return target_.color;
    }
    // The frame the window shows: the back buffer as last presented, kept until the next
    // clear of the target (the copy swap effect); null before the first present, after such a
    // clear and after a reset.
    const uint32_t* PresentedFramePixels() const { return frameOnShow_ ? target_.color : nullptr; }
    uint64_t PresentedFrames() const { return presentedFrames_; }
    const Statistics& DrawStatistics() const { return statistics_; }
    // The instruction set the fast paths use on this machine with these options.
    SimdLevel ActiveSimd() const;

    // Test hook: puts the device in a lost state (DeviceLost or DeviceNotReset) or back to Ok.
    void SimulateDeviceLoss(RenderResult state);

private:
    RenderDevice(const DeviceOptions& options, SDL_Window* window);
    RenderResult ApplyParameters(const PresentParameters& parameters);
    void SetDefaultStates();
    void ResolveDrawState();
    // After ResolveDrawState: readies the fast paths for the draw's states.
    void PrepareRasterPaths();
    void UseMinifiedCopies(const uint8_t* vertices, const void* indices, IndexFormat indexFormat, uint32_t minIndex);
    // Texels a pixel from which a texture counts as drawn smaller than it is.
    static constexpr double kLeastMinification = 1.02;
    bool IndicesInRange(const void* indices, IndexFormat format, uint32_t count, uint32_t minIndex,
                        uint32_t vertexCount) const;
    void DrawTriangle(const ClipVertex* a, const ClipVertex* b, const ClipVertex* c);
    void RasterizeTriangle(const ClipVertex* a, const ClipVertex* b, const ClipVertex* c);
    // Two triangles that need no clipping, drawn together when they form one quad; false when
    // either needs clipping (nothing drawn then).
    bool DrawTrianglePair(const ClipVertex* const first[3], const ClipVertex* const second[3]);
    struct ProjectedVertex;
    // Two triangles that copy a texture rectangle one texel a pixel (AlignedQuadDrawer), drawn
    // without a set-up; false when they are not such a quad (nothing drawn then).
    bool DrawAlignedQuad(const ProjectedVertex* const projected[2][3]);
    // Two triangles that draw a texture one texel a pixel at any position (UprightQuadDrawer),
    // drawn without a full set-up; false when they are not such a quad (nothing drawn then).
    bool DrawUprightQuad(const ProjectedVertex* const projected[2][3]);
    // Before an aligned quad's pixels are written: fills a pending clear, unless the quad
    // writes the whole target opaquely.
    void PrepareTargetForCopy(int count, int rows, const uint32_t* first);
    // The key of the draw under way for AlignedQuadCache: everything besides its vertex and
    // index bytes that the quads found and their copies depend on.
    void WriteDrawKey(PrimitiveType type, IndexFormat indexFormat, uint32_t minIndex, uint32_t primitiveCount);
    // Runs the copies of an identical earlier draw; false when there was none.
    bool ReplayQuads(const AlignedQuadCache::Result& kept);
    // Fills projected_ for the first `count` processed vertices (the pairs' shared corners are
    // tested and projected once).
    void ProjectVertices(uint32_t count);
    void RasterizeSetup(const TriangleSetup& setup);
    // Fills the depth buffer with the value of the last clear, if it still waits for it.
    void MaterializeDepth();
    // Fills the back buffer with the colour of the last clear, if it still waits for it.
    void MaterializeColor() const;
    // Whether drawing two triangles writes every pixel of the target whatever it held: opaque,
    // no per-pixel test, and together an axis-aligned rectangle over the whole target.
    bool CoversTargetOpaquely(const TriangleSetup& first, const TriangleSetup& second, const bool depthTests[2]) const;
    // Whether a triangle can have any pixel pass the depth test, and whether its pixels must be
    // tested one by one (false when the buffer still holds one cleared value that all pass).
    bool ResolveDepthTest(const TriangleSetup& setup, bool& depthTest);
    // The same for a depth plane over a box `width` x `height` pixels past its origin.
    bool ResolveDepthTest(const FixedPlane& depth, int width, int height, bool& depthTest);

    DeviceOptions options_;
    DeviceCaps caps_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
    std::unique_ptr<FastRasterizer> fast_;
    PresentParameters parameters_;

    std::vector<uint32_t, LargePageAllocator<uint32_t>> colorBuffer_;
    std::vector<uint16_t, LargePageAllocator<uint16_t>> depthBuffer_;
    // Every depth value is uniformDepth_, though the buffer may not hold it yet: a clear only
    // records the value, and draws that test without writing compare against it whole triangles.
    bool depthUniform_ = false;
    uint16_t uniformDepth_ = 0xFFFF;
    RenderTarget target_;
    // The back buffer is all pendingColor_, though it may not hold it yet (see MaterializeColor).
    mutable bool colorPending_ = false;
    uint32_t pendingColor_ = 0xFF000000u;
    float guardBand_ = 1;

    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates_{};
    std::array<std::array<uint32_t, static_cast<size_t>(TextureStageState::Count)>, kMaxTextureStages> stageStates_{};
    std::array<Matrix4, kTransformKindCount> transforms_{};
    std::array<std::shared_ptr<DeviceTexture>, kMaxTextureStages> textures_;
    MinifiedTextureCache minifiedTextures_;
    // The copies the draw under way samples in place of its stages' textures.
    std::array<std::shared_ptr<DeviceTexture>, kMaxTextureStages> minifiedCopies_;
    Material material_;
    std::vector<Light> lights_;
    std::vector<bool> lightEnabled_;
    VertexFormat vertexFormat_ = VertexFormat::PositionNormalTexture;

    bool inScene_ = false;
    RenderResult lossState_ = RenderResult::Ok;
    uint64_t presentedFrames_ = 0;
    bool frameOnShow_ = false;
    Statistics statistics_;

    DrawState drawState_;
    bool fastPathUsable_ = false;
    AlignedQuadDrawer alignedQuads_;
    UprightQuadDrawer uprightQuads_;
    AlignedQuadCache quadCache_;
    std::vector<uint32_t> drawKey_;
    // The draw under way's aligned quads, while it may be kept in quadCache_.
    bool recordingQuads_ = false;
    uint32_t recordedQuads_ = 0;
    std::vector<AlignedQuadCache::QuadCopy> recordedCopies_;
    std::vector<ClipVertex> processed_;  // grows to the largest draw, never shrinks
    struct ProjectedVertex {
        bool inside = false;  // within the clip volume (and guard band): `screen` is set
        ScreenVertex screen;
    };
    std::vector<ProjectedVertex> projected_;   // per processed vertex, for draws on the fast paths
    std::array<ClipVertex, 20> clipScratch_;   // vertices made by clipping one triangle
    std::array<TriangleSetup, 2> pairSetups_;  // DrawTrianglePair's two set-ups
};

}  // namespace Platform
