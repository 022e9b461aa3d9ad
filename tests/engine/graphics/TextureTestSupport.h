#pragma once

// A render system (on a recording device, or on the software device) with an install folder
// of pictures and a texture manager, for the texture tests.

#include "engine/graphics/Image.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/Texture2D_D3D8.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/graphics/TextureManager.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace GraphicsTest {

class TextureTestBase : public ::testing::Test {
protected:
    explicit TextureTestBase(const WindowSetup& setup = {}) : environment_(setup) {
        CorvaneEngine::TextureInfoBox::Reset();
        install_ = std::make_unique<PictureTest::InstallFolder>(folder_.Path());
    }
    ~TextureTestBase() override {
        textures_.reset();
        install_.reset();
    }

    // Starts the manager on the render system already started.
    void StartTextures() { textures_ = std::make_unique<CorvaneEngine::TextureManager>(); }

    // Writes a picture as pictures\<file> under the install folder.
    void WritePicture(const CorvaneEngine::Image& picture, const std::string& file) {
        std::filesystem::create_directories(folder_.Path() / "pictures");
        ASSERT_TRUE(picture.Save(CorvaneEngine::ToWideString("pictures\\" + file)));
    }
    void WriteFile(const std::string& file, const PictureTest::Bytes& bytes) {
        folder_.Write("pictures/" + file, std::string(bytes.begin(), bytes.end()));
    }

    static std::unique_ptr<CorvaneEngine::Image> Counting(uint32_t width, uint32_t height, uint32_t bits,
                                                          uint8_t seed = 1) {
        auto picture = std::make_unique<CorvaneEngine::Image>();
        PictureTest::MakeCounting(*picture, width, height, bits, seed);
        return picture;
    }

    static const Platform::DeviceTexture* DeviceTextureOf(CorvaneEngine::Texture2D* texture) {
        auto* deviceForm = dynamic_cast<CorvaneEngine::Texture2D_D3D8*>(texture);
        return deviceForm != nullptr ? deviceForm->GetDeviceTexture().get() : nullptr;
    }

    GraphicsTestEnvironment environment_;
    TestSupport::TempDir folder_;
    std::unique_ptr<PictureTest::InstallFolder> install_;
    std::unique_ptr<CorvaneEngine::TextureManager> textures_;
};

}  // namespace GraphicsTest
