#pragma once

// Sprites as tests see them: the GUI fixture's engine with a sprite manager, pictures,
// materials, texture packs and movement files written into the install folder, and the
// texture coordinates of a control's quad read back by corner.

#include "authoring/MaterialWriter.h"
#include "authoring/ModelWriter.h"
#include "authoring/MovementFileWriter.h"
#include "authoring/TexturePackWriter.h"
#include "authoring/WriteFile.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"
#include "tools/SpriteManager.h"
#include "tools/XMLParser.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace SpriteTest {

using CorvaneEngine::Vector2;
using GameTools::Sprite2D;

// A picture of one colour with a dark one-pixel rim, so that orientation shows on screen:
// the bottom-left pixel is white.
inline TestSupport::Picture RimmedPicture(uint32_t width, uint32_t height, uint32_t fill) {
    TestSupport::Picture picture{width, height, {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool rim = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            uint32_t pixel = rim ? 0xFF202020u : fill;
            if (x < 4 && y + 4 >= height) pixel = 0xFFFFFFFFu;  // rows are top-down here
            picture.pixels.push_back(pixel);
        }
    }
    return picture;
}

class SpriteFixture : public GUITest::GUIFixture {
protected:
    explicit SpriteFixture(std::string videoMode = "800x600x32") : GUIFixture(std::move(videoMode)) {}

    void SetUp() override {
        GUIFixture::SetUp();
        // The first reading after the start covers the whole start-up; later ones take
        // the frame times the tests choose (this one leaves the timers' speed at 1).
        UpdateTimers(0.001f);
        sprites_ = GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
    }
    // The sprites delete their controls while the GUI manager exists.
    void TearDown() override {
        keeper_.reset();
        GameTools::SpriteManager::Reset();
        GUIFixture::TearDown();
    }

    std::filesystem::path Install() const { return world_.InstallFolder(); }

    void WritePicture(const std::string& relative, uint32_t width, uint32_t height, uint32_t fill) {
        std::filesystem::create_directories((Install() / relative).parent_path());
        ASSERT_TRUE(TestSupport::SavePng(Install() / relative, RimmedPicture(width, height, fill)));
    }

    // A material of `frames` numbered pictures data\sprites\<name>00.png ... of one size.
    CorvaneEngine::ShaderDescriptor FramesMaterial(const std::string& name, uint16_t frames, uint32_t width,
                                                   uint32_t height) {
        for (uint16_t i = 0; i < frames; ++i) {
            const std::string number = std::string(1, char('0' + i / 10)) + char('0' + i % 10);
            WritePicture("data/sprites/" + name + number + ".png", width, height, 0xFF3070C0u + i * 0x100800u);
        }
        CorvaneEngine::ShaderDescriptor material;
        material.AddFrameSequenceStage("data\\sprites\\" + name + "00", frames, 0.0f, false, true);
        return material;
    }

    // The registry of the XML tests: material "sprites/tile" (a 64 × 32 picture), model
    // "sprites/quad" (a unit quad from (2, 3)) and texture pack "sprites/hero" (see WritePack).
    GameTools::DataKeeper& Keeper() {
        if (keeper_ != nullptr) return *keeper_;
        WritePicture("data/sprites/tile.png", 64, 32, 0xFF30A050u);
        Authoring::ModelWriter::WriteTo(Install() / "data/sprites/quad.mdl",
                                        Authoring::ModelWriter::Quad(2, 3, 3, 4, 0, false));
        WritePack("data/sprites/hero", DefaultLayers());
        Authoring::WriteFile(Install() / "data/sprites/resources.xml", R"(<resources><sprites>
            <shader name="tile" texture_name="data\sprites\tile" alpha_blend="1"/>
            <model name="quad" file_name="quad.mdl"/>
            <texture_pack name="hero" file_name="hero.gtp"/>
          </sprites></resources>)");
        keeper_ = std::make_unique<GameTools::DataKeeper>();
        keeper_->LoadFromFile("data\\sprites\\resources.xml", true);
        return *keeper_;
    }

    // Layer "walk": frame 0 on page 0 at offset (10, 20), the lower-left quarter of the page,
    // masked 8 × 4 (only the left column opaque); frame 1 on page 1 at (14, 26), rotated,
    // u 0.5..1 and v 0..0.25. Layer "still": one frame. Layer "empty": none. Layer "hollow":
    // frame 0 with a mask 0 pixels wide. 10 frames a second.
    static std::vector<Authoring::TexturePackWriter::NamedLayer> DefaultLayers() {
        GameTools::TexturePackLayer walk;
        walk.frameRate = 10.0f;
        GameTools::TexturePackFrame first;
        first.page = 0;
        first.u1 = 0.0f, first.v1 = 0.0f, first.u2 = 0.5f, first.v2 = 0.5f;
        first.x = 10.0f, first.y = 20.0f;
        first.maskWidth = 8, first.maskHeight = 4;
        first.mask = {0x01, 0x01, 0x01, 0x01};  // bit 0 of every row
        GameTools::TexturePackFrame second;
        second.page = 1;
        second.u1 = 0.5f, second.v1 = 0.0f, second.u2 = 1.0f, second.v2 = 0.25f;
        second.rotated = true;
        second.x = 14.0f, second.y = 26.0f;
        walk.frames = {first, second};
        GameTools::TexturePackLayer still;
        still.frameRate = 10.0f;
        still.frames = {first};
        GameTools::TexturePackLayer empty;
        // A mask without width whose bytes are all set.
        GameTools::TexturePackLayer hollow;
        hollow.frames = {first};
        hollow.frames[0].maskWidth = 0;
        hollow.frames[0].mask = {0xFF, 0xFF};
        return {{"walk", walk}, {"still", still}, {"empty", empty}, {"hollow", hollow}};
    }

    // The pack <path>.gtp and its material <path>.srf of two 64 × 32 pages.
    void WritePack(const std::string& path, const std::vector<Authoring::TexturePackWriter::NamedLayer>& layers) {
        Authoring::TexturePackWriter::WriteTo(Install() / (path + ".gtp"), layers);
        const std::string name = std::filesystem::path(path).filename().string();
        CorvaneEngine::ShaderDescriptor pages = FramesMaterial(name + "_page", 2, 64, 32);
        Authoring::MaterialWriter::WriteTo(Install() / (path + ".srf"), pages);
    }

    std::unique_ptr<GameTools::XMLNode<char>> Parse(const std::string& xml) {
        return GameTools::XMLParser().ParseMemory(xml.data(), xml.size(), u"sprite.xml");
    }

    std::unique_ptr<Sprite2D> FromXml(const std::string& xml) {
        auto node = Parse(xml);
        return std::make_unique<Sprite2D>(*node, Keeper());
    }

    GameTools::SpriteDescription Describe(const std::string& xml) {
        auto node = Parse(xml);
        GameTools::SpriteDescription description;
        Sprite2D::ReadDescription(*node, Keeper(), description);
        return description;
    }

    // The texture coordinates of the control's quad at its local corners (0, 0), (1, 0),
    // (0, 1) and (1, 1).
    static std::array<Vector2, 4> CornerUVs(const Sprite2D& sprite) {
        std::array<Vector2, 4> corners{};
        CorvaneEngine::VertexBuffer& vertices = *sprite.GetControl()->GetModel()->GetUnclippedVertexBuffer();
        const CorvaneEngine::ColoredVertex* quad = vertices.ColoredVertices();
        for (int i = 0; i < 4; ++i) {
            corners[(quad[i].x > 0.5f ? 1 : 0) + (quad[i].y > 0.5f ? 2 : 0)] = Vector2{quad[i].u, quad[i].v};
        }
        return corners;
    }

    GameTools::SpriteManager* sprites_ = nullptr;
    std::unique_ptr<GameTools::DataKeeper> keeper_;
};

}  // namespace SpriteTest
