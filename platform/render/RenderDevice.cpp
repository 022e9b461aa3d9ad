/*
 * Keeps the state of a fixed-function 3-D device and draws indexed triangles in software into its
 * own colour and depth buffers. Setters store state without drawing; a draw gathers it into
 * drawState_, transforms the vertices and tries triangles in pairs on the quad drawers and the
 * fast rasterizer, with the reference rasterizer as the last resort. Clears are put off:
 * colorPending_ and depthUniform_ mean that the buffers may not hold the cleared value yet, so
 * code that touches pixels must settle them first. A frame runs BeginScene, draws, EndScene,
 * Present; Present is refused inside a scene.
 */
#include "platform/render/RenderDevice.h"

#include "platform/render/FastRasterizer.h"
#include "platform/render/IndexExtremes.h"
#include "platform/render/PixelMath.h"
#include "platform/render/ReferenceRasterizer.h"
#include "platform/render/SpanKernels.h"
#include "platform/render/TriangleSetupBuilder.h"
#include "platform/render/VertexPipeline.h"
#include "platform/render/WindowPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace Platform {

namespace {

// With both sides held to this, the pixel count stays at or below 2^28 and the guard band in
// ApplyParameters comes out at 2 or more.
constexpr uint32_t kMaxBackBufferSide = 16384;
// Bounds the memory one call can claim, since SetLight and LightEnable grow the light list up to
// the index they are given.
constexpr uint32_t kMaxLights = 4096;

size_t Index(RenderState state) { return static_cast<size_t>(state); }
size_t Index(TextureStageState state) { return static_cast<size_t>(state); }

bool InRange(uint32_t value, uint32_t first, uint32_t last) { return value >= first && value <= last; }

// ResolveDrawState casts stored values straight to their enums, so the ranges have to be enforced
// here, before a value is stored. States that fall to the default accept any value; the on/off
// ones among them are later read as "not zero".
bool ValidRenderStateValue(RenderState state, uint32_t value) {
    switch (state) {
        case RenderState::FillMode:
        case RenderState::ShadeMode:
            return InRange(value, 1, 3);
        case RenderState::SourceBlend:
        case RenderState::DestinationBlend:
            return InRange(value, 1, 11);
        case RenderState::CullMode:
            return InRange(value, 1, 3);
        case RenderState::ZFunction:
        case RenderState::AlphaFunction:
            return InRange(value, 1, 8);
        case RenderState::AlphaReference:
            return value <= 255;
        case RenderState::BlendOperation:
            return InRange(value, 1, 5);
        case RenderState::DiffuseMaterialSource:
        case RenderState::SpecularMaterialSource:
        case RenderState::AmbientMaterialSource:
        case RenderState::EmissiveMaterialSource:
            return value <= 2;
        default:
            return true;
    }
}

// The same guard for texture stages. Addressing takes just Wrap and Clamp, because
// ResolveDrawState keeps a single yes/no per axis and would treat any other mode as not wrapping.
bool ValidStageStateValue(TextureStageState state, uint32_t value) {
    switch (state) {
        case TextureStageState::ColorOperation:
        case TextureStageState::AlphaOperation:
            return InRange(value, 1, 7);
        case TextureStageState::ColorArgument1:
        case TextureStageState::ColorArgument2:
        case TextureStageState::AlphaArgument1:
        case TextureStageState::AlphaArgument2:
            return value <= 2;
        case TextureStageState::AddressU:
        case TextureStageState::AddressV:
            return value == static_cast<uint32_t>(TextureAddress::Wrap) ||
                   value == static_cast<uint32_t>(TextureAddress::Clamp);
        case TextureStageState::MagnificationFilter:
        case TextureStageState::MinificationFilter:
        case TextureStageState::MipFilter:
            return value <= 3;
        case TextureStageState::TextureTransformFlags:
            return value <= 4;
        default:
            return true;
    }
}

// Rows of a times columns of b, stored row by row. Vectors are rows multiplied from the left, so
// the transform in a is applied first and the one in b second.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] + a[r * 4 + 2] * b[2 * 4 + c] +
                             a[r * 4 + 3] * b[3 * 4 + c];
        }
    }
    return out;
}

// Takes alpha from the top byte, then red, green and blue downwards, and returns them with alpha
// last. For example 0xFF336699 gives 0.2, 0.4, 0.6 and alpha 1.
ColorValue UnpackColor(uint32_t packed) {
    return {((packed >> 16) & 255) / 255.0f, ((packed >> 8) & 255) / 255.0f, (packed & 255) / 255.0f,
            (packed >> 24) / 255.0f};
}

// Lowers the wanted level to the best one the processor has, and does not go above what was asked.
// Avx512 needs all four feature sets; with one missing, a request for it ends at Avx2 or Sse2.
// Sse2 is returned without a test because every x86-64 processor has it.
SimdLevel MachineSimd(SimdLevel wanted) {
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    if (wanted >= SimdLevel::Avx512 && avx512) return SimdLevel::Avx512;
    if (wanted >= SimdLevel::Avx2 && __builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
    return SimdLevel::Sse2;
}

// Fills a buffer much larger than the caches with one value. The string store writes whole
// cache lines without reading them first: about twice as fast as a loop of vector stores.
void FillLarge(uint32_t* first, size_t count, uint32_t value) {
#if defined(__x86_64__)
    // The instruction advances the pointer and counts the register down to zero, so both are
    // read-write operands. The memory clobber tells the compiler that the buffer changed, as no
    // operand says so. The count is in 32-bit pixels, not bytes.
    asm volatile("rep stosl" : "+D"(first), "+c"(count) : "a"(value) : "memory");
#else
    std::fill(first, first + count, value);
#endif
}

// Maps clip space to pixels: x/w from -1 to 1 becomes 0 to width, and y is flipped because rows
// run downwards. On a target 800 wide, x/w = 0.5 lands at 600. The caller must make sure that w is
// not zero, which is why vertices are tested or clipped first.
ScreenVertex Project(const ClipVertex& v, const RenderTarget& target) {
    ScreenVertex out;
    // w = 1 (an orthographic or 2-D transform) needs no division: its reciprocal is exact.
    const double invW = v.w == 1.0f ? 1.0 : 1.0 / static_cast<double>(v.w);
    out.x = (static_cast<double>(v.x) * invW + 1.0) * target.width * 0.5;
    out.y = (1.0 - static_cast<double>(v.y) * invW) * target.height * 0.5;
    out.z = static_cast<double>(v.z) * invW;
    out.invW = invW;
    out.w = v.w;
    // A pointer, not a copy: the clip vertex must stay in place for as long as the screen vertex
    // is used.
    out.clip = &v;
    return out;
}

}  // namespace

// The caller's pointer is written only on success. If the parameters are refused or memory runs
// out, the half-made device is destroyed here and whatever the pointer held stays.
RenderResult RenderDevice::Create(const DeviceOptions& options, SDL_Window* window, const PresentParameters& parameters,
                                  std::unique_ptr<RenderDevice>& device) {
    std::unique_ptr<RenderDevice> made(new RenderDevice(options, window));
    RenderResult result = made->ApplyParameters(parameters);
    if (Failed(result)) return result;
    device = std::move(made);
    return RenderResult::Ok;
}

// The SIMD level is settled once, here, for the life of the device. The limits are copied into
// caps_, against which CreateTexture later checks its sizes.
RenderDevice::RenderDevice(const DeviceOptions& options, SDL_Window* window)
    : options_(options), window_(window), fast_(std::make_unique<FastRasterizer>(MachineSimd(options.simd))) {
    caps_.maxTextureWidth = caps_.maxTextureHeight = options.maxTextureSize;
    caps_.maxAnisotropy = options.maxAnisotropy;
    caps_.maxSimultaneousTextures = kMaxTextureStages;
    caps_.hardwareTransformAndLight = true;
}

// Defined where FastRasterizer and WindowPresenter are complete types, which a unique_ptr needs in
// order to delete its object.
RenderDevice::~RenderDevice() = default;

// The level in use after MachineSimd lowered it, which may be below the one in the options.
SimdLevel RenderDevice::ActiveSimd() const { return fast_->Simd(); }

// The common part of Create and Reset: fills in the defaults, checks the result, allocates the
// buffers, then points target_ at them and puts the device back to its starting state. The order
// matters, since later steps read parameters_ and the buffers written by earlier ones.
RenderResult RenderDevice::ApplyParameters(const PresentParameters& requested) {
    PresentParameters parameters = requested;
    frameOnShow_ = false;
    // Only a windowed device may leave the format open. A full-screen one that does so is refused
    // by the next check.
    if (parameters.backBufferFormat == TextureFormat::Unknown && parameters.windowed) {
        parameters.backBufferFormat = TextureFormat::X8R8G8B8;
    }
    // A back buffer count of 0 or 1 passes. The depth format is looked at only when a depth buffer
    // is asked for.
    if (parameters.backBufferFormat != TextureFormat::X8R8G8B8 || parameters.backBufferCount > 1 ||
        (parameters.enableAutoDepthStencil && parameters.autoDepthStencilFormat != DepthFormat::D16)) {
        return RenderResult::InvalidCall;
    }
    // Each side left at zero is taken from the window on its own, so a caller may fix the width
    // and leave the height open. The max keeps a negative size from turning into a huge unsigned
    // one.
    if ((parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0) && window_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (parameters.backBufferWidth == 0) parameters.backBufferWidth = static_cast<uint32_t>(std::max(w, 0));
        if (parameters.backBufferHeight == 0) parameters.backBufferHeight = static_cast<uint32_t>(std::max(h, 0));
    }
    // Catches a headless device without a size, and a window whose own size is zero.
    if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0 ||
        parameters.backBufferWidth > kMaxBackBufferSide || parameters.backBufferHeight > kMaxBackBufferSide) {
        return RenderResult::InvalidCall;
    }
    size_t pixels = static_cast<size_t>(parameters.backBufferWidth) * parameters.backBufferHeight;
    try {
        // The padding follows the last pixel. It is part of the vector's size, so the later fills
        // that go by that size cover it as well.
        colorBuffer_.assign(pixels + kSpanReadPadding, 0xFF000000u);
        if (parameters.enableAutoDepthStencil) {
            depthBuffer_.assign(pixels + kSpanReadPadding, 0xFFFF);
            // The rule behind this pair: while depthUniform_ is set, uniformDepth_ is the true
            // depth of every pixel, whatever the buffer holds. 0xFFFF is the farthest depth.
            depthUniform_ = true;
            uniformDepth_ = 0xFFFF;
        } else {
            // Clearing alone would keep the memory, so the vector is also asked to give it back.
            depthBuffer_.clear();
            depthBuffer_.shrink_to_fit();
        }
    } catch (const std::bad_alloc&) {
        return RenderResult::OutOfVideoMemory;
    }
    parameters_ = parameters;
    // The buffer was just filled with opaque black, so a clear still pending from before must not
    // overwrite it.
    colorPending_ = false;
    target_.color = colorBuffer_.data();
    // Null is how the rest of the device knows that there is no depth buffer: Clear then refuses
    // the depth flag and ResolveDrawState turns the depth test off.
    target_.depth = depthBuffer_.empty() ? nullptr : depthBuffer_.data();
    target_.width = static_cast<int>(parameters.backBufferWidth);
    target_.height = static_cast<int>(parameters.backBufferHeight);
    // Clip in x and y only far enough out that screen coordinates stay within the fixed-point range.
    uint32_t side = std::max(parameters.backBufferWidth, parameters.backBufferHeight);
    // For a longest side of 800, 65000 / 800 - 1 is 80 and is cut to 16; for 16384 it is 3 - 1 =
    // 2. The lower bound of 1 is the visible volume itself, so the band cannot cut into the
    // picture.
    guardBand_ = static_cast<float>(std::clamp<int>(static_cast<int>(65000 / side) - 1, 1, 16));

    // The old presenter goes first. Assigning the new one directly would build it while the old
    // one still existed for the same window.
    presenter_.reset();
    if (window_) {
        presenter_ = std::make_unique<WindowPresenter>(window_, parameters.presentInterval == PresentInterval::Default,
                                                       !parameters.windowed);
    }
    inScene_ = false;
    lossState_ = RenderResult::Ok;
    // Kept copies hold addresses inside the old colour buffer. The address in the key is not
    // enough to drop them, because the new buffer may be allocated at the same place.
    quadCache_.Clear();
    // Must come after parameters_ is stored, as the default of ZEnable depends on whether a depth
    // buffer was asked for.
    SetDefaultStates();
    return RenderResult::Ok;
}

// Runs on each successful ApplyParameters, so a Reset also drops the caller's textures, lights,
// transforms and material, which then have to be set again.
void RenderDevice::SetDefaultStates() {
    auto set = [this](RenderState state, uint32_t value) { renderStates_[Index(state)] = value; };
    // States not named below stay at zero, which leaves blending and the alpha test off and the
    // ambient light black.
    renderStates_.fill(0);
    set(RenderState::ZEnable, parameters_.enableAutoDepthStencil ? 1 : 0);
    set(RenderState::FillMode, static_cast<uint32_t>(FillMode::Solid));
    set(RenderState::ShadeMode, static_cast<uint32_t>(ShadeMode::Gouraud));
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::SourceBlend, static_cast<uint32_t>(BlendFactor::One));
    set(RenderState::DestinationBlend, static_cast<uint32_t>(BlendFactor::Zero));
    set(RenderState::CullMode, static_cast<uint32_t>(CullMode::CounterClockwise));
    set(RenderState::ZFunction, static_cast<uint32_t>(CompareFunction::LessEqual));
    set(RenderState::AlphaFunction, static_cast<uint32_t>(CompareFunction::Always));
    set(RenderState::Clipping, 1);
    set(RenderState::Lighting, 1);
    set(RenderState::ColorVertex, 1);
    set(RenderState::DiffuseMaterialSource, static_cast<uint32_t>(MaterialColorSource::Color1));
    set(RenderState::SpecularMaterialSource, static_cast<uint32_t>(MaterialColorSource::Color2));
    set(RenderState::AmbientMaterialSource, static_cast<uint32_t>(MaterialColorSource::Material));
    set(RenderState::EmissiveMaterialSource, static_cast<uint32_t>(MaterialColorSource::Material));
    set(RenderState::BlendOperation, static_cast<uint32_t>(BlendOperation::Add));

    // Only stage 0 starts switched on. ResolveDrawState stops at the first disabled stage, so the
    // later ones have no effect until the caller enables them in order.
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        auto& s = stageStates_[stage];
        bool first = stage == 0;
        s[Index(TextureStageState::ColorOperation)] =
            static_cast<uint32_t>(first ? TextureOperation::Modulate : TextureOperation::Disable);
        s[Index(TextureStageState::ColorArgument1)] = static_cast<uint32_t>(TextureArgument::Texture);
        s[Index(TextureStageState::ColorArgument2)] = static_cast<uint32_t>(TextureArgument::Current);
        s[Index(TextureStageState::AlphaOperation)] =
            static_cast<uint32_t>(first ? TextureOperation::SelectArgument1 : TextureOperation::Disable);
        s[Index(TextureStageState::AlphaArgument1)] = static_cast<uint32_t>(TextureArgument::Texture);
        s[Index(TextureStageState::AlphaArgument2)] = static_cast<uint32_t>(TextureArgument::Current);
        s[Index(TextureStageState::TextureCoordinateIndex)] = stage;
        s[Index(TextureStageState::AddressU)] = static_cast<uint32_t>(TextureAddress::Wrap);
        s[Index(TextureStageState::AddressV)] = static_cast<uint32_t>(TextureAddress::Wrap);
        s[Index(TextureStageState::MagnificationFilter)] = static_cast<uint32_t>(TextureFilter::Point);
        s[Index(TextureStageState::MinificationFilter)] = static_cast<uint32_t>(TextureFilter::Point);
        s[Index(TextureStageState::MipFilter)] = static_cast<uint32_t>(TextureFilter::None);
        s[Index(TextureStageState::MaxAnisotropy)] = 1;
        s[Index(TextureStageState::TextureTransformFlags)] = static_cast<uint32_t>(TextureTransformFlags::Disable);
        // Gives up the device's share of the texture; it lives on if the caller still holds one.
        textures_[stage].reset();
    }
    transforms_.fill(IdentityMatrix4());
    material_ = Material{};
    lights_.clear();
    lightEnabled_.clear();
    vertexFormat_ = VertexFormat::PositionNormalTexture;
}

// Refused while the device is lost and inside a scene. A failed attempt leaves the device in
// DeviceNotReset: draws then do nothing and Present reports a loss, until a later Reset succeeds
// and ApplyParameters sets the state back to Ok.
RenderResult RenderDevice::Reset(const PresentParameters& parameters) {
    if (lossState_ == RenderResult::DeviceLost) return RenderResult::DeviceLost;
    if (inScene_) return RenderResult::InvalidCall;
    RenderResult result = ApplyParameters(parameters);
    if (Failed(result)) lossState_ = RenderResult::DeviceNotReset;
    return result;
}

// With DeviceLost, Reset keeps failing until this is called again with another state.
// DeviceNotReset stands for the next stage, in which Reset is allowed.
void RenderDevice::SimulateDeviceLoss(RenderResult state) { lossState_ = state; }

// Records the clear instead of doing it, so its cost does not grow with the target. A second clear
// before any draw just replaces the recorded values. The last argument, the stencil value, is
// ignored, as no stencil buffer exists.
RenderResult RenderDevice::Clear(uint32_t flags, uint32_t color, float depth, uint32_t) {
    if (flags == 0 || (flags & ~(kClearTarget | kClearZBuffer | kClearStencil)) != 0) return RenderResult::InvalidCall;
    // The whole call is refused, not just the part that cannot be done: target and stencil
    // together leave the colour untouched too.
    if ((flags & kClearStencil) || ((flags & kClearZBuffer) && !target_.depth)) return RenderResult::InvalidCall;
    // Comes after the checks, so a wrong call is reported even on a lost device, while a correct
    // one quietly does nothing.
    if (lossState_ != RenderResult::Ok) return RenderResult::Ok;
    if (flags & kClearTarget) {
        frameOnShow_ = false;
        // Filled only when something reads or blends over it (MaterializeColor): an opaque
        // full-screen picture drawn first makes the fill unnecessary.
        colorPending_ = true;
        // The format has no alpha channel, so the top byte is forced to opaque whatever the caller
        // passed.
        pendingColor_ = color | 0xFF000000u;
    }
    if (flags & kClearZBuffer) {
        // Filled only when a draw needs the values one by one (MaterializeDepth).
        float clamped = std::clamp(std::isnan(depth) ? 1.0f : depth, 0.0f, 1.0f);
        // From here on the old contents of the depth buffer no longer count, although they are
        // still in memory.
        depthUniform_ = true;
        // A depth of 0.5 gives 32767.5, which rounds to 32768. NaN was turned into 1, the far end,
        // above, because clamp would let it through and it has no integer value to round to.
        uniformDepth_ = static_cast<uint16_t>(std::lround(clamped * 65535.0f));
    }
    return RenderResult::Ok;
}

// Scenes do not nest: a second call before EndScene fails and changes nothing. The store of
// minified textures is told of the new scene before any draw can ask it for a copy.
RenderResult RenderDevice::BeginScene() {
    if (inScene_) return RenderResult::InvalidCall;
    inScene_ = true;
    minifiedTextures_.BeginScene();
    return RenderResult::Ok;
}

RenderResult RenderDevice::EndScene() {
    if (!inScene_) return RenderResult::InvalidCall;
    inScene_ = false;
    return RenderResult::Ok;
}

// Without a presenter the frame is only counted, and the call still succeeds.
RenderResult RenderDevice::Present() {
    if (inScene_) return RenderResult::InvalidCall;
    if (lossState_ != RenderResult::Ok) return RenderResult::DeviceLost;
    // A frame that was cleared but not drawn over, or not at all, still has its fill pending, and
    // the presenter reads the buffer directly.
    MaterializeColor();
    if (presenter_ && !presenter_->Present(target_.color, target_.width, target_.height)) {
        // The window can no longer show frames: the caller resets the device to get a new renderer.
        lossState_ = RenderResult::DeviceNotReset;
        // The caller is told DeviceLost, but the stored state is DeviceNotReset, because Reset
        // refuses to run while the state is DeviceLost.
        return RenderResult::DeviceLost;
    }
    ++presentedFrames_;
    frameOnShow_ = true;
    return RenderResult::Ok;
}

// The index check makes the cast harmless for kinds outside the table. The matrix takes effect
// with the next draw, which multiplies the transforms afresh.
RenderResult RenderDevice::SetTransform(TransformKind kind, const Matrix4& matrix) {
    size_t index = static_cast<size_t>(kind);
    if (index >= transforms_.size()) return RenderResult::InvalidCall;
    transforms_[index] = matrix;
    return RenderResult::Ok;
}

// A reference has to be returned in every case, so a kind outside the table yields the last matrix
// and not an error.
const Matrix4& RenderDevice::GetTransform(TransformKind kind) const {
    return transforms_[std::min(static_cast<size_t>(kind), transforms_.size() - 1)];
}

// A refused call leaves the old value in place. The index is tested first, since
// ValidRenderStateValue accepts states it does not list.
RenderResult RenderDevice::SetRenderState(RenderState state, uint32_t value) {
    if (Index(state) >= renderStates_.size() || !ValidRenderStateValue(state, value)) return RenderResult::InvalidCall;
    renderStates_[Index(state)] = value;
    return RenderResult::Ok;
}

// An unknown state reads as 0, which cannot be told apart from a state that is set to 0.
uint32_t RenderDevice::GetRenderState(RenderState state) const {
    return Index(state) < renderStates_.size() ? renderStates_[Index(state)] : 0;
}

// The first stage's table stands for the size of all of them. As with render states, nothing is
// stored unless stage, state and value all pass.
RenderResult RenderDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    if (stage >= kMaxTextureStages || Index(state) >= stageStates_[0].size() || !ValidStageStateValue(state, value)) {
        return RenderResult::InvalidCall;
    }
    stageStates_[stage][Index(state)] = value;
    return RenderResult::Ok;
}

uint32_t RenderDevice::GetTextureStageState(uint32_t stage, TextureStageState state) const {
    if (stage >= kMaxTextureStages || Index(state) >= stageStates_[0].size()) return 0;
    return stageStates_[stage][Index(state)];
}

RenderResult RenderDevice::SetMaterial(const Material& material) {
    material_ = material;
    return RenderResult::Ok;
}

// Setting a light does not switch it on. On an empty list, index 5 makes six entries: the first
// five hold default lights and all six are disabled. Both vectors grow together so that one index
// fits both.
RenderResult RenderDevice::SetLight(uint32_t index, const Light& light) {
    if (index >= kMaxLights || !InRange(light.type, 1, 3)) return RenderResult::InvalidCall;
    if (lights_.size() <= index) {
        lights_.resize(index + 1);
        lightEnabled_.resize(index + 1, false);
    }
    lights_[index] = light;
    return RenderResult::Ok;
}

RenderResult RenderDevice::LightEnable(uint32_t index, bool enable) {
    if (index >= kMaxLights) return RenderResult::InvalidCall;
    if (lights_.size() <= index) {
        // Enabling a light never set makes a default white directional light, as the classic device does.
        Light light;
        light.type = static_cast<uint32_t>(LightType::Directional);
        light.diffuse = {1, 1, 1, 0};
        light.direction = {0, 0, 1};
        // The default light fills every new slot, not just the one asked for: LightEnable(3) on an
        // empty list makes four directional lights, of which only the last is then switched. This
        // happens for a call that disables as well.
        lights_.resize(index + 1, light);
        lightEnabled_.resize(index + 1, false);
    }
    lightEnabled_[index] = enable;
    return RenderResult::Ok;
}

// The device shares ownership, so the plain pointer that ResolveDrawState takes stays valid during
// a draw even if the caller has let go of the texture. Null unbinds the stage.
RenderResult RenderDevice::SetTexture(uint32_t stage, std::shared_ptr<DeviceTexture> texture) {
    if (stage >= kMaxTextureStages) return RenderResult::InvalidCall;
    textures_[stage] = std::move(texture);
    return RenderResult::Ok;
}

// The format also fixes the vertex size: a draw is refused when its stride differs from that of
// the format set here.
RenderResult RenderDevice::SetVertexFormat(VertexFormat format) {
    if (format != VertexFormat::PositionNormalTexture && format != VertexFormat::PositionNormalColorTexture) {
        return RenderResult::InvalidCall;
    }
    vertexFormat_ = format;
    return RenderResult::Ok;
}

// The caller's pointer changes only on success. The format test relies on Dxt5 being the last enum
// value accepted, and a level count of 0 passes the check and is left to DeviceTexture.
RenderResult RenderDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, TextureFormat format,
                                         std::shared_ptr<DeviceTexture>& texture) {
    if (width == 0 || height == 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight ||
        format == TextureFormat::Unknown || format > TextureFormat::Dxt5 ||
        levels > DeviceTexture::FullChainLength(width, height)) {
        return RenderResult::InvalidCall;
    }
    try {
        texture = std::make_shared<DeviceTexture>(width, height, levels, format);
    } catch (const std::bad_alloc&) {
        return RenderResult::OutOfVideoMemory;
    }
    return RenderResult::Ok;
}

// Flattens the stored states into the one structure the vertex and raster code reads. It runs on
// each draw before UseMinifiedCopies, which may replace the texture pointers written here, and
// before PrepareRasterPaths, which reads the result.
void RenderDevice::ResolveDrawState() {
    DrawState& d = drawState_;
    auto rs = [this](RenderState state) { return renderStates_[Index(state)]; };
    d.hasColor = vertexFormat_ == VertexFormat::PositionNormalColorTexture;
    d.stride = VertexStride(vertexFormat_);
    // World, then view, then projection, multiplied once here so that each vertex needs a single
    // matrix.
    d.worldViewProjection = Multiply(Multiply(transforms_[static_cast<size_t>(TransformKind::World)],
                                              transforms_[static_cast<size_t>(TransformKind::View)]),
                                     transforms_[static_cast<size_t>(TransformKind::Projection)]);
    d.lighting = rs(RenderState::Lighting) != 0;
    d.colorVertex = rs(RenderState::ColorVertex) != 0;
    d.ambientSource = static_cast<MaterialColorSource>(rs(RenderState::AmbientMaterialSource));
    d.diffuseSource = static_cast<MaterialColorSource>(rs(RenderState::DiffuseMaterialSource));
    d.emissiveSource = static_cast<MaterialColorSource>(rs(RenderState::EmissiveMaterialSource));
    d.ambientLight = UnpackColor(rs(RenderState::Ambient));
    d.material = material_;

    d.stageCount = 0;
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
        const auto& st = stageStates_[s];
        auto op = static_cast<TextureOperation>(st[Index(TextureStageState::ColorOperation)]);
        // The first disabled stage ends the chain, even if later ones are set: with stages 0 and 2
        // on and 1 off, stageCount is 1. Entries past stageCount keep values of earlier draws, so
        // readers must stop there.
        if (op == TextureOperation::Disable) break;
        StageSetup& stage = d.stages[s];
        stage.texture = textures_[s].get();
        stage.colorOp = op;
        stage.colorArg1 = static_cast<TextureArgument>(st[Index(TextureStageState::ColorArgument1)]);
        stage.colorArg2 = static_cast<TextureArgument>(st[Index(TextureStageState::ColorArgument2)]);
        stage.alphaOp = static_cast<TextureOperation>(st[Index(TextureStageState::AlphaOperation)]);
        stage.alphaArg1 = static_cast<TextureArgument>(st[Index(TextureStageState::AlphaArgument1)]);
        stage.alphaArg2 = static_cast<TextureArgument>(st[Index(TextureStageState::AlphaArgument2)]);
        stage.wrapU = st[Index(TextureStageState::AddressU)] == static_cast<uint32_t>(TextureAddress::Wrap);
        stage.wrapV = st[Index(TextureStageState::AddressV)] == static_cast<uint32_t>(TextureAddress::Wrap);
        stage.magFilter = static_cast<TextureFilter>(st[Index(TextureStageState::MagnificationFilter)]);
        stage.minFilter = static_cast<TextureFilter>(st[Index(TextureStageState::MinificationFilter)]);
        stage.mipFilter = static_cast<TextureFilter>(st[Index(TextureStageState::MipFilter)]);
        stage.transformed = st[Index(TextureStageState::TextureTransformFlags)] !=
                            static_cast<uint32_t>(TextureTransformFlags::Disable);
        const Matrix4& m = transforms_[static_cast<size_t>(TextureTransformOf(s))];
        // Two-dimensional coordinates enter as (u, v, 1, 0): the translation is the third row.
        const float transform[6] = {m[0], m[1], m[4], m[5], m[8], m[9]};
        // The six numbers give u' = u * m[0] + v * m[4] + m[8], and the same with m[1], m[5] and
        // m[9] for v'. With m[0] = 2, m[4] = 0 and m[8] = 0.5, a u of 0.25 becomes 1.
        std::copy(transform, transform + 6, stage.transform);
        d.stageCount = static_cast<int>(s + 1);
    }

    d.blend = rs(RenderState::AlphaBlendEnable) != 0;
    d.sourceBlend = static_cast<BlendFactor>(rs(RenderState::SourceBlend));
    d.destinationBlend = static_cast<BlendFactor>(rs(RenderState::DestinationBlend));
    d.blendOp = static_cast<BlendOperation>(rs(RenderState::BlendOperation));
    d.alphaTest = rs(RenderState::AlphaTestEnable) != 0;
    d.alphaFunction = static_cast<CompareFunction>(rs(RenderState::AlphaFunction));
    d.alphaReference = rs(RenderState::AlphaReference);
    // ZEnable may be set on a device without a depth buffer; the pointer test keeps the raster
    // code from using one.
    d.depthTest = rs(RenderState::ZEnable) != 0 && target_.depth != nullptr;
    // Writing depends on testing: with ZEnable off nothing is written, whatever ZWriteEnable says.
    d.depthWrite = d.depthTest && rs(RenderState::ZWriteEnable) != 0;
    d.depthFunction = static_cast<CompareFunction>(rs(RenderState::ZFunction));
    d.cull = static_cast<CullMode>(rs(RenderState::CullMode));
    d.flatShading = rs(RenderState::ShadeMode) == static_cast<uint32_t>(ShadeMode::Flat);
}

// Decides which raster paths this draw may use. It must follow UseMinifiedCopies, so that the
// paths are prepared for the textures that will really be sampled. A null rasterizer is passed to
// both quad drawers when the fast path is out.
void RenderDevice::PrepareRasterPaths() {
    DrawState& d = drawState_;
    fastPathUsable_ = options_.rasterPath == RasterPath::Fast && fast_->Prepare(d);
    alignedQuads_.Prepare(d, fastPathUsable_ ? fast_.get() : nullptr);
    uprightQuads_.Prepare(d, fastPathUsable_ ? fast_.get() : nullptr);
    // Only a less-or-equal test that writes nothing is decided against the cleared value.
    if (d.depthTest && (d.depthWrite || d.depthFunction != CompareFunction::LessEqual || !fastPathUsable_)) {
        // After this, a draw that still finds depthUniform_ set while testing depth is on the fast
        // path, compares with less-or-equal and writes no depth. ResolveDepthTest relies on that.
        MaterializeDepth();
    }
}

// Carries out a pending clear and does nothing if there is none, so it can be called before any
// access to the pixels. It must run before the first pixel is drawn, as it overwrites the whole
// buffer.
void RenderDevice::MaterializeColor() const {
    if (!colorPending_) return;
    FillLarge(target_.color, colorBuffer_.size(), pendingColor_);
    colorPending_ = false;
}

// True when the two triangles together write every pixel without looking at what was there, so
// that a pending fill can be dropped. An alpha test or a depth test could leave pixels out, which
// would then show the old frame.
bool RenderDevice::CoversTargetOpaquely(const TriangleSetup& first, const TriangleSetup& second,
                                        const bool depthTests[2]) const {
    const DrawState& d = drawState_;
    // Blending with One, Zero and Add gives source * 1 + target * 0, the same as no blending.
    const bool opaque = !d.blend || (d.sourceBlend == BlendFactor::One && d.destinationBlend == BlendFactor::Zero &&
                                     d.blendOp == BlendOperation::Add);
    return opaque && !d.alphaTest && !depthTests[0] && !depthTests[1] &&
           FastRasterizer::CoversTarget(first, second, target_);
}

// The depth counterpart of MaterializeColor. Clearing the flag matters as much as the fill, since
// depth values written afterwards make the buffer differ from uniformDepth_.
void RenderDevice::MaterializeDepth() {
    if (!depthUniform_) return;
    std::fill(depthBuffer_.begin(), depthBuffer_.end(), uniformDepth_);
    depthUniform_ = false;
}

bool RenderDevice::ResolveDepthTest(const TriangleSetup& setup, bool& depthTest) {
    return ResolveDepthTest(setup.depth, setup.maxX - setup.minX, setup.maxY - setup.minY, depthTest);
}

// Tries to settle the depth test for a whole box against the cleared value. False means that
// nothing is visible; otherwise depthTest says whether pixels must still be tested. With 32768
// cleared, a box from 100 to 20000 needs no test, one from 40000 to 50000 is skipped, and one from
// 30000 to 40000 has the buffer filled and is tested pixel by pixel.
bool RenderDevice::ResolveDepthTest(const FixedPlane& depth, int width, int height, bool& depthTest) {
    depthTest = drawState_.depthTest;
    // Once the buffer holds real values there is no single value to compare with, so the test is
    // left to the pixels.
    if (!depthTest || !depthUniform_) return true;
    // The depth plane is linear: its extremes over the triangle's box lie at the box's corners.
    int64_t low = depth.base, high = low;
    // The fourth corner is the base value, from which low and high started.
    for (int64_t value : {depth.At(width, 0), depth.At(0, height), depth.At(width, height)}) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    if (PixelMath::DepthFromFixed(high) <= uniformDepth_) {
        depthTest = false;  // every pixel passes
        return true;
    }
    // Strictly greater, because a depth equal to the cleared one passes a less-or-equal test.
    if (PixelMath::DepthFromFixed(low) > uniformDepth_) return false;  // every pixel fails
    MaterializeDepth();
    return true;
}

// Reads all the indices once before anything is drawn, so that the later steps can subtract
// minIndex and use the result without checking it again.
bool RenderDevice::IndicesInRange(const void* indices, IndexFormat format, uint32_t count, uint32_t minIndex,
                                  uint32_t vertexCount) const {
    if (count == 0) return true;
    // Added in 64 bits: a minIndex near the top of the 32-bit range would otherwise wrap round to
    // a small end.
    const uint64_t end = static_cast<uint64_t>(minIndex) + vertexCount;
    const auto [smallest, largest] = format == IndexFormat::Index16 ? IndexExtremes<uint16_t>(indices, count)
                                                                    : IndexExtremes<uint32_t>(indices, count);
    return smallest >= minIndex && largest < end;
}

// Draws triangles straight from the caller's memory. After the checks it resolves the state,
// replays the draw from the quad cache if it is kept there, and otherwise transforms all the
// vertices and works through the triangles in pairs. An aligned draw made up of nothing but quads
// is stored at the end for the next time.
RenderResult RenderDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                                  uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                                  const void* vertices, uint32_t stride) {
    if (!inScene_ || !indices || !vertices || vertexCount == 0 || primitiveCount == 0 ||
        stride != VertexStride(vertexFormat_) ||
        (type != PrimitiveType::TriangleList && type != PrimitiveType::TriangleStrip) ||
        (indexFormat != IndexFormat::Index16 && indexFormat != IndexFormat::Index32)) {
        return RenderResult::InvalidCall;
    }
    // A list takes three indices for each triangle and a strip shares two with the one before:
    // four triangles need 12 or 6. The 64-bit product keeps a huge count from wrapping to a small
    // one that would pass the range check.
    const uint64_t indexCount64 =
        type == PrimitiveType::TriangleList ? uint64_t{primitiveCount} * 3 : uint64_t{primitiveCount} + 2;
    if (indexCount64 > 0xFFFFFFFFu) return RenderResult::InvalidCall;
    const auto indexCount = static_cast<uint32_t>(indexCount64);
    if (!IndicesInRange(indices, indexFormat, indexCount, minIndex, vertexCount)) return RenderResult::InvalidCall;
    // A lost device accepts the call and draws nothing. Bad arguments were already reported above.
    if (lossState_ != RenderResult::Ok) return RenderResult::Ok;

    ResolveDrawState();
    // Points at vertex minIndex, which becomes entry 0 of processed_. This is why minIndex is
    // subtracted from each index further down.
    const auto* base = static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minIndex) * stride;
    // Needs the resolved state and the checked indices, and has to come before the raster paths
    // are prepared, as it may swap textures.
    UseMinifiedCopies(base, indices, indexFormat, minIndex);
    PrepareRasterPaths();
    const size_t indexSize = indexFormat == IndexFormat::Index16 ? sizeof(uint16_t) : sizeof(uint32_t);
    // Holds the address of drawKey_, not its contents, so the key may be written after this line
    // but must be complete before Find is called.
    const AlignedQuadCache::Draw draw{base, size_t{vertexCount} * stride, indices, size_t{indexCount} * indexSize,
                                      &drawKey_};
    // Only draws that can be all aligned quads, and not too large, are looked up and kept.
    const bool keepable = alignedQuads_.Usable() && primitiveCount % 2 == 0 && AlignedQuadCache::MayKeep(draw);
    if (keepable) {
        WriteDrawKey(type, indexFormat, minIndex, primitiveCount);
        // A hit skips the vertex work altogether. The pixels come from the kept copies.
        if (ReplayQuads(quadCache_.Find(draw))) return RenderResult::Ok;
    }
    try {
        // These arrays grow and are then reused by later draws, so a steady scene stops
        // allocating. They must have their final size before vertices are projected, as projected
        // vertices point into processed_.
        if (processed_.size() < vertexCount) processed_.resize(vertexCount);
        if (fastPathUsable_ && projected_.size() < vertexCount) projected_.resize(vertexCount);
        // A draw has at most one quad for two triangles. Reserving that many here keeps the
        // push_back in DrawAlignedQuad from allocating in the middle of a draw.
        if (keepable) recordedCopies_.reserve(primitiveCount / 2);
    } catch (const std::bad_alloc&) {
        return RenderResult::OutOfVideoMemory;
    }
    // Set after the allocations, so the early return above cannot leave recording switched on.
    recordingQuads_ = keepable;
    recordedQuads_ = 0;
    recordedCopies_.clear();
    // Transforms the whole stated range, including vertices that no index names.
    VertexPipeline::Process(drawState_, base, vertexCount, processed_.data());
    if (fastPathUsable_) ProjectVertices(vertexCount);

    // The position counts within the index list. IndicesInRange has shown that the subtraction
    // cannot wrap or pass the end of the vertices.
    auto vertexAt = [&](uint32_t position) -> const ClipVertex* {
        uint32_t index = indexFormat == IndexFormat::Index16 ? static_cast<const uint16_t*>(indices)[position]
                                                             : static_cast<const uint32_t*>(indices)[position];
        return &processed_[index - minIndex];
    };
    // For a list, triangle 2 uses positions 6, 7 and 8. For a strip, triangle 0 uses 0, 1, 2 and
    // triangle 1 uses 2, 1, 3.
    auto triangle = [&](uint32_t p, const ClipVertex* corners[3]) {
        if (type == PrimitiveType::TriangleList) {
            corners[0] = vertexAt(p * 3), corners[1] = vertexAt(p * 3 + 1), corners[2] = vertexAt(p * 3 + 2);
        } else if (p % 2 == 0) {
            corners[0] = vertexAt(p), corners[1] = vertexAt(p + 1), corners[2] = vertexAt(p + 2);
        } else {
            // Every other strip triangle is reversed so that all keep the strip's winding.
            corners[0] = vertexAt(p + 1), corners[1] = vertexAt(p), corners[2] = vertexAt(p + 2);
        }
    };
    // Neighbours are tried as a pair first, since two triangles often form one quad. If the pair
    // is turned down, only the first is drawn alone and the second gets another chance with its
    // successor: when 0 and 1 fail, 1 and 2 are tried next.
    for (uint32_t p = 0; p < primitiveCount;) {
        const ClipVertex* first[3];
        triangle(p, first);
        if (fastPathUsable_ && p + 1 < primitiveCount) {
            const ClipVertex* second[3];
            triangle(p + 1, second);
            if (DrawTrianglePair(first, second)) {
                p += 2;
                continue;
            }
        }
        DrawTriangle(first[0], first[1], first[2]);
        ++p;
    }
    recordingQuads_ = false;
    // Kept only when every triangle went into an aligned quad.
    if (keepable && recordedQuads_ * 2 == primitiveCount) {
        try {
            quadCache_.Store(draw, recordedCopies_, recordedQuads_);
        } catch (const std::bad_alloc&) {
            // The picture is already drawn, so running out of memory here costs just the cache and
            // the draw still succeeds.
            quadCache_.Clear();
        }
    }
    return RenderResult::Ok;
}

// A texture drawn smaller than it is, sampled from its full-size texels alone (no mip levels
// in use), is drawn from its area-averaged copy of the drawn size instead, which every raster
// path then samples as it would the texture. The scale is read from the draw's first triangle.
// An axis that wraps keeps its size where the texture's side is a power of two, as the fast
// paths wrap only such sides.
void RenderDevice::UseMinifiedCopies(const uint8_t* vertices, const void* indices, IndexFormat indexFormat,
                                     uint32_t minIndex) {
    // Lets go of the copies of the previous draw. ResolveDrawState has just replaced the plain
    // pointers to them, so nothing in drawState_ refers to them any more.
    for (auto& copy : minifiedCopies_) copy.reset();
    if (drawState_.stageCount == 0) return;
    ClipVertex corners[3];
    ScreenVertex screen[3];
    // The first three indices are the first triangle of a list and of a strip alike. Its corners
    // are processed separately because the full vertex pass comes later, and may not be needed at
    // all if the draw is replayed.
    for (int k = 0; k < 3; ++k) {
        const uint32_t index = indexFormat == IndexFormat::Index16 ? static_cast<const uint16_t*>(indices)[k]
                                                                   : static_cast<const uint32_t*>(indices)[k];
        VertexPipeline::Process(drawState_, vertices + size_t{index - minIndex} * drawState_.stride, 1, &corners[k]);
        // A corner at or behind the eye has no usable screen position, so the textures stay as
        // they are. Written this way, the test also stops on NaN.
        if (!(corners[k].w > 0)) return;
        screen[k] = Project(corners[k], target_);
    }
    const double ex1 = screen[1].x - screen[0].x, ey1 = screen[1].y - screen[0].y;
    const double ex2 = screen[2].x - screen[0].x, ey2 = screen[2].y - screen[0].y;
    // Twice the signed area of the triangle in pixels. Below 1 it is too small to divide by for a
    // trustworthy scale. The sign does not matter, as the gradient's length is taken.
    const double area = ex1 * ey2 - ex2 * ey1;
    if (std::abs(area) < 1.0) return;
    // Texels a pixel along one texture axis: the length of the coordinate's screen gradient.
    auto texelsAPixel = [&](int stage, int axis, uint32_t side) {
        // The corner's coordinate in texels. The other two are taken relative to it, so a constant
        // offset in the coordinates drops out.
        const double c0 = corners[0].uv[stage][axis] * static_cast<double>(side);
        const double d1 = corners[1].uv[stage][axis] * static_cast<double>(side) - c0;
        const double d2 = corners[2].uv[stage][axis] * static_cast<double>(side) - c0;
        // Solves for the change in texels per pixel along x and along y. A 256-texel side across
        // 64 pixels, with edges (64, 0) and (0, 64), has d1 = 256, d2 = 0 and area 4096: 256 * 64
        // / 4096 = 4 along x and 0 along y, so the length is 4.
        return std::hypot((d1 * ey2 - d2 * ey1) / area, (ex1 * d2 - ex2 * d1) / area);
    };
    auto drawnSide = [](uint32_t side, double texelsPerPixel, bool wrap) {
        const bool powerOfTwo = (side & (side - 1)) == 0;
        // Keeps the side when the shrinking is too slight, when the scale is NaN, or when the axis
        // wraps on a power of two. The bit test gives 0 for 256 and 64 for 96.
        if (!(texelsPerPixel > kLeastMinification) || (wrap && powerOfTwo)) return side;
        // For 256 texels at 4 a pixel the copy is 64 wide. The clamp keeps at least one texel and
        // does not let the copy outgrow the texture.
        return static_cast<uint32_t>(std::clamp<double>(std::lround(side / texelsPerPixel), 1, side));
    };
    for (int s = 0; s < drawState_.stageCount; ++s) {
        StageSetup& stage = drawState_.stages[s];
        const DeviceTexture* texture = stage.texture;
        // A stage that filters between real mip levels already has smaller images to sample from,
        // so it keeps its texture.
        if (texture == nullptr || (stage.mipFilter != TextureFilter::None && texture->LevelCount() > 1)) continue;
        const uint32_t width = drawnSide(texture->Width(), texelsAPixel(s, 0, texture->Width()), stage.wrapU);
        const uint32_t height = drawnSide(texture->Height(), texelsAPixel(s, 1, texture->Height()), stage.wrapV);
        if (width == texture->Width() && height == texture->Height()) continue;
        minifiedCopies_[s] = minifiedTextures_.Find(*texture, width, height);
        // minifiedCopies_ owns the copy for the length of the draw, and the stage gets a plain
        // pointer. If no copy was found, the stage keeps the full-size texture.
        if (minifiedCopies_[s]) stage.texture = minifiedCopies_[s].get();
    }
}

void RenderDevice::WriteDrawKey(PrimitiveType type, IndexFormat indexFormat, uint32_t minIndex,
                                uint32_t primitiveCount) {
    const DrawState& d = drawState_;
    std::vector<uint32_t>& key = drawKey_;
    // Keeps the vector's memory, so writing the key again for each draw soon stops allocating.
    key.clear();
    // Together with the vertex and index bytes, the key must hold whatever decides where a draw's
    // quads land and what they copy; a state that changes this and is missing here would replay a
    // stale picture. The stage count goes before the entries of the stages, so keys with different
    // numbers of stages cannot be mistaken for each other.
    key.insert(key.end(), {static_cast<uint32_t>(type), static_cast<uint32_t>(indexFormat), minIndex, primitiveCount,
                           d.stride, d.hasColor, d.lighting, d.colorVertex, static_cast<uint32_t>(d.ambientSource),
                           static_cast<uint32_t>(d.diffuseSource), static_cast<uint32_t>(d.emissiveSource),
                           static_cast<uint32_t>(d.stageCount)});
    AlignedQuadCache::AppendBits(key, d.worldViewProjection);
    AlignedQuadCache::AppendBits(key, d.ambientLight);
    AlignedQuadCache::AppendBits(key, d.material);
    for (int s = 0; s < d.stageCount; ++s) {
        const StageSetup& stage = d.stages[s];
        key.push_back(stage.texture != nullptr);
        key.push_back(stage.transformed);
        AlignedQuadCache::AppendBits(key, stage.transform);
    }
    // The kept copies point into this buffer, so its address is part of the key.
    AlignedQuadCache::AppendBits(key, target_.color);
    key.push_back(static_cast<uint32_t>(target_.width));
    key.push_back(static_cast<uint32_t>(target_.height));
    // The guard band decides which vertices count as inside, and with that whether a pair can
    // become a quad at all.
    AlignedQuadCache::AppendBits(key, guardBand_);
    alignedQuads_.AppendKey(key);
}

// Returns false on a miss, which is a null list. Otherwise it repeats the kept copies in their
// first order, which matters where blended quads overlap, and counts them as if they had been
// drawn anew.
bool RenderDevice::ReplayQuads(const AlignedQuadCache::Result& kept) {
    if (!kept.copies) return false;
    for (const AlignedQuadCache::QuadCopy& copy : *kept.copies) {
        // Still needed for each copy: the clear pending now may differ from the one at recording
        // time, and it has to be settled before pixels are written.
        PrepareTargetForCopy(copy.count, copy.rows, copy.target);
        alignedQuads_.CopyAgain(copy, target_.width);
    }
    statistics_.fastTriangles += 2 * uint64_t{kept.quads};
    statistics_.alignedQuads += kept.quads;
    statistics_.replayedQuads += kept.quads;
    return true;
}

// Projects each vertex once, although neighbouring triangles share it. Entry i belongs to
// processed_[i], a match that DrawTrianglePair depends on.
void RenderDevice::ProjectVertices(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        ProjectedVertex& out = projected_[i];
        out.inside = VertexPipeline::InsideClipVolume(processed_[i], guardBand_);
        // The screen position of a vertex outside is left as an earlier draw had it, so inside
        // must be tested before screen is read.
        if (out.inside) out.screen = Project(processed_[i], target_);
    }
}

// Returns false only if a corner lies outside the guard band, and then nothing has been drawn.
// Otherwise both triangles are finished here: as an aligned quad, an upright quad, a pair of
// set-ups, or one after the other.
bool RenderDevice::DrawTrianglePair(const ClipVertex* const first[3], const ClipVertex* const second[3]) {
    const ProjectedVertex* projected[2][3];
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            // The corner's offset in processed_ is its index in projected_ too, as both arrays run
            // side by side.
            const ProjectedVertex& vertex = projected_[(t == 0 ? first : second)[k] - processed_.data()];
            if (!vertex.inside) return false;  // drawn one by one
            projected[t][k] = &vertex;
        }
    }
    if (alignedQuads_.Usable() && DrawAlignedQuad(projected)) return true;
    if (uprightQuads_.Usable() && DrawUprightQuad(projected)) return true;
    // Kept between pairs: a set-up is large, and Build fills every field its draw reads.
    TriangleSetup* setups = pairSetups_.data();
    bool built[2];
    for (int t = 0; t < 2; ++t) {
        // False means that the triangle leaves nothing to rasterize, so it is passed over below.
        built[t] = TriangleSetupBuilder::Build(projected[t][0]->screen, projected[t][1]->screen,
                                               projected[t][2]->screen, drawState_, target_, setups[t]);
    }
    if (built[0] && built[1]) {
        bool depthTests[2], drawn[2];
        for (int t = 0; t < 2; ++t) drawn[t] = ResolveDepthTest(setups[t], depthTests[t]);
        // Both triangles are hidden behind the cleared depth. The colour buffer is not touched, so
        // a pending clear stays pending and may still be saved by a later draw.
        if (!drawn[0] && !drawn[1]) {
            statistics_.fastTriangles += 2;
            return true;
        }
        if (colorPending_ && !(drawn[0] && drawn[1] && CoversTargetOpaquely(setups[0], setups[1], depthTests))) {
            MaterializeColor();
        }
        colorPending_ = false;  // filled, or every pixel is about to be written
        // DrawPair takes a single depth-test flag for both triangles, so their answers have to
        // agree. If they differ or DrawPair declines, the loop below draws them in order.
        if (drawn[0] && drawn[1] && depthTests[0] == depthTests[1] &&
            fast_->DrawPair(setups[0], setups[1], drawState_, depthTests[0], target_)) {
            statistics_.fastTriangles += 2;
            return true;
        }
    }
    for (int t = 0; t < 2; ++t) {
        if (built[t]) RasterizeSetup(setups[t]);
    }
    return true;
}

// Offers the pair to the aligned quad drawer. The callback gives PrepareTargetForCopy the extent
// and first pixel of the copy, from which it decides whether a pending clear has to be filled in.
bool RenderDevice::DrawAlignedQuad(const ProjectedVertex* const projected[2][3]) {
    const ScreenVertex* corners[2][3];
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) corners[t][k] = &projected[t][k]->screen;
    }
    auto beforeDrawing = [this](int count, int rows, const uint32_t* first) {
        PrepareTargetForCopy(count, rows, first);
    };
    if (!alignedQuads_.Draw(corners[0], corners[1], target_, beforeDrawing)) return false;
    statistics_.fastTriangles += 2;
    ++statistics_.alignedQuads;
    if (recordingQuads_) {
        // Counted even when there is no copy to keep, since the draw is stored only if the quads
        // account for all its triangles.
        ++recordedQuads_;
        AlignedQuadCache::QuadCopy copy;
        if (alignedQuads_.LastCopy(copy)) recordedCopies_.push_back(copy);  // reserved for the draw
    }
    return true;
}

// Handles a pair that forms an upright rectangle. False sends the pair on to the triangle set-ups
// in DrawTrianglePair.
bool RenderDevice::DrawUprightQuad(const ProjectedVertex* const projected[2][3]) {
    const ScreenVertex* corners[2][3];
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) corners[t][k] = &projected[t][k]->screen;
    }
    UprightQuadDrawer::Quad quad;
    if (!uprightQuads_.Find(corners[0], corners[1], target_, quad)) return false;
    // As for two set-ups: the depth test decided for each triangle as a whole, or left to the
    // general paths.
    const FastRasterizer::OneToOneRectangle& rectangle = quad.rectangle;
    const int width = rectangle.maxX - rectangle.minX, height = rectangle.maxY - rectangle.minY;
    bool depthTests[2], drawn[2];
    // Each triangle has its own depth plane, and each is judged over the whole rectangle. That
    // covers more than the triangle itself, so the answer can be too careful but not wrong.
    for (int t = 0; t < 2; ++t) drawn[t] = ResolveDepthTest(quad.depth[t], width, height, depthTests[t]);
    if (!drawn[0] && !drawn[1]) {
        statistics_.fastTriangles += 2;
        return true;
    }
    // The rectangle is drawn as one piece without a depth test, so both halves must be fully
    // visible. This comes before the pending clear is touched.
    if (!drawn[0] || !drawn[1] || depthTests[0] || depthTests[1]) return false;
    const DrawState& d = drawState_;
    const bool opaque = !d.blend || (d.sourceBlend == BlendFactor::One && d.destinationBlend == BlendFactor::Zero &&
                                     d.blendOp == BlendOperation::Add);
    // The edges count the last pixel as inside: on an 800 by 600 target, right must reach 799 and
    // bottom 599.
    const bool coversTarget = rectangle.left <= 0 && rectangle.top <= 0 && rectangle.right >= target_.width - 1 &&
                              rectangle.bottom >= target_.height - 1;
    if (colorPending_ && !(opaque && !d.alphaTest && coversTarget)) MaterializeColor();
    colorPending_ = false;  // filled, or every pixel is about to be written
    if (!uprightQuads_.Draw(quad, target_)) return false;
    statistics_.fastTriangles += 2;
    ++statistics_.uprightQuads;
    return true;
}

// Settles a pending clear before a block of pixels is copied. The fill is dropped only for an
// opaque block that starts at the first pixel and has the full width and height; a partial or
// blended one needs the cleared colour around or beneath it.
void RenderDevice::PrepareTargetForCopy(int count, int rows, const uint32_t* first) {
    const DrawState& d = drawState_;
    const bool opaque = !d.blend || (d.sourceBlend == BlendFactor::One && d.destinationBlend == BlendFactor::Zero &&
                                     d.blendOp == BlendOperation::Add);
    const bool wholeTarget = first == target_.color && count == target_.width && rows == target_.height;
    if (opaque && wholeTarget) {
        colorPending_ = false;  // every pixel is about to be written
    } else {
        MaterializeColor();
    }
}

// Clips one triangle and draws what is left as a fan round its first corner: five corners give
// 0-1-2, 0-2-3 and 0-3-4. With fewer than three left the loop does not run. Clipping works within
// the guard band, so new corners are made only for triangles that reach beyond it.
void RenderDevice::DrawTriangle(const ClipVertex* a, const ClipVertex* b, const ClipVertex* c) {
    const ClipVertex* polygon[VertexPipeline::kMaxClippedVertices];
    int count = VertexPipeline::ClipTriangle(a, b, c, guardBand_, drawState_.stageCount, clipScratch_.data(), polygon);
    for (int i = 1; i + 1 < count; ++i) RasterizeTriangle(polygon[0], polygon[i], polygon[i + 1]);
}

// Projects its corners afresh, because those made by clipping have no entry in projected_.
void RenderDevice::RasterizeTriangle(const ClipVertex* a, const ClipVertex* b, const ClipVertex* c) {
    ScreenVertex sa = Project(*a, target_), sb = Project(*b, target_), sc = Project(*c, target_);
    TriangleSetup setup;
    if (TriangleSetupBuilder::Build(sa, sb, sc, drawState_, target_, setup)) RasterizeSetup(setup);
}

// The last stop for triangles not drawn as a quad or a pair. A single triangle is not checked for
// covering the target, so a pending colour clear is carried out at once.
void RenderDevice::RasterizeSetup(const TriangleSetup& setup) {
    MaterializeColor();
    if (fastPathUsable_) {
        bool depthTest = false;
        // A triangle hidden by the cleared depth ends here without being drawn and is counted as
        // fast. When the fast rasterizer declines the set-up, control goes on to the reference
        // path.
        if (!ResolveDepthTest(setup, depthTest) || fast_->Draw(setup, drawState_, depthTest, target_)) {
            ++statistics_.fastTriangles;
            return;
        }
    }
    // The reference rasterizer tests each pixel against the buffer itself and knows nothing of
    // uniformDepth_, so the cleared values must really be there.
    if (drawState_.depthTest) MaterializeDepth();
    ReferenceRasterizer::Draw(setup, drawState_, target_);
    ++statistics_.referenceTriangles;
}

}  // namespace Platform
