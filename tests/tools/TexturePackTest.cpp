/*
 * Loads texture packs from disk and checks how their frames fit the pages of the material beside
 * them. The fixture writes a pack and, on request, a material of the same base name into the
 * temporary folder, and the pack constructor then finds both through a path with backslashes.
 * Frames that do not fit are repaired and logged, so the tests read the log as well as the frames.
 * A pack without textures is the case expected to throw.
 */
#include "tools/TexturePack.h"

#include <gtest/gtest.h>

#include "authoring/MaterialWriter.h"
#include "authoring/TexturePackWriter.h"
#include "engine/core/Error.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "tests/engine/graphics/ModelTestSupport.h"

namespace GameTools {
namespace {

using Authoring::TexturePackWriter;
using GraphicsTest::GraphicsTestEnvironment;

TexturePackFrame OnPage(uint32_t page) {
    TexturePackFrame frame;
    frame.page = page;
    return frame;
}

class TexturePackTest : public GraphicsTest::ModelTestBase {
protected:
    // A pack "hero" with layers "walk" (pages 0, 1, 5 and none) and "idle", in the version
    // given, beside a material of two numbered frames unless told otherwise.
    void WritePack(uint32_t version, bool withMaterial = true) {
        TexturePackLayer walk;
        walk.frameRate = 8;
        // Against a material of two pages, 0 and 1 are valid, 5 is out of range and has to become
        // kNoPage, and kNoPage itself has to come through unchanged.
        for (uint32_t page : {0u, 1u, 5u, TexturePackFrame::kNoPage}) walk.frames.push_back(OnPage(page));
        TexturePackFrame masked = OnPage(0);
        masked.maskWidth = 40;
        masked.maskHeight = 40;
        masked.mask = {0xFF};  // far too short for 40 × 40
        walk.frames.push_back(masked);
        TexturePackLayer idle;
        idle.frames.push_back(OnPage(1));
        TexturePackWriter::WriteTo(folder_.Path() / "packs" / "hero.gtp", {{"walk", walk}, {"idle", idle}}, version);
        if (!withMaterial) return;
        CorvaneEngine::ShaderDescriptor pages;
        // Two frames make two pages, so the valid page numbers are 0 and 1.
        pages.AddFrameSequenceStage("hero00", 2, 0.0f, false, true);
        Authoring::MaterialWriter::WriteTo(folder_.Path() / "packs" / "hero.srf", pages);
    }
};

TEST_F(TexturePackTest, FramesOnPagesTheMaterialLacksShowNoPage) {
    for (uint32_t version : {101u, 102u, 103u}) {
        SCOPED_TRACE(version);
        WritePack(version);
        TexturePack pack("packs\\hero.gtp", true);
        EXPECT_EQ(pack.GetName(), "packs\\hero.gtp");
        ASSERT_EQ(pack.GetShader()->stages.size(), 1u);
        EXPECT_EQ(TexturePack::PageCountOf(*pack.GetShader()), 2u);
        const TexturePackLayer& walk = pack.GetLayer("walk");
        // Version 101 brings no frame rate back from the file, so the 8 set in WritePack reads as
        // 0 there and survives from 102 on.
        EXPECT_EQ(walk.frameRate, version == 101 ? 0.0f : 8.0f);
        ASSERT_EQ(walk.frames.size(), 5u);
        EXPECT_EQ(walk.frames[1].page, 1u);
        EXPECT_EQ(walk.frames[2].page, TexturePackFrame::kNoPage);
        EXPECT_EQ(walk.frames[3].page, TexturePackFrame::kNoPage);
        EXPECT_TRUE(GraphicsTestEnvironment::Logged(
            u"\nTexture pack 'packs\\hero.gtp': frame 2 of layer 'walk' shows page 5 of 2; it shows no page!"));
        // The short mask is reported; its missing bits read as transparent.
        EXPECT_EQ(GraphicsTestEnvironment::Logged(
                      u"\nTexture pack 'packs\\hero.gtp': frame 4 of layer 'walk' has a mask shorter than its size!"),
                  version >= 102);
        // Version 101 gives no mask message, so the mask bits are checked only for the versions
        // that report it.
        if (version >= 102) {
            // The one mask byte answers for (7, 0), while (39, 39) lies past its end.
            EXPECT_TRUE(walk.frames[4].IsOpaqueAt(7, 0));
            EXPECT_FALSE(walk.frames[4].IsOpaqueAt(39, 39));
        }
    }
    // Without a material the pack has no pages at all.
    std::filesystem::remove(folder_.Path() / "packs" / "hero.srf");
    TexturePack bare("packs\\hero.gtp", true);
    // Page 1 was valid beside the material. With a page count of zero even that page is out of
    // range.
    EXPECT_EQ(bare.GetLayer("idle").frames[0].page, TexturePackFrame::kNoPage);
}

TEST_F(TexturePackTest, AMissingLayerIsLoggedAndAnswersWithOneFrameOrTheFirstLayer) {
    WritePack(103);
    TexturePack pack("packs\\hero.gtp", false);
    EXPECT_EQ(pack.GetLayerSize("walk"), 5u);
    // A layer that does not exist counts as one frame, not zero.
    EXPECT_EQ(pack.GetLayerSize("run"), 1u);
    EXPECT_TRUE(GraphicsTestEnvironment::Logged(u"\nTexture pack 'packs\\hero.gtp' is not contain 'run' layer!"));
    // Comparing addresses shows that the substitute is the pack's own layer and not a copy.
    // WritePack lists "walk" first, so the order that counts is the one by name, not the one of
    // writing.
    EXPECT_EQ(&pack.GetLayer("jump"), &pack.GetLayer("idle"));  // "idle" comes first by name
}

TEST_F(TexturePackTest, TheDefaultPackShowsTheWholeFirstPageAndABrokenPackIsAnError) {
    TexturePack fallback(*shaders_->GetFallbackShader());
    EXPECT_EQ(fallback.GetName(), "default");
    EXPECT_NE(fallback.GetShader(), shaders_->GetFallbackShader());
    const TexturePackLayer& layer = fallback.GetLayer("default");
    ASSERT_EQ(layer.frames.size(), 1u);
    EXPECT_EQ(layer.frames[0].page, 0u);
    EXPECT_EQ(layer.frames[0].u2, 1.0f);
    EXPECT_TRUE(layer.frames[0].mask.empty());

    folder_.Write("packs/empty.gtp", TexturePackWriter::Build({}));
    // Counted before the load, so a shader left in the list by the failed constructor would show
    // as a larger number.
    const size_t listed = shaders_->GetUpdateList().size();
    try {
        TexturePack broken("packs\\empty.gtp", true);
        // Reached only when the constructor does not throw; without it a missing error would go
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const CorvaneEngine::Error& error) {
        EXPECT_EQ(error.GetMessage(), u"TexturePack ('packs\\empty.gtp'): No textures in pack");
    }
    EXPECT_EQ(shaders_->GetUpdateList().size(), listed);  // its shader went with it
}

}  // namespace
}  // namespace GameTools
