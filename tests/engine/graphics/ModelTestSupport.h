#pragma once

// The engine pieces a model reads (render system on a recording device, cameras, lights,
// shaders, the model manager, an install folder for model files) for the model tests.

#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/TextureTestSupport.h"

#include <memory>

namespace GraphicsTest {

class ModelTestBase : public TextureTestBase {
protected:
    void SetUp() override {
        auto graphics = std::make_unique<RecordingGraphicsInterface>();
        graphics->caps.maxSimultaneousTextures = textureStages_;
        Start(std::move(graphics));
    }
    void TearDown() override {
        CorvaneEngine::ModelManager::Reset();
        CorvaneEngine::ShaderManager::Reset();
        CorvaneEngine::LightManager::Reset();
        CorvaneEngine::CameraManager::Reset();
    }

    void Start(std::unique_ptr<RecordingGraphicsInterface> graphics) {
        renderSystem_ = &environment_.Start(std::move(graphics));
        device_ = environment_.device;
        cameras_ = CorvaneEngine::CameraManager::Instance(new CorvaneEngine::CameraManager);
        cameras_->UpdateScreenSize();
        CorvaneEngine::LightManager::Instance(new CorvaneEngine::LightManager);
        shaders_ = CorvaneEngine::ShaderManager::Instance(new CorvaneEngine::ShaderManager);
        models_ = CorvaneEngine::ModelManager::Instance(new CorvaneEngine::ModelManager);
        device_->ForgetCalls();
    }

    // Fills a generated model of four coloured or plain vertices as a unit quad from
    // (x, y, z) to (x + 1, y + 1, z), drawn as a strip, with bounds around it.
    static void FillQuad(CorvaneEngine::Model& model, float x, float y, float z) {
        CorvaneEngine::VertexBuffer& vertices = *model.GetUnclippedVertexBuffer();
        const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (uint32_t i = 0; i < 4; ++i) {
            const float px = x + corners[i][0];
            const float py = y + corners[i][1];
            if (vertices.IsColoured()) {
                vertices.ColoredVertices()[i] = {px, py, z, 0, 0, 1, 0xFFFFFFFFu, corners[i][0], corners[i][1]};
            } else {
                vertices.PlainVertices()[i] = {px, py, z, 0, 0, 1, corners[i][0], corners[i][1]};
            }
        }
        const uint32_t strip[] = {0, 1, 2, 3};
        model.GetUnclippedIndexBuffer()->SetData(4, strip);
        model.ComputeBoundingBox(model.bounds);
    }

    uint32_t textureStages_ = 8;
    CorvaneEngine::RenderSystem_D3D8* renderSystem_ = nullptr;
    RecordingGraphicsDevice* device_ = nullptr;
    CorvaneEngine::CameraManager* cameras_ = nullptr;
    CorvaneEngine::ShaderManager* shaders_ = nullptr;
    CorvaneEngine::ModelManager* models_ = nullptr;
};

}  // namespace GraphicsTest
