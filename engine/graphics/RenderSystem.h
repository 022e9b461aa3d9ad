#pragma once

#include "engine/core/Color.h"
#include "engine/core/Config.h"
#include "engine/core/EngineFwd.h"
#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/Matrix4.h"
#include "engine/graphics/AdapterInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneEngine {

// The engine's only way to the graphics device. It keeps the device's life-cycle flags and
// capabilities and a cache of every device state: the setters compare the new value with the
// cached one and send it (through the back end's Update slot) only when it changed. Cameras,
// buffers and lights are made through its factories. RenderSystem_D3D8 is the back end.
class RenderSystem : public GlobalPointerHolder<RenderSystem> {
public:
    // Bits of the clear flags.
    static constexpr uint32_t kClearColor = 1;
    static constexpr uint32_t kClearDepth = 2;

    // A texture stage's texture transform: u' = scaleU u + offsetU, v' = scaleV v + offsetV.
    struct TextureTransform {
        float scaleU = 1, scaleV = 1, offsetU = 0, offsetV = 0;
    };

    RenderSystem();
    virtual ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Once a frame: the anisotropy setting is clamped and applied, and a lost device that can
    // be reset is reset.
    virtual void CheckDeviceState();
    virtual void BeginScene() {}
    virtual void EndScene() {}
    virtual void SwapBuffers() {}
    // Marks a reset pending when the device's full-screen form differs from v_fullscreen.
    virtual void RequestModeChange();
    // Bit 0 resets the device.
    virtual void ResetDevice(uint32_t flags);
    virtual void DrawIndexedPrimitive(bool strip, IndexBuffer* indexBuffer, VertexBuffer* vertexBuffer,
                                      uint32_t primitiveCount);

    // projectionKind 0: perspective; any other value: orthographic.
    virtual std::unique_ptr<Camera> CreateCamera(uint32_t projectionKind) = 0;
    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(bool dynamic, bool coloured, uint32_t vertexCount) = 0;
    // The source's vertices in the requested layout.
    virtual std::unique_ptr<VertexBuffer> CreateVertexBufferFrom(bool dynamic, bool coloured,
                                                                 const VertexBuffer& source) = 0;
    virtual std::unique_ptr<VertexBuffer> CloneVertexBuffer(const VertexBuffer& source) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(bool dynamic, uint32_t indexCount) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBufferFrom(bool dynamic, const IndexBuffer& source) = 0;
    virtual std::unique_ptr<IndexBuffer> CloneIndexBuffer(const IndexBuffer& source) = 0;
    // Textures, for the texture manager: one that is not deferred gets its device texture
    // at once. The texture takes the pictures (alpha may be null).
    virtual std::unique_ptr<Texture2D> CreateTextureFromImage(const std::string& name, std::unique_ptr<Image> image,
                                                              std::unique_ptr<Image> alpha, bool useMipMaps,
                                                              bool deferred, int32_t lifetime, bool showMipMaps) = 0;
    virtual std::unique_ptr<Texture2D> CreateTextureFromFile(const std::string& name, bool useMipMaps,
                                                             bool skipSizeQuery, bool deferred, int32_t lifetime,
                                                             bool showMipMaps) = 0;
    virtual std::unique_ptr<Light> CreateLight(uint32_t lightIndex) = 0;
    // The picture on screen: the back buffer at the mode's size (in full screen on a desktop
    // of another shape, its middle part in the game's shape), rows bottom first, red, green,
    // blue and an opaque alpha when the mode has 32 bits.
    virtual void ReadScreen(Image& image) = 0;
    // The frame the window shows, as a device-independent bitmap of the window's client size
    // delivers it: a 32-bit picture of width × height, rows bottom first, bytes blue, green,
    // red and an opaque 255. False, with the image left as it was, before any frame was
    // presented, after the next clear has begun a new frame, or when the frame has another size.
    virtual bool ReadPresentedFrame(uint32_t width, uint32_t height, Image& image);

    // Sizes the per-stage states to the stage count, marks the device ready and sends every
    // state (after device creation and after every reset).
    void InitializeStates();
    virtual void SetDefaultStates();
    virtual void SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular, const Color& emissive,
                             float power) = 0;

    // State setters: the device hears of a value only when it differs from the cached one.
    void SetViewMatrix(const Matrix4& matrix);
    void SetWorldMatrix(const Matrix4& matrix);
    void SetAmbientColor(const Color& color);
    void SetAlphaBlend(bool enable);
    void SetBlend(uint32_t source, uint32_t destination);
    void SetTexture(uint32_t stage, StageTexture* texture);
    void SetTextureFilter(uint32_t stage, int32_t filter);
    void SetTextureAddressU(uint32_t stage, int32_t mode);
    void SetTextureAddressV(uint32_t stage, int32_t mode);
    void SetTextureTransform(uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV);
    void SetCullMode(uint32_t mode);
    void SetLighting(bool enable);
    void SetNormalizeNormals(bool enable);
    void SetZ(bool enable);
    bool GetZ() const { return z_; }
    void SetZWrite(bool enable);
    void SetStencil(bool enable);

    // A texture that is being destroyed leaves every stage it is cached for; the next
    // SetTexture of such a stage always reaches the device.
    void ForgetTexture(const StageTexture* texture);

    bool IsDeviceReady() const { return deviceReady_; }
    bool IsResetPending() const { return resetPending_; }
    bool IsResetPossible() const { return resetPossible_; }
    bool IsStencilAvailable() const { return stencilAvailable_; }
    uint32_t GetTextureStageCount() const { return textureStageCount_; }
    uint32_t GetMaxTextureWidth() const { return maxTextureWidth_; }
    uint32_t GetMaxTextureHeight() const { return maxTextureHeight_; }
    uint32_t GetMaxAnisotropy() const { return maxAnisotropy_; }
    // Bit 1 << format code for every engine texture format the device can make.
    uint32_t GetTextureFormats() const { return textureFormats_; }
    uint32_t GetClearFlags() const { return clearFlags_; }
    void SetClearFlags(uint32_t flags) { clearFlags_ = flags; }
    const Color& GetClearColor() const { return clearColor_; }
    void SetClearColor(const Color& color) { clearColor_ = color; }

    // Cached values, as the device last received them.
    const Matrix4& GetViewMatrix() const { return viewMatrix_; }
    const Matrix4& GetWorldMatrix() const { return worldMatrix_; }
    const Color& GetAmbientColor() const { return ambientColor_; }
    StageTexture* GetTexture(uint32_t stage) const { return stage < textures_.size() ? textures_[stage] : nullptr; }

    // Whether two colours differ by the engine's tolerance (0.0001 or more in a component).
    static bool ColorsDiffer(const Color& a, const Color& b);

protected:
    virtual void UpdateProjectionMatrix() = 0;
    virtual void UpdateViewMatrix() = 0;
    virtual void UpdateWorldMatrix() = 0;
    virtual void UpdateAmbientColor() = 0;
    virtual void UpdateAlphaBlend() = 0;
    virtual void UpdateBlend() = 0;
    virtual void UpdateTexture(uint32_t stage) = 0;
    virtual void UpdateMaxTextureAnisotropy(uint32_t stage) = 0;
    virtual void UpdateTextureFilter(uint32_t stage) = 0;
    virtual void UpdateTextureAdressU(uint32_t stage) = 0;
    virtual void UpdateTextureAdressV(uint32_t stage) = 0;
    virtual void UpdateTextureMatrix(uint32_t stage) = 0;
    virtual void UpdateCullMode() = 0;
    virtual void UpdateLighting() = 0;
    virtual void UpdateNormalizeNormals() = 0;
    virtual void UpdateZ() = 0;
    virtual void UpdateZWrite() = 0;
    virtual void UpdateStencil() = 0;

    // The engine variables v_fullscreen and r_texture_anisotropy (false and 1 without a
    // configuration registry).
    bool FullScreenSetting() const;
    int32_t TextureAnisotropySetting() const;
    ModeInfo* CurrentMode() const;
    DeviceInfo* CurrentDevice() const;

    const Config::EngineVariables* engineVariables_ = nullptr;
    std::vector<std::unique_ptr<AdapterInfo>> adapters_;
    AdapterInfo* currentAdapter_ = nullptr;
    bool stencilAvailable_ = false;
    uint32_t clearFlags_ = kClearColor | kClearDepth;
    Color clearColor_{0, 0, 0, 1};
    uint32_t maxTextureWidth_ = 0;
    uint32_t maxTextureHeight_ = 0;
    uint32_t textureStageCount_ = 0;
    uint32_t maxAnisotropy_ = 0;
    uint32_t textureFormats_ = 0;
    bool deviceReady_ = false;
    bool resetPending_ = false;
    bool forceStates_ = false;

    // The state cache.
    Matrix4 projectionMatrix_;
    Matrix4 viewMatrix_;
    Matrix4 worldMatrix_;
    Color ambientColor_{0, 0, 0, 1};
    bool alphaBlend_ = false;
    uint32_t sourceBlend_ = 0;
    uint32_t destinationBlend_ = 0;
    std::vector<StageTexture*> textures_;
    std::vector<bool> textureForgotten_;
    std::vector<int32_t> maxTextureAnisotropy_;
    std::vector<int32_t> textureFilter_;
    std::vector<int32_t> textureAddressU_;
    std::vector<int32_t> textureAddressV_;
    std::vector<TextureTransform> textureTransform_;
    uint32_t cullMode_ = 0;
    bool lighting_ = false;
    bool normalizeNormals_ = false;
    bool z_ = false;
    bool zWrite_ = true;
    bool stencil_ = false;

    bool resetPossible_ = false;
    uint32_t resetAttempts_ = 0;
    uint32_t nextAttemptTime_ = 0;
};

}  // namespace CorvaneEngine
