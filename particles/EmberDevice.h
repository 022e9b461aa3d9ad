#pragma once

#include <cstdint>

#include "engine/graphics/Model.h"
#include "particles/IDevice.h"

namespace CorvaneEngine {
class GUIWindow;
class RenderSystem;
}  // namespace CorvaneEngine

namespace SceneTools {

class EmberTexture;

// The particle kit's device on the engine: textures and vertex buffers of the engine's
// render system, and one engine model at the window's depth whose draw callback draws the
// effect. The kit's quads are drawn with the current texture's shader, blended with the
// codes the kit set, their alpha scaled by the window's effective alpha; quads that come
// out fully transparent where that changes nothing on the screen are left out.
class EmberDevice : public EmberParticles::EmberGraphics::IDevice {
public:
    // Model flags: static, triangle list, coloured, second render list, fixed view depth,
    // dynamic vertices.
    static constexpr uint32_t kModelFlags = 0x200C29;

    // The window gives depth, camera, position and alpha; without one the effect draws at
    // the root depth with the GUI camera and alpha 1.
    explicit EmberDevice(CorvaneEngine::GUIWindow* window);
    ~EmberDevice() override;
    EmberDevice(const EmberDevice&) = delete;
    EmberDevice& operator=(const EmberDevice&) = delete;

    void SetState(int, int) override {}
    // Keeps each code in 1..10, else 0.
    void SetBlendFunc(int source, int destination) override;
    int CreateVertexBuffer(EmberParticles::EmberGraphics::IVertexBuffer** out, int vertexCount, int vertexSize,
                           int formatCode, int flags) override;
    // -1 for a bitmap without pixels or with a side outside 1..0x8000, or without a shader
    // manager.
    int CreateTexture(EmberParticles::EmberGraphics::ITexture** out, EmberParticles::EmberGraphics::CBitmap* bitmap,
                      int flags) override;
    int CreateBitmap(EmberParticles::EmberGraphics::CBitmap** out, const void* data, int a, int b, int isFile) override;
    void SetTransform(const float*) override {}
    void SetTexture(int stage, EmberParticles::EmberGraphics::ITexture* texture) override;
    int RenderQuads(EmberParticles::EmberGraphics::IVertexBuffer* buffer, int firstQuad, int quadCount,
                    int flags) override;
    bool UsesRGBAVertexColor() override { return false; }

    // The model that carries the effect: a unit quad at the window's depth, drawn by
    // `callback` with `context`.
    void CreateModel(CorvaneEngine::ModelDrawCallback callback, void* context);
    // Camera (the window's, else the GUI's, else the default), bounds and world matrix: the
    // model's base moved by the window's position when `offsetMovement` is set. Bounds and
    // matrix are placed again only when the shift, the base or what was placed has changed.
    void UpdateModelTransform(bool offsetMovement);

    CorvaneEngine::Model* GetModel() const { return model_; }
    int GetSourceBlend() const { return sourceBlend_; }
    int GetDestinationBlend() const { return destinationBlend_; }
    EmberTexture* GetCurrentTexture() const { return texture_; }

private:
    bool TransparentQuadsChangeNothing(const CorvaneEngine::RenderSystem& renderSystem) const;
    // True when the model still holds the placement made for this shift of the same base.
    bool PlacementCurrent(const CorvaneEngine::Vector3& shift) const;
    void RememberPlacement(const CorvaneEngine::Vector3& shift);

    CorvaneEngine::GUIWindow* window_;
    int sourceBlend_ = 4;
    int destinationBlend_ = 5;
    EmberTexture* texture_ = nullptr;
    CorvaneEngine::Model* model_ = nullptr;
    // The placement last made: the shift, the base and the box and matrices it gave.
    bool placed_ = false;
    CorvaneEngine::Vector3 placedShift_;
    CorvaneEngine::Matrix4 placedBase_;
    CorvaneEngine::Transform placedBounds_;
    CorvaneEngine::Matrix4 placedWorld_;
};

}  // namespace SceneTools
