#pragma once

#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/GraphicsInterface.h"
#include "engine/graphics/RenderSystem.h"

#include "platform/render/RenderTypes.h"

#include <memory>
#include <string_view>

struct SDL_Window;

namespace CorvaneEngine {

// The render system's back end: one device for the engine window. It picks the video mode,
// keeps the present parameters, checks the device once a frame and resets it after a loss or
// a change between windowed and full-screen play, brackets and presents each frame, and logs
// every device failure. Full-screen play is a borderless desktop-sized window on a windowed
// device. Failures while it is built end the program; later ones are logged, never thrown.
class RenderSystem_D3D8 : public RenderSystem {
public:
    // Failed reset attempts in a row before the window is minimised, and their spacing.
    static constexpr uint32_t kMaxResetAttempts = 15;
    static constexpr uint32_t kResetRetryMilliseconds = 3000;

    // The two render flags of the start settings are kept and not read. Without a graphics
    // interface the software device is used.
    RenderSystem_D3D8(bool renderFlag1, bool renderFlag2, std::unique_ptr<GraphicsInterface> graphics = nullptr);
    ~RenderSystem_D3D8() override;

    void CheckDeviceState() override;
    void BeginScene() override;
    void EndScene() override;
    void SwapBuffers() override;
    void ResetDevice(uint32_t flags) override;
    // A draw of zero primitives does nothing; one that would read past its buffers is
    // refused and logged.
    void DrawIndexedPrimitive(bool strip, IndexBuffer* indexBuffer, VertexBuffer* vertexBuffer,
                              uint32_t primitiveCount) override;

    std::unique_ptr<Camera> CreateCamera(uint32_t projectionKind) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(bool dynamic, bool coloured, uint32_t vertexCount) override;
    std::unique_ptr<VertexBuffer> CreateVertexBufferFrom(bool dynamic, bool coloured,
                                                         const VertexBuffer& source) override;
    std::unique_ptr<VertexBuffer> CloneVertexBuffer(const VertexBuffer& source) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(bool dynamic, uint32_t indexCount) override;
    std::unique_ptr<IndexBuffer> CreateIndexBufferFrom(bool dynamic, const IndexBuffer& source) override;
    std::unique_ptr<IndexBuffer> CloneIndexBuffer(const IndexBuffer& source) override;
    std::unique_ptr<Texture2D> CreateTextureFromImage(const std::string& name, std::unique_ptr<Image> image,
                                                      std::unique_ptr<Image> alpha, bool useMipMaps, bool deferred,
                                                      int32_t lifetime, bool showMipMaps) override;
    std::unique_ptr<Texture2D> CreateTextureFromFile(const std::string& name, bool useMipMaps, bool skipSizeQuery,
                                                     bool deferred, int32_t lifetime, bool showMipMaps) override;
    std::unique_ptr<Light> CreateLight(uint32_t lightIndex) override;
    void ReadScreen(Image& image) override;
    bool ReadPresentedFrame(uint32_t width, uint32_t height, Image& image) override;

    void SetDefaultStates() override;
    void SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular, const Color& emissive,
                     float power) override;

    // One adapter, one device, one mode; the mode is filled by SelectVideoMode.
    bool EnumerateDevices();
    // The mode from the window's game size, the desktop and v_fullscreen.
    bool SelectVideoMode();
    void BuildPresentParameters(bool allowFullScreen);

    // The device, for the parts that make device objects (textures) and for tests.
    GraphicsDevice* GetDevice() const { return device_.get(); }
    const Platform::PresentParameters& GetPresentParameters() const { return presentParameters_; }
    const ModeInfo* GetCurrentMode() const { return CurrentMode(); }
    bool IsFullScreenDevice() const;
    uint32_t GetResetAttempts() const { return resetAttempts_; }

    // A colour as the device takes it: 0xAARRGGBB, each channel trunc(c × 255) modulo 256.
    static uint32_t PackColor(const Color& color);

protected:
    void UpdateProjectionMatrix() override;
    void UpdateViewMatrix() override;
    void UpdateWorldMatrix() override;
    void UpdateAmbientColor() override;
    void UpdateAlphaBlend() override;
    void UpdateBlend() override;
    void UpdateTexture(uint32_t stage) override;
    void UpdateMaxTextureAnisotropy(uint32_t stage) override;
    void UpdateTextureFilter(uint32_t stage) override;
    void UpdateTextureAdressU(uint32_t stage) override;
    void UpdateTextureAdressV(uint32_t stage) override;
    void UpdateTextureMatrix(uint32_t stage) override;
    void UpdateCullMode() override;
    void UpdateLighting() override;
    void UpdateNormalizeNormals() override;
    void UpdateZ() override;
    void UpdateZWrite() override;
    void UpdateStencil() override;

private:
    struct ScreenArea {
        uint32_t x, y, width, height;
    };
    // The part of a back buffer of this size that shows the game: all of it, or in full
    // screen on a desktop of another shape the middle part in the game's shape.
    ScreenArea GameArea(uint32_t width, uint32_t height) const;
    bool CreateDevice();
    void ProbeTextureFormats();
    void SetRenderState(std::string_view method, Platform::RenderState state, uint32_t value);
    void SetStageState(std::string_view method, uint32_t stage, Platform::TextureStageState state, uint32_t value);
    void SetTransform(std::string_view method, Platform::TransformKind kind, const float* matrix);
    static SDL_Window* WindowHandle();

    bool renderFlags_[2];
    std::unique_ptr<GraphicsInterface> interface_;
    std::unique_ptr<GraphicsDevice> device_;
    Platform::PresentParameters presentParameters_;
    bool allowFullScreen_ = false;
};

}  // namespace CorvaneEngine
