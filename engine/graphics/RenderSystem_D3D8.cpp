/*
 * Drives the engine's fixed-function rendering through a device object that follows the Direct3D 8
 * model. Construction picks a mode, creates the device, reads its limits and then sets the initial
 * states, in that order because each step uses what the one before it left behind. A frame runs
 * through BeginScene, DrawIndexedPrimitive, EndScene and SwapBuffers, and these all return early
 * while deviceReady_ is false. CheckDeviceState notes a lost device, and ResetDevice rebuilds the
 * mode and resets the device in place. The Update methods translate state held in members into
 * device calls, whose results go to LogDirect3DError.
 */
#include "engine/graphics/RenderSystem_D3D8.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/Camera_D3D8.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/IndexBuffer_D3D8.h"
#include "engine/graphics/Light_D3D8.h"
#include "engine/graphics/LogDirect3DError.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "engine/graphics/StageTexture.h"
#include "engine/graphics/Texture2D_D3D8.h"
#include "engine/graphics/VertexBuffer_D3D8.h"

#include "platform/system/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace CorvaneEngine {

using Platform::BlendFactor;
using Platform::RenderResult;
using Platform::RenderState;
using Platform::TextureFilter;
using Platform::TextureStageState;

namespace {

constexpr uint32_t kBitsPerPixel = 32;

// The engine's texture format codes and the device formats probed for them (code 5 is none).
struct FormatProbe {
    // Doubles as the bit position in textureFormats_, so codes must stay below 32 and must not
    // repeat.
    uint32_t code;
    Platform::TextureFormat format;
};
// Code 5 is left out on purpose: its bit in textureFormats_ then stays clear whatever the device
// supports.
constexpr FormatProbe kFormatProbes[] = {
    {1, Platform::TextureFormat::R8G8B8},   {2, Platform::TextureFormat::X8R8G8B8},
    {3, Platform::TextureFormat::A8R8G8B8}, {4, Platform::TextureFormat::A4R4G4B4},
    {6, Platform::TextureFormat::R5G6B5},   {7, Platform::TextureFormat::Dxt1},
    {8, Platform::TextureFormat::Dxt2},     {9, Platform::TextureFormat::Dxt3},
    {10, Platform::TextureFormat::Dxt4},    {11, Platform::TextureFormat::Dxt5},
};

// Codes above 10 fall through to Zero without any report, so a new engine code has no useful
// effect until it gets a case here.
BlendFactor DeviceBlendFactor(uint32_t code) {
    switch (code) {
        case 0:
        case 1:
            return BlendFactor::One;
        case 2:
            return BlendFactor::DestinationColor;
        case 3:
            return BlendFactor::InverseDestinationColor;
        case 4:
            return BlendFactor::SourceAlpha;
        case 5:
            return BlendFactor::InverseSourceAlpha;
        case 6:
            return BlendFactor::DestinationAlpha;
        case 7:
            return BlendFactor::InverseDestinationAlpha;
        case 8:
            return BlendFactor::SourceAlphaSaturated;
        case 9:
            return BlendFactor::SourceColor;
        case 10:
            return BlendFactor::InverseSourceColor;
        default:
            return BlendFactor::Zero;
    }
}

// Turns a colour component into a byte by truncating and then wrapping modulo 256; it does not
// clamp. 0.5 gives 127 (from 127.5), 1.5 gives 382 and wraps to 126, and -0.1 gives -25 and wraps
// to 231. Brightening a colour past 1.0 can therefore make it darker.
uint32_t ChannelByte(float component) {
    double scaled = std::fmod(std::trunc(static_cast<double>(component) * 255.0), 256.0);
    // fmod of an infinity is NaN, so infinite components end up here along with NaN ones.
    // Converting NaN to an integer would be undefined behaviour.
    if (std::isnan(scaled)) return 0;
    // fmod keeps the sign of its first operand, so a negative result lies above -256 and one
    // addition brings it into 1 to 255.
    if (scaled < 0) scaled += 256.0;
    return static_cast<uint32_t>(scaled) & 0xFFu;
}

// Components pass on as floats, without the wrapping of ChannelByte, so material colours may go
// beyond 1.0.
Platform::ColorValue DeviceColor(const Color& color) { return {color.r, color.g, color.b, color.a}; }

void Log(std::string_view text) { LogMessage(ToWideString(text)); }

}  // namespace

// Takes ownership of the graphics interface; passing null selects the software implementation.
RenderSystem_D3D8::RenderSystem_D3D8(bool renderFlag1, bool renderFlag2, std::unique_ptr<GraphicsInterface> graphics)
    : renderFlags_{renderFlag1, renderFlag2}, interface_(std::move(graphics)) {
    Log("\nInitialization of Direct3D subsystem...");
    if (interface_ == nullptr) interface_ = std::make_unique<SoftwareGraphicsInterface>();
    if (!EnumerateDevices()) RaiseFatalError(u"RenderSystem_D3D8: Failed to find any compatible Direct3D devices");
    if (!CreateDevice()) RaiseFatalError(u"RenderSystem_D3D8: Failed to create Direct3D device");
    // Has to follow CreateDevice: setting states needs a live device_, and SetDefaultStates loops
    // up to the textureStageCount_ read from the capabilities there.
    InitializeStates();
    Log(" ");
}

// Releases the device before the interface that created it. Cameras, lights and vertex buffers
// made here were given a raw device pointer, so they must not use it after this point.
RenderSystem_D3D8::~RenderSystem_D3D8() {
    Log("\nDirect3D Subsystem destroying:");
    if (device_ != nullptr) {
        Log("...Releasing device...");
        device_.reset();
    }
    if (interface_ != nullptr) {
        Log("...Releasing interface...");
        interface_.reset();
    }
}

// Returns null when there is no window, when it is of another window class (the dynamic_cast
// fails) or when its platform window does not exist yet. CreateDevice passes the result on
// unchecked.
SDL_Window* RenderSystem_D3D8::WindowHandle() {
    auto* window = dynamic_cast<Window_WinOS*>(Window::Instance());
    if (window == nullptr || window->GetPlatformWindow() == nullptr) return nullptr;
    return window->GetPlatformWindow()->Handle();
}

// Reports the flag that SelectVideoMode copied from the setting, not presentParameters_.windowed.
// The two can differ, since the first creation attempt is windowed even when the setting asks for
// full screen.
bool RenderSystem_D3D8::IsFullScreenDevice() const {
    DeviceInfo* device = CurrentDevice();
    return device != nullptr && device->fullScreen;
}

// Builds a list of one adapter with one device and one mode without asking the interface anything.
// The mode has no chosen size until SelectVideoMode fills it in. Clearing the list destroys the
// earlier entries, so DeviceInfo and ModeInfo pointers must not be kept across a call.
bool RenderSystem_D3D8::EnumerateDevices() {
    adapters_.clear();
    auto adapter = std::make_unique<AdapterInfo>();
    auto device = std::make_unique<DeviceInfo>();
    auto mode = std::make_unique<ModeInfo>();
    // The raw pointer is taken before the move, which leaves the unique_ptr null. It stays valid
    // afterwards because the vector stores the unique_ptr, not the object itself.
    device->currentMode = mode.get();
    device->modes.push_back(std::move(mode));
    adapter->currentDevice = device.get();
    adapter->devices.push_back(std::move(device));
    currentAdapter_ = adapter.get();
    adapters_.push_back(std::move(adapter));
    return true;
}

// Works out the back buffer size and writes it into the current mode. Full screen takes the
// desktop size; a window takes the game size, shrunk if it comes too close to the desktop. Needs
// EnumerateDevices to have run, as CurrentDevice() is used without a null check.
bool RenderSystem_D3D8::SelectVideoMode() {
    Window* window = Window::Instance();
    uint32_t gameWidth = window != nullptr ? window->GetGameWidth() : 0;
    uint32_t gameHeight = window != nullptr ? window->GetGameHeight() : 0;
    auto [desktopWidth, desktopHeight] = window != nullptr ? window->GetDesktopSize() : std::pair<uint32_t, uint32_t>{};
    bool fullScreen = FullScreenSetting();

    uint32_t width = gameWidth;
    uint32_t height = gameHeight;
    if (fullScreen) {
        width = desktopWidth;
        height = desktopHeight;
    } else {
        // Widened to signed 64 bits because the difference is negative whenever the game is
        // smaller than the desktop; unsigned arithmetic would wrap to a huge positive value.
        int64_t dx = static_cast<int64_t>(gameWidth) - desktopWidth;
        int64_t dy = static_cast<int64_t>(gameHeight) - desktopHeight;
        // Unless the window is more than 50 pixels smaller than the desktop both ways, it
        // shrinks to 90 % of the desktop (in steps of ten pixels per hundred), keeping its shape.
        if ((dx >= -50 || dy >= -50) && gameHeight > 0) {
            // The aspect is held in single precision; the new side is worked out in double
            // precision and truncated (964 / 1.33333337 gives 722, not a rounded 723).
            double aspect = static_cast<float>(gameWidth) / static_cast<float>(gameHeight);
            // The side that overshoots more, or falls short by less, is fixed first and the other
            // follows from the aspect. A 1280x960 game on a 1280x1024 desktop has dx 0 and dy -64,
            // so the width becomes 1280 - 10 * 12 = 1160 and the height 869.
            if (dx > dy) {
                width = desktopWidth - 10 * (desktopWidth / 100);
                height = static_cast<uint32_t>(width / aspect);
            } else {
                // A tie also lands here: a 1920x1080 game on a desktop of the same size gets the
                // height 1080 - 10 * 10 = 980 and the width 1742.
                height = desktopHeight - 10 * (desktopHeight / 100);
                width = static_cast<uint32_t>(height * aspect);
            }
        }
    }
    DeviceInfo* device = CurrentDevice();
    device->fullScreen = fullScreen;
    *device->currentMode = ModeInfo{width, height, kBitsPerPixel};
    return true;
}

// Rebuilds the parameters from scratch out of the current mode, so SelectVideoMode must run first.
// The argument is remembered in allowFullScreen_, which lets ResetDevice repeat the choice that
// worked when the device was created.
void RenderSystem_D3D8::BuildPresentParameters(bool allowFullScreen) {
    presentParameters_ = Platform::PresentParameters{};
    allowFullScreen_ = allowFullScreen;
    // Passing false forces a windowed device whatever the setting says; passing true leaves the
    // decision to the setting.
    presentParameters_.windowed = !(allowFullScreen && FullScreenSetting());
    presentParameters_.backBufferCount = 1;
    presentParameters_.enableAutoDepthStencil = true;
    presentParameters_.autoDepthStencilFormat = Platform::DepthFormat::D16;
    presentParameters_.presentInterval = Platform::PresentInterval::Default;  // waits for the vertical blank
    const ModeInfo* mode = CurrentMode();
    presentParameters_.backBufferWidth = mode->width;
    presentParameters_.backBufferHeight = mode->height;
    // ProbeTextureFormats checks textures against this same format, and ReadScreen and
    // ReadPresentedFrame unpack pixels laid out this way. Change them together.
    presentParameters_.backBufferFormat = Platform::TextureFormat::X8R8G8B8;
}

// Sizes the window, creates the device and stores its limits. False means that the capabilities
// could not be read or that both creation attempts failed; the constructor treats that as fatal.
bool RenderSystem_D3D8::CreateDevice() {
    Log("...Creating device...");
    SelectVideoMode();
    const ModeInfo* mode = CurrentMode();
    Window* window = Window::Instance();
    // The window takes its new size before the device is created on it, so that it agrees with the
    // back buffer size taken from the same mode.
    if (window != nullptr) window->SetMode(mode->width, mode->height, FullScreenSetting(), true);

    Platform::DeviceCaps caps;
    if (Platform::Failed(interface_->GetDeviceCaps(caps))) return false;
    Platform::VertexProcessing processing =
        caps.hardwareTransformAndLight ? Platform::VertexProcessing::Hardware : Platform::VertexProcessing::Software;

    Log("...1...");
    // The first attempt is windowed. The numbers written to the log tell which of the two attempts
    // was reached.
    BuildPresentParameters(false);
    RenderResult result = interface_->CreateDevice(WindowHandle(), processing, presentParameters_, device_);
    LogDirect3DError("RenderSystem_D3D8::CreateDevice", result);
    if (Platform::Failed(result)) {
        Log("...2...");
        // The second attempt follows the full-screen setting. If the setting is off, the
        // parameters come out the same as in the first attempt and this is a plain retry.
        BuildPresentParameters(true);
        result = interface_->CreateDevice(WindowHandle(), processing, presentParameters_, device_);
        LogDirect3DError("RenderSystem_D3D8::CreateDevice", result);
        if (Platform::Failed(result)) return false;
    }

    Log(processing == Platform::VertexProcessing::Hardware ? "......Vertex Processing: Hardware"
                                                           : "......Vertex Processing: Software");
    Log("........................................................");
    Log("......Capabilities:");
    // From here on this is the number of stages SetDefaultStates walks over, so it must be set
    // before the states are initialized.
    textureStageCount_ = caps.maxSimultaneousTextures;
    Log(".........Maximal texture units: " + std::to_string(textureStageCount_));
    maxTextureWidth_ = caps.maxTextureWidth;
    maxTextureHeight_ = caps.maxTextureHeight;
    Log(".........Maximal texture size: " + std::to_string(maxTextureWidth_) + "x" + std::to_string(maxTextureHeight_));
    maxAnisotropy_ = caps.maxAnisotropy;
    Log(".........Maximal texture anisotropy: " + std::to_string(maxAnisotropy_));
    ProbeTextureFormats();
    return true;
}

// Records each supported format as the bit numbered by its engine code: support for Dxt1, code 7,
// sets 1 << 7 = 128. The mask starts from zero, so a repeated call drops formats that are no
// longer supported.
void RenderSystem_D3D8::ProbeTextureFormats() {
    textureFormats_ = 0;
    for (const FormatProbe& probe : kFormatProbes) {
        if (!Platform::Failed(interface_->CheckTextureFormat(Platform::TextureFormat::X8R8G8B8, probe.format))) {
            textureFormats_ |= 1u << probe.code;
        }
    }
}

// Polls the device for loss. Any failure stops drawing, but only DeviceNotReset says that a reset
// can work now; other failures leave resetPossible_ false until a later poll. The base class runs
// last so that it sees the flags as updated here.
void RenderSystem_D3D8::CheckDeviceState() {
    RenderResult level = device_->TestCooperativeLevel();
    if (Platform::Failed(level)) {
        deviceReady_ = false;
        resetPossible_ = false;
        if (level == RenderResult::DeviceNotReset) {
            resetPossible_ = true;
            resetPending_ = true;
        }
    }
    RenderSystem::CheckDeviceState();
}

// Clears the buffers if asked to and then opens the scene. A failed clear is just logged, whereas
// a failed BeginScene drops deviceReady_, so the draws, EndScene and SwapBuffers that follow are
// skipped instead of reaching a device with no open scene.
void RenderSystem_D3D8::BeginScene() {
    if (!deviceReady_) return;
    if (clearFlags_ != 0) {
        uint32_t flags = 0;
        if ((clearFlags_ & kClearColor) != 0) flags |= Platform::kClearTarget;
        if ((clearFlags_ & kClearDepth) != 0) flags |= Platform::kClearZBuffer;
        // Stencil has no request flag of its own: it is cleared along with any other clear.
        if (stencilAvailable_) flags |= Platform::kClearStencil;
        // Depth is cleared to 1.0, the far end of the range, so that the first geometry drawn
        // passes a less-or-equal test.
        LogDirect3DError("RenderSystem_D3D8::BeginScene", device_->Clear(flags, PackColor(clearColor_), 1.0f, 0));
    }
    RenderResult result = device_->BeginScene();
    LogDirect3DError("RenderSystem_D3D8::BeginScene", result);
    if (Platform::Failed(result)) deviceReady_ = false;
}

// Does nothing if BeginScene failed, which keeps the device's begin and end calls paired.
void RenderSystem_D3D8::EndScene() {
    if (!deviceReady_) return;
    RenderResult result = device_->EndScene();
    LogDirect3DError("RenderSystem_D3D8::EndScene", result);
    if (Platform::Failed(result)) deviceReady_ = false;
}

void RenderSystem_D3D8::SwapBuffers() {
    if (!deviceReady_) return;
    RenderResult result = device_->Present();
    LogDirect3DError("RenderSystem_D3D8::SwapBuffers", result);
    if (Platform::Failed(result)) deviceReady_ = false;
}

// Tries to bring a lost device back when bit 0 of flags is set, and does nothing while the window
// is suspended. Failed attempts are spaced by kResetRetryMilliseconds and counted up to
// kMaxResetAttempts, at which point the window is minimised.
void RenderSystem_D3D8::ResetDevice(uint32_t flags) {
    Window* window = Window::Instance();
    if (window != nullptr && window->IsSuspended()) return;
    bool reset = (flags & 1u) != 0;
    uint32_t now = Platform::ClockMilliseconds();
    // The signed difference keeps the comparison right when the 32-bit millisecond clock wraps:
    // with now at 5 and the next attempt due at 0xFFFFFFFB the difference is 10, so the wait is
    // over. With no failed attempt on record, nextAttemptTime_ is ignored.
    bool waiting = resetAttempts_ > 0 && static_cast<int32_t>(now - nextAttemptTime_) < 0;
    if (reset && !waiting) {
        // Frees the old mode objects, so the mode pointer must be fetched after SelectVideoMode,
        // not before.
        EnumerateDevices();
        SelectVideoMode();
        const ModeInfo* mode = CurrentMode();
        if (window != nullptr) window->SetMode(mode->width, mode->height, FullScreenSetting(), false);
        BuildPresentParameters(allowFullScreen_);
        RenderResult result = device_->Reset(presentParameters_);
        LogDirect3DError("RenderSystem_D3D8::ResetDevice", result);
        // A Direct3D reset puts device states back to their defaults, so the engine's states have
        // to be sent again.
        if (!Platform::Failed(result)) InitializeStates();

        // Success is judged by deviceReady_, not by the result of Reset alone.
        if (deviceReady_) {
            resetAttempts_ = 0;
            resetPossible_ = false;
        } else {
            if (resetAttempts_ < kMaxResetAttempts) {
                ++resetAttempts_;
                nextAttemptTime_ = now + kResetRetryMilliseconds;
            }
            if (resetAttempts_ >= kMaxResetAttempts) {
                if (window != nullptr) window->Minimise();
                // Withdraws the permission to reset; CheckDeviceState grants it again when it next
                // finds the device in the DeviceNotReset state.
                resetPossible_ = false;
            }
        }
    }
    if (deviceReady_ && reset) resetPending_ = false;
}

// Draws triangles straight from the buffers' memory, beginning at the index buffer's first index.
// Both ranges are checked beforehand because the device gets bare pointers with no buffer sizes; a
// batch that would read past either end is logged as InvalidCall and dropped whole.
void RenderSystem_D3D8::DrawIndexedPrimitive(bool strip, IndexBuffer* indexBuffer, VertexBuffer* vertexBuffer,
                                             uint32_t primitiveCount) {
    if (!deviceReady_ || primitiveCount == 0 || indexBuffer == nullptr || vertexBuffer == nullptr) return;
    vertexBuffer->Use();
    indexBuffer->Use();

    // The device reads the indices from `first` on and transforms the vertices of their range
    // only: a batch drawn a part at a time from one buffer costs its own vertices each time.
    uint64_t indicesRead = strip ? uint64_t{primitiveCount} + 2 : uint64_t{primitiveCount} * 3;
    // Four triangles read 6 indices as a strip and 12 as a list. The sums are in 64 bits, since
    // three times a large primitive count would wrap in 32 bits and pass the check.
    if (uint64_t{indexBuffer->GetFirst()} + indicesRead > indexBuffer->GetCapacity()) {
        LogDirect3DError("RenderSystem_D3D8::DrawIndexedPrimitive", RenderResult::InvalidCall);
        return;
    }
    const auto [minimumIndex, vertexSpan] =
        indexBuffer->GetIndexRange(indexBuffer->GetFirst(), static_cast<uint32_t>(indicesRead));
    // The range must end inside the vertex buffer: a lowest index of 10 with a span of 20 needs at
    // least 30 vertices.
    if (uint64_t{minimumIndex} + vertexSpan > vertexBuffer->GetVertexCount()) {
        LogDirect3DError("RenderSystem_D3D8::DrawIndexedPrimitive", RenderResult::InvalidCall);
        return;
    }
    // The index pointer is moved on to the first index used, but the vertex pointer stays at the
    // start of its buffer, because index values count from there.
    const uint8_t* indices =
        indexBuffer->GetData() + static_cast<size_t>(indexBuffer->GetFirst()) * indexBuffer->GetIndexSize();
    RenderResult result = device_->DrawIndexedPrimitiveUP(
        strip ? Platform::PrimitiveType::TriangleStrip : Platform::PrimitiveType::TriangleList, minimumIndex,
        vertexSpan, primitiveCount, indices,
        indexBuffer->Is32Bit() ? Platform::IndexFormat::Index32 : Platform::IndexFormat::Index16,
        vertexBuffer->GetData(), vertexBuffer->GetStride());
    LogDirect3DError("RenderSystem_D3D8::DrawIndexedPrimitive", result);
}

std::unique_ptr<Camera> RenderSystem_D3D8::CreateCamera(uint32_t projectionKind) {
    return std::make_unique<Camera_D3D8>(projectionKind, device_.get());
}

std::unique_ptr<VertexBuffer> RenderSystem_D3D8::CreateVertexBuffer(bool dynamic, bool coloured, uint32_t vertexCount) {
    return std::make_unique<VertexBuffer_D3D8>(dynamic, coloured, vertexCount, device_.get());
}

std::unique_ptr<VertexBuffer> RenderSystem_D3D8::CreateVertexBufferFrom(bool dynamic, bool coloured,
                                                                        const VertexBuffer& source) {
    return std::make_unique<VertexBuffer_D3D8>(dynamic, coloured, source, device_.get());
}

// Keeps the source's dynamic and coloured settings, where CreateVertexBufferFrom lets the caller
// choose new ones.
std::unique_ptr<VertexBuffer> RenderSystem_D3D8::CloneVertexBuffer(const VertexBuffer& source) {
    return std::make_unique<VertexBuffer_D3D8>(source.IsDynamic(), source.IsColoured(), source, device_.get());
}

// Index buffers need no device pointer, as DrawIndexedPrimitive hands their data over with each
// call.
std::unique_ptr<IndexBuffer> RenderSystem_D3D8::CreateIndexBuffer(bool dynamic, uint32_t indexCount) {
    return std::make_unique<IndexBuffer_D3D8>(dynamic, indexCount);
}

std::unique_ptr<IndexBuffer> RenderSystem_D3D8::CreateIndexBufferFrom(bool dynamic, const IndexBuffer& source) {
    return std::make_unique<IndexBuffer_D3D8>(dynamic, source);
}

std::unique_ptr<IndexBuffer> RenderSystem_D3D8::CloneIndexBuffer(const IndexBuffer& source) {
    return std::make_unique<IndexBuffer_D3D8>(source.IsDynamic(), source);
}

// Takes ownership of both images. Unless deferred, the device texture is made before returning;
// otherwise that step is left for later.
std::unique_ptr<Texture2D> RenderSystem_D3D8::CreateTextureFromImage(const std::string& name,
                                                                     std::unique_ptr<Image> image,
                                                                     std::unique_ptr<Image> alpha, bool useMipMaps,
                                                                     bool deferred, int32_t lifetime,
                                                                     bool showMipMaps) {
    auto texture = std::make_unique<Texture2D_D3D8>(*this, name, std::move(image), std::move(alpha), useMipMaps,
                                                    deferred, lifetime, showMipMaps);
    if (!deferred) texture->CreateDeviceTexture();
    return texture;
}

std::unique_ptr<Texture2D> RenderSystem_D3D8::CreateTextureFromFile(const std::string& name, bool useMipMaps,
                                                                    bool skipSizeQuery, bool deferred, int32_t lifetime,
                                                                    bool showMipMaps) {
    auto texture =
        std::make_unique<Texture2D_D3D8>(*this, name, useMipMaps, skipSizeQuery, deferred, lifetime, showMipMaps);
    if (!deferred) texture->CreateDeviceTexture();
    return texture;
}

std::unique_ptr<Light> RenderSystem_D3D8::CreateLight(uint32_t lightIndex) {
    return std::make_unique<Light_D3D8>(lightIndex, device_.get());
}

// Finds the centred part of a full-screen picture that has the game's aspect, leaving out the bars
// around it. A 1024x768 game on 1920x1080 gives 1080 * 1024 / 768 = 1440 columns starting at x =
// 240. In a window, or with no known game size, the whole picture is the area.
RenderSystem_D3D8::ScreenArea RenderSystem_D3D8::GameArea(uint32_t width, uint32_t height) const {
    ScreenArea area{0, 0, width, height};
    const Window* window = Window::Instance();
    if (!IsFullScreenDevice() || window == nullptr || window->GetGameWidth() == 0 || window->GetGameHeight() == 0) {
        return area;
    }
    const uint64_t gameWidth = window->GetGameWidth();
    const uint64_t gameHeight = window->GetGameHeight();
    // Compares the aspects by cross-multiplying in 64 bits, which avoids both rounding and
    // overflow. Equal aspects take neither branch and keep the full area.
    if (width * gameHeight > height * gameWidth) {
        area.width = static_cast<uint32_t>(height * gameWidth / gameHeight);
        area.x = (width - area.width) / 2;
    } else if (width * gameHeight < height * gameWidth) {
        area.height = static_cast<uint32_t>(width * gameHeight / gameWidth);
        area.y = (height - area.height) / 2;
    }
    return area;
}

// Copies the game area of the back buffer into the image, bottom row first and with red as the
// first byte. The image is 32-bit when the mode is, otherwise 24-bit.
void RenderSystem_D3D8::ReadScreen(Image& image) {
    const ModeInfo* mode = CurrentMode();
    const uint32_t bits = mode != nullptr && mode->bitsPerPixel == 32 ? 32 : 24;
    const GraphicsDevice::BackBuffer screen =
        device_ != nullptr ? device_->ReadBackBuffer() : GraphicsDevice::BackBuffer{};
    if (screen.pixels == nullptr) {
        // Nothing to read: a black picture of the mode's size.
        if (image.Create(mode != nullptr ? mode->width : 0, mode != nullptr ? mode->height : 0, bits)) {
            std::fill_n(image.GetPixels(), image.GetByteSize(), uint8_t{0});
        }
        return;
    }
    const ScreenArea area = GameArea(screen.width, screen.height);
    if (!image.Create(area.width, area.height, bits)) return;
    const uint32_t bytesPerPixel = bits / 8;
    for (uint32_t row = 0; row < area.height; ++row) {
        const uint32_t* source =
            screen.pixels + static_cast<size_t>(area.y + area.height - 1 - row) * screen.width + area.x;
        uint8_t* target = image.Row(row);
        for (uint32_t column = 0; column < area.width; ++column, target += bytesPerPixel) {
            const uint32_t texel = source[column];
            target[0] = static_cast<uint8_t>(texel >> 16);
            target[1] = static_cast<uint8_t>(texel >> 8);
            target[2] = static_cast<uint8_t>(texel);
            // The back buffer's top byte carries no alpha, so the picture is made opaque.
            if (bytesPerPixel == 4) target[3] = 255;
        }
    }
}

// Copies the last presented frame, bottom row first, as 32-bit pixels with blue as the first byte,
// unlike ReadScreen. The frame must have exactly the requested size; there is no scaling or
// cropping, and a mismatch returns false with the image untouched.
bool RenderSystem_D3D8::ReadPresentedFrame(uint32_t width, uint32_t height, Image& image) {
    const GraphicsDevice::BackBuffer frame =
        device_ != nullptr ? device_->ReadPresentedFrame() : GraphicsDevice::BackBuffer{};
    if (frame.pixels == nullptr || frame.width != width || frame.height != height || width == 0 || height == 0) {
        return false;
    }
    // An image that already has the right shape is reused, so capturing frame after frame does not
    // allocate each time.
    if (image.GetWidth() != width || image.GetHeight() != height || image.GetBits() != 32 || !image.HasPixels()) {
        if (!image.Create(width, height, 32)) return false;
    }
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t* source = frame.pixels + static_cast<size_t>(height - 1 - row) * width;
        uint8_t* target = image.Row(row);
        for (uint32_t column = 0; column < width; ++column, target += 4) {
            const uint32_t texel = source[column];
            target[0] = static_cast<uint8_t>(texel);
            target[1] = static_cast<uint8_t>(texel >> 8);
            target[2] = static_cast<uint8_t>(texel >> 16);
            target[3] = 255;
        }
    }
    return true;
}

// Adds the device's own defaults after those of the base class: each stage uses two-component
// coordinates from set 0 and multiplies colours.
void RenderSystem_D3D8::SetDefaultStates() {
    RenderSystem::SetDefaultStates();
    constexpr std::string_view kMethod = "RenderSystem_D3D8::SetDefaultStates";
    for (uint32_t stage = 0; stage < textureStageCount_; ++stage) {
        SetStageState(kMethod, stage, TextureStageState::TextureTransformFlags,
                      static_cast<uint32_t>(Platform::TextureTransformFlags::Count2));
        SetStageState(kMethod, stage, TextureStageState::TextureCoordinateIndex, 0);
        SetStageState(kMethod, stage, TextureStageState::ColorOperation,
                      static_cast<uint32_t>(Platform::TextureOperation::Modulate));
        SetStageState(kMethod, stage, TextureStageState::AlphaArgument1,
                      static_cast<uint32_t>(Platform::TextureArgument::Texture));
        SetStageState(kMethod, stage, TextureStageState::AlphaArgument2,
                      static_cast<uint32_t>(Platform::TextureArgument::Diffuse));
        // Only stage 0 combines texture alpha with vertex alpha; the alpha operation of later
        // stages is off.
        auto alphaOperation = stage == 0 ? Platform::TextureOperation::Modulate : Platform::TextureOperation::Disable;
        SetStageState(kMethod, stage, TextureStageState::AlphaOperation, static_cast<uint32_t>(alphaOperation));
    }
    // With these three states, lighting takes the diffuse and ambient material colours from the
    // first vertex colour, so for coloured vertices those two values given to SetMaterial do not
    // show.
    SetRenderState(kMethod, RenderState::ColorVertex, 1);
    SetRenderState(kMethod, RenderState::DiffuseMaterialSource,
                   static_cast<uint32_t>(Platform::MaterialColorSource::Color1));
    SetRenderState(kMethod, RenderState::AmbientMaterialSource,
                   static_cast<uint32_t>(Platform::MaterialColorSource::Color1));
}

void RenderSystem_D3D8::SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular,
                                    const Color& emissive, float power) {
    Platform::Material material;
    material.diffuse = DeviceColor(diffuse);
    material.ambient = DeviceColor(ambient);
    material.specular = DeviceColor(specular);
    material.emissive = DeviceColor(emissive);
    material.power = power;
    LogDirect3DError("RenderSystem_D3D8::SetMaterial", device_->SetMaterial(material));
}

// Packs into 0xAARRGGBB: alpha 1, red 1, green 0.5 and blue 0 give 0xFFFF7F00. Components outside
// 0 to 1 wrap as described at ChannelByte.
uint32_t RenderSystem_D3D8::PackColor(const Color& color) {
    return ChannelByte(color.a) << 24 | ChannelByte(color.r) << 16 | ChannelByte(color.g) << 8 | ChannelByte(color.b);
}

void RenderSystem_D3D8::SetRenderState(std::string_view method, RenderState state, uint32_t value) {
    LogDirect3DError(method, device_->SetRenderState(state, value));
}

void RenderSystem_D3D8::SetStageState(std::string_view method, uint32_t stage, TextureStageState state,
                                      uint32_t value) {
    LogDirect3DError(method, device_->SetTextureStageState(stage, state, value));
}

// Expects 16 floats already in the device's order, where vectors are rows and a translation sits
// in the last row. Callers with another layout must convert first, as UpdateWorldMatrix does.
void RenderSystem_D3D8::SetTransform(std::string_view method, Platform::TransformKind kind, const float* matrix) {
    Platform::Matrix4 deviceMatrix;
    std::memcpy(deviceMatrix.data(), matrix, sizeof(float) * 16);
    LogDirect3DError(method, device_->SetTransform(kind, deviceMatrix));
}

void RenderSystem_D3D8::UpdateProjectionMatrix() {
    SetTransform("RenderSystem_D3D8::UpdateProjectionMatrix", Platform::TransformKind::Projection, projectionMatrix_.m);
}

void RenderSystem_D3D8::UpdateViewMatrix() {
    // The z column negated turns the engine's right-handed view into the device's left-handed one.
    Matrix4 view = viewMatrix_;
    // Works on the copy; negating viewMatrix_ itself would flip the sign again with every update.
    for (int i : {2, 6, 10, 14}) view.m[i] = -view.m[i];
    SetTransform("RenderSystem_D3D8::UpdateViewMatrix", Platform::TransformKind::View, view.m);
}

// worldMatrix_ is kept in the transposed layout, unlike the view and projection matrices, so it is
// turned round here before it is sent.
void RenderSystem_D3D8::UpdateWorldMatrix() {
    SetTransform("RenderSystem_D3D8::UpdateWorldMatrix", Platform::TransformKind::World,
                 TransposeMatrix4(worldMatrix_).m);
}

void RenderSystem_D3D8::UpdateAmbientColor() {
    SetRenderState("RenderSystem_D3D8::UpdateAmbientColor", RenderState::Ambient, PackColor(ambientColor_));
}

void RenderSystem_D3D8::UpdateAlphaBlend() {
    SetRenderState("RenderSystem_D3D8::UpdateAlphaBlend", RenderState::AlphaBlendEnable, alphaBlend_ ? 1 : 0);
}

// These factors take effect only while alpha blending is switched on by UpdateAlphaBlend.
void RenderSystem_D3D8::UpdateBlend() {
    SetRenderState("RenderSystem_D3D8::UpdateBlend", RenderState::SourceBlend,
                   static_cast<uint32_t>(DeviceBlendFactor(sourceBlend_)));
    SetRenderState("RenderSystem_D3D8::UpdateBlend", RenderState::DestinationBlend,
                   static_cast<uint32_t>(DeviceBlendFactor(destinationBlend_)));
}

// An empty slot sends a null texture, which unbinds whatever the stage held before.
void RenderSystem_D3D8::UpdateTexture(uint32_t stage) {
    std::shared_ptr<Platform::DeviceTexture> texture;
    if (textures_[stage] != nullptr) texture = textures_[stage]->AcquireDeviceTexture();
    LogDirect3DError("RenderSystem_D3D8::UpdateTexture", device_->SetTexture(stage, std::move(texture)));
}

// Sends the stored value as it is, without limiting it to maxAnisotropy_. It matters only while
// UpdateTextureFilter has picked the anisotropic filter.
void RenderSystem_D3D8::UpdateMaxTextureAnisotropy(uint32_t stage) {
    SetStageState("RenderSystem_D3D8::UpdateMaxTextureAnisotropy", stage, TextureStageState::MaxAnisotropy,
                  static_cast<uint32_t>(maxTextureAnisotropy_[stage]));
}

// Modes 0, 1 and 2 stand for point, bilinear and trilinear filtering. Mode 1 turns mipmapping off,
// and mode 2 becomes anisotropic when the setting is above 1. Any other mode returns before the
// first device call, leaving the stage's filters as they were.
void RenderSystem_D3D8::UpdateTextureFilter(uint32_t stage) {
    constexpr std::string_view kMethod = "RenderSystem_D3D8::UpdateTextureFilter";
    TextureFilter magnify, minify, mip;
    switch (textureFilter_[stage]) {
        case 0:
            magnify = minify = mip = TextureFilter::Point;
            break;
        case 1:
            magnify = minify = TextureFilter::Linear;
            mip = TextureFilter::None;
            break;
        case 2:
            magnify = minify = TextureAnisotropySetting() > 1 ? TextureFilter::Anisotropic : TextureFilter::Linear;
            mip = TextureFilter::Linear;
            break;
        default:
            return;
    }
    SetStageState(kMethod, stage, TextureStageState::MagnificationFilter, static_cast<uint32_t>(magnify));
    SetStageState(kMethod, stage, TextureStageState::MinificationFilter, static_cast<uint32_t>(minify));
    SetStageState(kMethod, stage, TextureStageState::MipFilter, static_cast<uint32_t>(mip));
}

namespace {

// Any mode other than 0 repeats the texture.
uint32_t DeviceAddress(int32_t mode) {
    return static_cast<uint32_t>(mode == 0 ? Platform::TextureAddress::Clamp : Platform::TextureAddress::Wrap);
}

}  // namespace

void RenderSystem_D3D8::UpdateTextureAdressU(uint32_t stage) {
    SetStageState("RenderSystem_D3D8::UpdateTextureAdressU", stage, TextureStageState::AddressU,
                  DeviceAddress(textureAddressU_[stage]));
}

void RenderSystem_D3D8::UpdateTextureAdressV(uint32_t stage) {
    SetStageState("RenderSystem_D3D8::UpdateTextureAdressV", stage, TextureStageState::AddressV,
                  DeviceAddress(textureAddressV_[stage]));
}

// Scales the coordinates and then shifts them: u 0.5 with scale 2 and offset 0.25 becomes 1.25.
// The offsets sit in the third row, not the fourth, because Direct3D extends two-component
// coordinates to (u, v, 1), so the third row acts as the translation.
void RenderSystem_D3D8::UpdateTextureMatrix(uint32_t stage) {
    const TextureTransform& t = textureTransform_[stage];
    const float matrix[16] = {t.scaleU, 0, 0, 0, 0, t.scaleV, 0, 0, t.offsetU, t.offsetV, 1, 0, 0, 0, 0, 1};
    SetTransform("RenderSystem_D3D8::UpdateTextureMatrix", Platform::TextureTransformOf(stage), matrix);
}

// Modes other than 1 and 2 draw both sides of a triangle.
void RenderSystem_D3D8::UpdateCullMode() {
    Platform::CullMode mode = cullMode_ == 1   ? Platform::CullMode::Clockwise
                              : cullMode_ == 2 ? Platform::CullMode::CounterClockwise
                                               : Platform::CullMode::None;
    SetRenderState("RenderSystem_D3D8::UpdateCullMode", RenderState::CullMode, static_cast<uint32_t>(mode));
}

void RenderSystem_D3D8::UpdateLighting() {
    SetRenderState("RenderSystem_D3D8::UpdateLighting", RenderState::Lighting, lighting_ ? 1 : 0);
}

void RenderSystem_D3D8::UpdateNormalizeNormals() {
    SetRenderState("RenderSystem_D3D8::UpdateNormalizeNormals", RenderState::NormalizeNormals,
                   normalizeNormals_ ? 1 : 0);
}

void RenderSystem_D3D8::UpdateZ() { SetRenderState("RenderSystem_D3D8::UpdateZ", RenderState::ZEnable, z_ ? 1 : 0); }

void RenderSystem_D3D8::UpdateZWrite() {
    SetRenderState("RenderSystem_D3D8::UpdateZWrite", RenderState::ZWriteEnable, zWrite_ ? 1 : 0);
}

void RenderSystem_D3D8::UpdateStencil() {
    SetRenderState("RenderSystem_D3D8::UpdateStencil", RenderState::StencilEnable, stencil_ ? 1 : 0);
}

}  // namespace CorvaneEngine
