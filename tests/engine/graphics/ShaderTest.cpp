/*
 * Checks shaders from descriptor to device: the manager turns a descriptor into a key, finds or
 * makes the texture set filed under it, and hands out a shader whose stages point to that set.
 * Time moves only when a test steps its FrameClock and calls Update, which advances the listed
 * shaders. SetRenderStates then binds the current frame's texture and writes the texture
 * transform, and the tests read both back from a recording device. Each shader a test creates goes
 * back through DeleteShader, which also releases its share of the textures.
 */
#include "engine/graphics/Shader.h"

#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/ShaderTextures.h"
#include "tests/engine/graphics/FrameClock.h"
#include "tests/engine/graphics/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Shader;
using CorvaneEngine::ShaderDescriptor;
using CorvaneEngine::ShaderManager;
using CorvaneEngine::Texture2D;

// Gives each test a fresh shader manager on the recording device, with shorthands for making
// shaders and reading back what reached the device.
class ShaderTest : public TextureTestBase {
protected:
    // The environment must run before the manager is made. The calls recorded so far are dropped
    // last, so that a test counting CreateTexture starts from zero.
    void SetUp() override {
        environment_.Start();
        device_ = environment_.device;
        shaders_ = ShaderManager::Instance(new ShaderManager);
        device_->ForgetCalls();
    }
    // Runs before the fixture's members are destroyed, so the manager goes while the device is
    // still there.
    void TearDown() override { ShaderManager::Reset(); }

    static ShaderDescriptor Single(const std::string& file, bool mipMap = false) {
        ShaderDescriptor descriptor;
        descriptor.AddTextureStage(file, mipMap, false);
        return descriptor;
    }
    // With loadNow false the texture set is made with empty slots, and a slot is filled when its
    // frame is first bound.
    Shader* Create(const ShaderDescriptor& descriptor, uint32_t mode = ShaderManager::kListed, bool loadNow = true) {
        return shaders_->CreateShader(ShaderManager::kNoLifetime, descriptor, mode, loadNow, false);
    }
    // Names of the textures the manager still holds, which shows whether deleting a shader let its
    // textures go.
    std::vector<std::string> TextureNames() const {
        std::vector<Texture2D*> list;
        shaders_->GetTextureManager()->GetTextureList(list);
        std::vector<std::string> names;
        for (Texture2D* texture : list) names.push_back(texture->GetName());
        return names;
    }
    // The matrix last set for stage 0. Elements 0, 8 and 9 are the ones used here: the U scale and
    // the U and V offsets.
    Platform::Matrix4 TextureTransform() const { return device_->TransformValue(Platform::TextureTransformOf(0)); }

    RecordingGraphicsDevice* device_ = nullptr;
    ShaderManager* shaders_ = nullptr;
};

TEST_F(ShaderTest, KeysJoinFrameCountsAndFileNames) {
    ShaderDescriptor descriptor;
    descriptor.AddTextureStage("a", true, false);
    descriptor.AddFrameSequenceStage("b0000", 8, 10.0f, false, true);
    // Each stage adds its frame count, a % and its file name, with nothing between stages: "1%a"
    // and "8%b0000" run together.
    EXPECT_EQ(ShaderManager::MakeShaderKey(descriptor), "1%a8%b0000");
    // Mip-map flag, kind, grid, speed and wrap are not part of the key.
    ShaderDescriptor grid;
    grid.AddTileGridStage(4, 2, "a", 1, 3.0f, false, true);
    EXPECT_EQ(ShaderManager::MakeShaderKey(grid), "1%a");
    EXPECT_EQ(ShaderManager::MakeShaderKey(ShaderDescriptor()), "");
}

TEST_F(ShaderTest, ShadersNamingTheSameFilesShareTexturesUntilTheLastGoes) {
    WritePicture(*Counting(8, 8, 24), "a.png");
    Shader* first = Create(Single("pictures\\a", false));
    // Differs from the first only in the mip-map flag, which the key leaves out, so it finds the
    // set already filed.
    Shader* second = Create(Single("pictures\\a", true));
    Texture2D* texture = first->GetFrameTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(second->GetStageStates()[0].textures, first->GetStageStates()[0].textures);
    EXPECT_EQ(second->GetFrameTexture(0), texture);
    // Uses are counted on two levels: both shaders hold the set, and the set holds the texture
    // once.
    EXPECT_EQ(first->GetStageStates()[0].textures->GetUseCount(), 2u);
    EXPECT_EQ(texture->GetUseCount(), 1u);

    shaders_->DeleteShader(first);
    EXPECT_EQ(second->GetFrameTexture(0), texture);
    second->SetRenderStates();
    EXPECT_NE(device_->BoundTexture(0), nullptr);
    shaders_->DeleteShader(second);
    // With the last shader gone its set and texture go too. The placeholder stays, as the fallback
    // shader still holds it.
    EXPECT_EQ(TextureNames(), std::vector<std::string>{"bad_texture"});
}

TEST_F(ShaderTest, ModesDecideFilingAndFrameUpdates) {
    FrameClock clock;
    ShaderDescriptor frames;
    frames.AddFrameSequenceStage("pictures\\f00", 4, 10.0f, false, false);
    // The same descriptor in all three modes, so any difference below comes from the mode alone.
    Shader* notListed = Create(frames, ShaderManager::kNotListed);
    Shader* listed = Create(frames, ShaderManager::kListed);
    Shader* own = Create(frames, ShaderManager::kPrivate);
    // Filed shaders share; a private one does not, and is not filed for later shaders.
    EXPECT_EQ(listed->GetStageStates()[0].textures, notListed->GetStageStates()[0].textures);
    EXPECT_NE(own->GetStageStates()[0].textures, listed->GetStageStates()[0].textures);
    // Only a listed shader is put on the update list; being filed for sharing is not enough.
    EXPECT_EQ(shaders_->GetUpdateList(), std::vector<Shader*>{listed});

    // 0.15 s at 10 frames a second is 1.5 frames, so the listed shader shows frame 1.
    clock.Step(150);
    shaders_->Update();
    EXPECT_EQ(listed->GetStageStates()[0].currentFrame, 1u);
    // Sharing a texture set does not share the animation: the current frame belongs to each
    // shader's own stage.
    EXPECT_EQ(notListed->GetStageStates()[0].currentFrame, 0u);
    EXPECT_EQ(own->GetStageStates()[0].currentFrame, 0u);

    shaders_->DeleteShader(own);
    shaders_->DeleteShader(listed);
    EXPECT_TRUE(shaders_->GetUpdateList().empty());
    // A shader without stages is neither filed nor listed, and is deleted all the same.
    Shader* plain = Create(ShaderDescriptor());
    EXPECT_TRUE(shaders_->GetUpdateList().empty());
    shaders_->DeleteShader(plain);
    // Null is accepted and does nothing.
    shaders_->DeleteShader(nullptr);
    shaders_->DeleteShader(notListed);
}

TEST_F(ShaderTest, AFourFrameStageAtSpeedTwoShowsEachFrameForHalfASecond) {
    FrameClock clock;
    ShaderDescriptor frames;
    frames.AddFrameSequenceStage("pictures\\walk00", 4, 2.0f, false, false);
    Shader* shader = Create(frames);
    std::vector<uint32_t> shown;
    for (int step = 0; step < 20; ++step) {  // 20 frames of 125 ms: 2.5 s
        // 0.125 s at speed 2 moves the animation by a quarter of a frame, a step that floats hold
        // exactly, so the changes fall on exact steps.
        clock.Step(125);
        shaders_->Update();
        shown.push_back(shader->GetStageStates()[0].currentFrame);
    }
    // Frame 0 shows three times at first because the first entry is taken after a step, at 0.25.
    // The fourth step reaches 1.0, and the sixteenth reaches 4.0 and wraps to frame 0.
    const std::vector<uint32_t> expected{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0, 1};
    EXPECT_EQ(shown, expected);
    // Each frame has its own file, the frame number written over the name's last digits.
    shader->SetRenderStates();
    EXPECT_EQ(shader->GetStageStates()[0].textures->GetSlot(1)->GetName(), "pictures\\walk01");
    shaders_->DeleteShader(shader);
}

TEST_F(ShaderTest, TileGridCellsAreChosenByTheTextureTransform) {
    ShaderDescriptor grid;
    grid.AddTileGridStage(4, 2, "pictures\\cells", 8, 0.0f, false, true);
    Shader* shader = Create(grid);
    CorvaneEngine::ShaderStageState& stage = shader->GetStageStates()[0];
    // Set by hand, without a clock: the stage's speed is 0, so the cell follows from this value
    // alone. With 4 columns, 5 is column 5 % 4 = 1 of row 5 / 4 = 1.
    stage.animation->time = 5.0f;  // frame 5: column 1 of the bottom row
    shader->UpdateAnimation();
    // All cells lie in one picture, so the texture frame stays 0 and only scale and offset choose
    // the cell.
    EXPECT_EQ(stage.currentFrame, 0u);
    // 0.999 / 4: slightly less than a cell, so that sampling keeps off the neighbouring cells.
    // Together with the offset of 1.0005 / 4 the cell runs from 1.0005 / 4 to 1.9995 / 4.
    EXPECT_EQ(stage.scaleU, 0.24975f);
    EXPECT_EQ(stage.scaleV, 0.4995f);
    EXPECT_EQ(stage.offsetU, static_cast<float>(1.0005 / 4));
    // V offsets count from the bottom row: the second of two rows has only the small inset, with
    // no whole row added.
    EXPECT_EQ(stage.offsetV, static_cast<float>(0.0005 / 2));

    // The placeholder of the missing picture is 64 × 64: half a texel is 1/128.
    shader->SetRenderStates();
    const Platform::Matrix4 transform = TextureTransform();
    EXPECT_FLOAT_EQ(transform[0], 0.24975f);
    // The half texel is added to U but taken from V, and it enters only the matrix, not the
    // stage's own offset.
    EXPECT_FLOAT_EQ(transform[8], stage.offsetU + 0.5f / 64);
    EXPECT_FLOAT_EQ(transform[9], stage.offsetV - 0.5f / 64);
    shaders_->DeleteShader(shader);
}

TEST_F(ShaderTest, AOneRowGridAnimatesThroughItsCellsOnOneTexture) {
    FrameClock clock;
    ShaderDescriptor strip;
    // Four cells at speed 8: each step of 0.125 s moves on by exactly one cell.
    strip.AddTileGridStage(4, 1, "pictures\\flame", 4, 8.0f, false, true);
    Shader* shader = Create(strip);
    std::vector<float> offsets;
    const Platform::DeviceTexture* bound = nullptr;
    for (int step = 0; step < 4; ++step) {
        clock.Step(125);  // one cell a step
        shaders_->Update();
        shader->SetRenderStates();
        // Kept from the first step and compared on each later one, as changing cells must not
        // change the texture.
        if (step == 0) bound = device_->BoundTexture(0);
        EXPECT_EQ(device_->BoundTexture(0), bound);
        offsets.push_back(shader->GetStageStates()[0].offsetU);
    }
    // Needed because the comparisons in the loop would also hold if nothing had ever been bound.
    ASSERT_NE(bound, nullptr);
    // The first update already moves to column 1, so the columns seen are 1, 2, 3 and, after the
    // wrap, 0.
    EXPECT_EQ(offsets, (std::vector<float>{static_cast<float>(1.0005 / 4), static_cast<float>(2.0005 / 4),
                                           static_cast<float>(3.0005 / 4), static_cast<float>(0.0005 / 4)}));
    shaders_->DeleteShader(shader);
}

TEST_F(ShaderTest, TheFallbackIsAYellowAndBlackCheckerboardSharedByName) {
    Shader* fallback = shaders_->GetFallbackShader();
    ASSERT_NE(fallback, nullptr);
    // A still picture has no frames to advance, so the fallback stays off the update list.
    EXPECT_TRUE(fallback->notListed);
    Texture2D* checkerboard = fallback->GetFrameTexture(0);
    ASSERT_NE(checkerboard, nullptr);
    EXPECT_EQ(checkerboard->GetName(), "bad_texture");
    EXPECT_EQ(checkerboard->GetWidth(), 64u);
    const CorvaneEngine::Image* picture = checkerboard->GetImage().GetColourImage();
    ASSERT_NE(picture, nullptr);
    const uint8_t* first = picture->Row(0);
    // Eight pixels to the right in the same row, which lies in a square of the other colour. The
    // step is in bytes, hence the factor.
    const uint8_t* second = picture->Row(0) + 8 * picture->GetBytesPerPixel();
    // The sum does not depend on the channel order: yellow is two full channels and an empty one.
    EXPECT_EQ(first[0] + first[1] + first[2], 255 * 2);  // yellow
    EXPECT_EQ(second[0] + second[1] + second[2], 0);     // black

    // A material naming "bad_texture" gets this picture.
    Shader* named = Create(Single("bad_texture"));
    // The same texture object, found by its name; no picture file of that name is written here.
    EXPECT_EQ(named->GetFrameTexture(0), checkerboard);
    shaders_->DeleteShader(named);
}

TEST_F(ShaderTest, ADeferredSetLoadsAFrameAtItsFirstBindAndKeepsIt) {
    WritePicture(*Counting(16, 8, 24), "late.png");
    Shader* shader = Create(Single("pictures\\late"), ShaderManager::kListed, false);
    CorvaneEngine::ShaderTextures& set = *shader->GetStageStates()[0].textures;
    // The set exists and is filed, but its slot stays empty until a bind asks for it.
    EXPECT_EQ(set.GetSlot(0), nullptr);
    EXPECT_EQ(device_->Count("CreateTexture"), 0u);
    shader->SetRenderStates();
    Texture2D* texture = set.GetSlot(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device_->Count("CreateTexture"), 1u);
    // The second bind finds the slot filled: it neither makes another device texture nor adds a
    // use.
    shader->SetRenderStates();
    EXPECT_EQ(set.GetSlot(0), texture);
    EXPECT_EQ(texture->GetUseCount(), 1u);
    EXPECT_EQ(device_->Count("CreateTexture"), 1u);
    shaders_->DeleteShader(shader);
}

TEST_F(ShaderTest, AFrameBeyondTheStageFramesIsAnEmptySlot) {
    ShaderDescriptor frames;
    frames.AddFrameSequenceStage("pictures\\page0", 2, 0.0f, false, false);
    Shader* shader = Create(frames, ShaderManager::kListed, false);
    // Asking past the end gives null, not the placeholder picture.
    EXPECT_EQ(shader->GetFrameTexture(5), nullptr);
    // Forced beyond the two frames of the set. The bind must then clear the stage and leave the
    // set at two slots.
    shader->GetStageStates()[0].currentFrame = 7;
    shader->SetRenderStates();
    EXPECT_EQ(device_->BoundTexture(0), nullptr);
    EXPECT_EQ(shader->GetStageStates()[0].textures->GetSlotCount(), 2u);
    shaders_->DeleteShader(shader);
}

TEST_F(ShaderTest, ATextureOfUnknownSizeGetsNoHalfTexelOffset) {
    // A deferred texture whose size may wait, bound while the device is lost.
    WritePicture(*Counting(16, 16, 24), "unsized.png");
    device_->SetCooperativeLevel(Platform::RenderResult::DeviceLost);
    // Setting the level only changes what the device reports; this call makes the render system
    // notice. Both come before the shader is made, so that its first bind finds the device lost.
    environment_.renderSystem->CheckDeviceState();
    ASSERT_FALSE(environment_.renderSystem->IsDeviceReady());
    ShaderDescriptor grid;
    grid.AddTileGridStage(2, 2, "pictures\\unsized", 4, 0.0f, false, true);
    Shader* shader = Create(grid, ShaderManager::kListed, false);
    shader->GetStageStates()[0].animation->time = 1.0f;
    shader->UpdateAnimation();
    shader->SetRenderStates();
    // The test rests on this: the slot is filled but its size is still unknown. Dividing half a
    // texel by a width of 0 would put an infinite offset into the matrix.
    ASSERT_EQ(shader->GetStageStates()[0].textures->GetSlot(0)->GetWidth(), 0u);
    const Platform::Matrix4 transform = TextureTransform();
    // The offsets arrive unchanged. With the picture's 16 pixels known, each would have been
    // shifted by 0.5 / 16.
    EXPECT_EQ(transform[8], shader->GetStageStates()[0].offsetU);
    EXPECT_EQ(transform[9], shader->GetStageStates()[0].offsetV);
    shaders_->DeleteShader(shader);
}

TEST_F(ShaderTest, StagesBeyondTheMaterialAreUnboundAndBlendingFollowsIt) {
    Shader* shader = Create(Single("pictures\\one"));
    shader->alphaBlend = true;
    shader->sourceBlend = 4;
    shader->destinationBlend = 5;
    shader->SetRenderStates();
    EXPECT_EQ(device_->RenderStateValue(Platform::RenderState::AlphaBlendEnable), 1u);
    EXPECT_NE(device_->BoundTexture(0), nullptr);
    // The material has one stage, so the next one must be cleared, or a texture left from an
    // earlier draw could still show.
    EXPECT_EQ(device_->BoundTexture(1), nullptr);
    // A copy has its own frame clock and is listed.
    Shader* copy = shaders_->CopyShader(*shader);
    // The texture set is shared, while the animation is a separate object, so the two can run at
    // different frames.
    EXPECT_EQ(copy->GetStageStates()[0].textures, shader->GetStageStates()[0].textures);
    EXPECT_NE(copy->GetStageStates()[0].animation.get(), shader->GetStageStates()[0].animation.get());
    // The original was created as listed, and the copy makes two.
    EXPECT_EQ(shaders_->GetUpdateList().size(), 2u);
    shaders_->DeleteShader(copy);
    shaders_->DeleteShader(shader);
}

TEST_F(ShaderTest, AnUnreadableMaterialFileGivesTheDefaultMaterial) {
    Shader* shader = shaders_->LoadShader("materials\\missing.srf", true, ShaderManager::kListed);
    // A failed load still gives a usable shader without stages, so the caller needs no null check
    // here and deletes it as usual.
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->stages.empty());
    EXPECT_TRUE(shader->filtered);
    EXPECT_FALSE(shader->alphaBlend);
    shaders_->DeleteShader(shader);
}

}  // namespace
