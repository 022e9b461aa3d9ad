/*
 * Checks a single model from loading to drawing: file formats and fallbacks, animation, clipping,
 * flags and the render states it sets. Models come either from files that the test writes and
 * loads back, or from the model manager as empty buffers that FillQuad fills. Most tests then call
 * Update, which poses, clips and culls the model, and afterwards look at its vertices or call
 * Render and read the calls kept by the recording device. Update has to come before Render,
 * because it decides what is visible and which vertices are drawn.
 */
#include "engine/graphics/Model.h"

#include "authoring/MaterialWriter.h"
#include "authoring/ModelWriter.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Skeleton.h"
#include "tests/engine/graphics/FrameClock.h"
#include "tests/engine/graphics/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace GraphicsTest;
using Authoring::ModelWriter;
using CorvaneEngine::Model;
using CorvaneEngine::ModelFileData;
using CorvaneEngine::ModelManager;
using CorvaneEngine::PlainVertex;
using CorvaneEngine::Vector3;

class ModelTest : public ModelTestBase {
protected:
    // Writes the model file under models\ and loads it (the caller owns the model).
    std::unique_ptr<Model> Load(const std::string& name, const ModelFileData& data, uint32_t extraFlags = 0) {
        // The file must exist before LoadModel runs. A material meant for the model has to be
        // written even earlier, since it is looked up during the same load.
        ModelWriter::WriteTo(folder_.Path() / "models" / name, data);
        return std::unique_ptr<Model>(models_->LoadModel("models\\" + name, extraFlags, false));
    }
    // The model placed 10 units in front of the default camera.
    static void PlaceInView(Model& model) {
        // The authored quads lie at z = 0, level with the camera, so without this move and the
        // visible flag an update would leave their vertices alone.
        model.worldMatrix = CorvaneEngine::MakeTranslationMatrix(Vector3{0, 0, -10});
        model.SetFlags(Model::kVisible);
    }
    // Reads the source vertices, before any clipping, in the layout without colours. It suits the
    // models loaded from files here, but not the fallback box, whose vertices are coloured.
    static const PlainVertex& VertexOf(const Model& model, uint32_t i) {
        return model.GetUnclippedVertexBuffer()->PlainVertices()[i];
    }
};

TEST_F(ModelTest, StaticStripsAndListsCountTheirTriangles) {
    auto strip = Load("strip.mdl", ModelWriter::Quad(0, 0, 1, 1, 0, false));
    EXPECT_TRUE(strip->IsStrip());
    EXPECT_EQ(strip->GetPrimitiveCount(), 2u);
    EXPECT_EQ(strip->GetFlags() & Model::kDynamicVertices, 0u);
    // The writer numbers its corners differently from FillQuad: vertex 1 is the one at y = 1 here,
    // while FillQuad puts it at y = 0.
    EXPECT_FLOAT_EQ(VertexOf(*strip, 1).y, 1.0f);
    EXPECT_FLOAT_EQ(VertexOf(*strip, 3).u, 1.0f);

    auto list = Load("list.mdl", ModelWriter::Quad(0, 0, 1, 1, 0, true));
    EXPECT_FALSE(list->IsStrip());
    EXPECT_EQ(list->GetPrimitiveCount(), 2u);

    ModelFileData two = ModelWriter::Quad(0, 0, 1, 1, 0, false);
    // A strip of n indices holds n - 2 triangles, so two indices are the largest count that still
    // gives none.
    two.indices = {0, 1};
    EXPECT_EQ(Load("two.mdl", two)->GetPrimitiveCount(), 0u);

    ModelFileData wide = ModelWriter::Quad(0, 0, 1, 1, 0, true);
    // Every index is 1, so the 32-bit format cannot come from a large vertex number; it goes with
    // the count of 65536. That count does not divide by 3: 21845 triangles, with one index left
    // over.
    wide.indices.assign(65536, 1);
    auto big = Load("wide.mdl", wide);
    EXPECT_TRUE(big->GetIndexBuffer()->Is32Bit());
    EXPECT_EQ(big->GetPrimitiveCount(), 65536u / 3);
}

TEST_F(ModelTest, TheMaterialBesideTheModelFileIsUsedWhenThereIsOne) {
    CorvaneEngine::ShaderDescriptor material;
    material.alphaBlend = true;
    material.AddTextureStage("card.png", false, true);
    Authoring::MaterialWriter::WriteTo(folder_.Path() / "models" / "card.srf", material);
    auto card = Load("card.mdl", ModelWriter::Quad(0, 0, 1, 1, 0, false));
    ASSERT_EQ(card->GetMaterial()->stages.size(), 1u);
    // The material names its texture relative to its own folder, and loading puts the model's
    // folder in front.
    EXPECT_EQ(card->GetMaterial()->stages[0].fileName, "models\\card.png");
    EXPECT_TRUE(card->GetMaterial()->alphaBlend);
    // Without one: the default material, filtered, unblended, no stages.
    auto plain = Load("plain.mdl", ModelWriter::Quad(0, 0, 1, 1, 0, false));
    EXPECT_TRUE(plain->GetMaterial()->stages.empty());
    EXPECT_FALSE(plain->GetMaterial()->alphaBlend);
    // Applying a description gives the model a listed shader of its own, sharing the textures
    // of the shader filed for the same stages.
    const CorvaneEngine::ShaderDescriptor& cardMaterial = *card->GetMaterial();
    cardMaterial.Apply(*plain);
    ASSERT_EQ(plain->GetMaterial()->stages.size(), 1u);
    EXPECT_NE(plain->GetMaterial(), card->GetMaterial());
    // The shaders differ but the textures are the same objects, so a second model with the same
    // stages does not load the pictures again.
    EXPECT_EQ(plain->GetMaterial()->GetStageStates()[0].textures, card->GetMaterial()->GetStageStates()[0].textures);
    EXPECT_EQ(shaders_->GetUpdateList().size(), 2u);
}

TEST_F(ModelTest, AModelFileThatCannotBeReadGivesTheBox) {
    ModelFileData bad = ModelWriter::Quad(0, 0, 1, 1, 0, true);
    bad.indices[2] = 9;  // beyond the four vertices
    auto box = Load("bad.mdl", bad, 0x20);
    EXPECT_TRUE(PictureTest::Logged(CorvaneEngine::MessageManager::kError,
                                    PictureTest::AsError(u"Incorrect 'models\\bad.mdl' file format")));
    // The extra flags given to the load survive the fallback, so the caller's wishes also hold for
    // the box.
    EXPECT_EQ(box->GetFlags(), Model::kBoxFlags | 0x20u);
    EXPECT_EQ(box->GetPrimitiveCount(), 12u);
    EXPECT_EQ(box->bounds.localMin.x, -1.0f);
    EXPECT_EQ(box->bounds.localMax.z, 1.0f);
    // Every face's normal points away from the box's centre.
    const CorvaneEngine::VertexBuffer& vertices = *box->GetVertexBuffer();
    for (uint32_t i = 0; i < 24; ++i) {
        const CorvaneEngine::ColoredVertex& v = const_cast<CorvaneEngine::VertexBuffer&>(vertices).ColoredVertices()[i];
        // The dot product of position and normal is positive when the normal points outward:
        // corner (1, 1, 1) with normal (1, 0, 0) gives 1, and a flipped normal would give -1. The
        // 24 vertices are four for each of six faces, which lets every face have its own normals.
        EXPECT_GT(v.x * v.nx + v.y * v.ny + v.z * v.nz, 0.0f) << i;
    }
    auto missing = std::unique_ptr<Model>(models_->LoadModel("models\\none.mdl", 0, false));
    EXPECT_EQ(missing->GetPrimitiveCount(), 12u);
}

// Vertex 2 starts at x = 1 and moves 2 units per frame, so time 0.5 gives 1 + 2 * 0.5 = 2 and time
// 0.6 gives 2.2. To tell a skipped write from a repeated one, the test plants values that no frame
// could produce, 99 and 77, and looks whether they are still there.
TEST_F(ModelTest, AMorphModelWritesItsVerticesOnlyWhenFramesOrBlendChange) {
    FrameClock clock;
    auto morph = Load("morph.mdl", ModelWriter::MorphQuad(0, 0, 1, 1, 3, 2.0f, 0.0f, 1.0f));
    PlaceInView(*morph);
    EXPECT_EQ(VertexOf(*morph, 2).x, 0.0f);  // nothing until the first update
    morph->Update(true);
    EXPECT_FLOAT_EQ(VertexOf(*morph, 2).x, 1.0f);

    // Halfway to frame 1: every record blends; the bounds follow.
    CorvaneEngine::AnimationControl& animation = morph->GetAnimationControl();
    animation.time = 0.5f;
    morph->Update(true);
    EXPECT_FLOAT_EQ(VertexOf(*morph, 2).x, 2.0f);
    EXPECT_FLOAT_EQ(morph->bounds.localMin.x, 1.0f);

    // A blend less than 0.0001 away leaves the vertices as they are.
    const_cast<PlainVertex&>(VertexOf(*morph, 2)).x = 99.0f;
    // The step is 0.00005, under the limit. A rewrite would have put about 2.0001 in place of the
    // 99.
    animation.time = 0.50005f;
    morph->Update(true);
    EXPECT_EQ(VertexOf(*morph, 2).x, 99.0f);
    animation.time = 0.6f;
    morph->Update(true);
    EXPECT_FLOAT_EQ(VertexOf(*morph, 2).x, 2.2f);

    // Out of view: neither view depth nor vertices change; back with the same frames, no rewrite.
    const float depth = morph->viewDepth;
    EXPECT_FLOAT_EQ(depth, 10.0f);
    morph->worldMatrix = CorvaneEngine::MakeTranslationMatrix(Vector3{0, 0, 50});
    const_cast<PlainVertex&>(VertexOf(*morph, 2)).x = 77.0f;
    morph->Update(true);
    EXPECT_EQ(morph->GetVisiblePrimitiveCount(), 0u);
    EXPECT_EQ(morph->viewDepth, depth);
    morph->worldMatrix = CorvaneEngine::MakeTranslationMatrix(Vector3{0, 0, -10});
    // The time is still 0.6, the blend last written, so the planted 77 stays even though the model
    // was out of view in between.
    morph->Update(true);
    EXPECT_EQ(VertexOf(*morph, 2).x, 77.0f);
}

// The same one-bone model is written in both versions. The bone's pivot at y = 1 counts only from
// version 202 on, so every expected height differs by 1 between the two.
TEST_F(ModelTest, ASkinnedModelFollowsItsBones) {
    for (uint32_t version : {201u, 202u}) {
        ModelFileData skinned;
        skinned.version = version;
        skinned.flags = ModelFileData::kSkinned | ModelFileData::kTriangleList;
        skinned.frameCount = 2;
        skinned.bones.resize(1);
        skinned.bones[0].name = "arm";
        skinned.bones[0].pivot = {0, 1, 0};  // stored from version 202 on
        skinned.bones[0].bounds.localMin = {-1, -1, -1};
        skinned.bones[0].bounds.localMax = {1, 1, 1};
        // Frame 0 rests; frame 1 moves by (4, 0, 0). Rotation identity, scale 1.
        skinned.boneFrames = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 4, 0, 0, 0, 0, 0, 1, 1, 1, 1};
        skinned.vertexCount = 3;
        skinned.indices = {0, 1, 2};
        skinned.textureCoordinates = {0, 0, 1, 0, 0, 1};
        skinned.skinnedVertices.resize(3);
        for (uint32_t i = 0; i < 3; ++i) {
            skinned.skinnedVertices[i].influenceCount = 1;
            // Each vertex hangs on bone 0 with full weight, at the offset (i, 0, 0) from it.
            skinned.skinnedVertices[i].influences[0] = {0, 1.0f, {0, 0, 1}, {static_cast<float>(i), 0, 0}};
        }
        skinned.bounds.push_back({{0, 0, 0}, {1, 1, 0}});
        auto model = Load("skinned" + std::to_string(version) + ".mdl", skinned);
        const float pivotY = version == 201 ? 0.0f : 1.0f;
        // Posed at frame 0 on load: the skeleton's bounds are the bone's box moved by the pivot.
        EXPECT_FLOAT_EQ(model->bounds.localMax.y, 1.0f + pivotY) << version;
        PlaceInView(*model);
        model->GetAnimationControl().time = 0.5f;
        model->Update(true);
        // Vertex 1 lies 1 from the bone, and halfway between the frames the bone has moved 4 * 0.5
        // = 2, which makes 3.
        EXPECT_FLOAT_EQ(VertexOf(*model, 1).x, 3.0f) << version;
        EXPECT_FLOAT_EQ(VertexOf(*model, 1).y, pivotY) << version;
        EXPECT_FLOAT_EQ(VertexOf(*model, 2).u, 0.0f);
        EXPECT_FLOAT_EQ(VertexOf(*model, 2).v, 1.0f);
    }
}

// Two passes and a single cull direction exclude each other, as do the two lists. The flag set
// last wins and clears its rivals, so callers need not clear them first.
TEST_F(ModelTest, FlagExclusionsAndTextureScales) {
    std::unique_ptr<Model> model(models_->NewBoxModel({0, 0, 0}, {1, 1, 1}, Model::kTwoPasses));
    EXPECT_EQ(model->GetFlags() & (Model::kTwoPasses | Model::kCullClockwise), Model::kTwoPasses);
    model->SetFlags(Model::kCullClockwise);
    EXPECT_EQ(model->GetFlags() & (Model::kTwoPasses | Model::kCullClockwise | Model::kCullCounterClockwise),
              Model::kCullClockwise);
    model->SetFlags(Model::kSecondList);
    EXPECT_EQ(model->GetFlags() & (Model::kFirstList | Model::kSecondList), Model::kSecondList);
    model->SetFlags(Model::kFirstList);
    EXPECT_EQ(model->GetFlags() & (Model::kFirstList | Model::kSecondList), Model::kFirstList);

    const float u = model->GetVertexBuffer()->PlainVertices()[1].u;
    model->ScaleTextureCoords(2, 1);
    model->ScaleTextureCoords(2, 1);
    // Scales multiply up: 2 * 2 = 4, both in the stored factor and in the vertices. Doubling a
    // float is exact, which is why the vertex can be compared without a tolerance.
    EXPECT_EQ(model->GetTextureScaleU(), 4.0f);
    EXPECT_EQ(model->GetTextureScaleV(), 1.0f);
    EXPECT_EQ(model->GetVertexBuffer()->PlainVertices()[1].u, u * 4);
}

TEST_F(ModelTest, ACopyOfAClippedModelTakesItsCutGeometryWithoutTheRegion) {
    Model* quad = models_->CreateModel(Model::kColoured | Model::kVisible, 4, 4, nullptr, nullptr, false, false);
    FillQuad(*quad, 0, 0, -10);
    quad->worldMatrix.m[0] = 1;
    // The box ends at x = 0.5 and the quad reaches from 0 to 1, so the cut halves it. In y and z
    // the box covers the quad completely. The region is a local object and the quad outlives this
    // function, so it must be detached before the end.
    CorvaneEngine::ClipRegion region(CorvaneEngine::Transform::FromBox({0, 0, -20}, {0.5f, 1, 0}));
    quad->SetClipRegion(&region);
    EXPECT_EQ(quad->GetVertexBuffer(), nullptr);  // nothing to draw until the next update
    quad->Update(false);
    ASSERT_NE(quad->GetVertexBuffer(), nullptr);
    // The cut goes into a buffer of its own and the source vertices stay whole, which is what
    // makes detaching possible without loading or filling again.
    EXPECT_NE(quad->GetVertexBuffer(), quad->GetUnclippedVertexBuffer());
    EXPECT_FLOAT_EQ(quad->GetVertexBuffer()->ColoredVertices()[1].x, 0.5f);

    std::unique_ptr<Model> copy(models_->NewModelCopy(*quad));
    EXPECT_EQ(copy->GetClipRegion(), nullptr);
    EXPECT_FLOAT_EQ(copy->GetVertexBuffer()->ColoredVertices()[1].x, 0.5f);
    // The copy has no region but keeps the cut shape as its own geometry: still two triangles, now
    // ending at x = 0.5.
    EXPECT_EQ(copy->GetPrimitiveCount(), 2u);
    EXPECT_NE(copy->GetMaterial(), quad->GetMaterial());

    // Detaching gives back the whole quad at once.
    quad->SetClipRegion(nullptr);
    EXPECT_FLOAT_EQ(quad->GetVertexBuffer()->ColoredVertices()[1].x, 1.0f);
    EXPECT_EQ(quad->GetAlpha(), 1.0f);
}

TEST_F(ModelTest, RenderFollowsTheFlags) {
    Model* quad = models_->CreateModel(Model::kVisible | Model::kTwoPasses | Model::kDepthTest | Model::kLit, 4, 4,
                                       nullptr, nullptr, false, false);
    FillQuad(*quad, 0, 0, -10);
    quad->Update(true);
    quad->Render();
    // Two passes: counter-clockwise faces culled first, then clockwise ones.
    EXPECT_EQ(device_->Count("DrawIndexedPrimitiveUP"), 2u);
    std::vector<uint32_t> cullModes;
    // Collects each cull mode in the order it was set. The whole list is compared, so a swapped
    // order or an additional change of mode fails as well.
    for (const RecordedCall& call : device_->Calls()) {
        if (call.method == "SetRenderState" && call.key == static_cast<uint32_t>(Platform::RenderState::CullMode)) {
            cullModes.push_back(call.value);
        }
    }
    EXPECT_EQ(cullModes, (std::vector<uint32_t>{static_cast<uint32_t>(Platform::CullMode::CounterClockwise),
                                                static_cast<uint32_t>(Platform::CullMode::Clockwise)}));
    EXPECT_EQ(device_->RenderStateValue(Platform::RenderState::Lighting), 1u);
    EXPECT_EQ(device_->RenderStateValue(Platform::RenderState::ZEnable), 1u);
}

TEST_F(ModelTest, ADrawCallbackDrawsInsteadOfTheBuffers) {
    Model* effect = models_->CreateModel(Model::kVisible, 0, 0, nullptr, nullptr, false, false);
    // The callback captures nothing, so the counter has to be static. It is reset by hand because
    // a static keeps its value when the test is repeated in one process.
    static int calls;
    calls = 0;
    effect->drawCallback = [](Model&, void* context) {
        ++calls;
        EXPECT_EQ(context, &calls);
    };
    effect->drawContext = &calls;
    effect->Update(true);
    effect->Render();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(device_->Count("DrawIndexedPrimitiveUP"), 0u);
    // Without the callback and without triangles nothing is drawn.
    effect->drawCallback = nullptr;
    effect->Render();
    EXPECT_EQ(calls, 1);
}

class TwoStageModelTest : public ModelTest {
protected:
    // SetUp copies this count into the device's capabilities, and it runs after the constructor;
    // set any later, the device would still offer 8 stages.
    TwoStageModelTest() { textureStages_ = 2; }
};

TEST_F(TwoStageModelTest, AMaterialWithMoreStagesThanTheDeviceIsNotDrawn) {
    CorvaneEngine::ShaderDescriptor four;
    for (int i = 0; i < 4; ++i) four.AddTextureStage("pictures\\layer" + std::to_string(i), false, true);
    Model* quad = models_->CreateModel(Model::kVisible, 4, 4, &four, nullptr, true, false);
    FillQuad(*quad, 0, 0, -10);
    quad->Update(true);
    // Without this check the missing draw could just as well come from culling, and the test would
    // pass for the wrong reason.
    ASSERT_GT(quad->GetVisiblePrimitiveCount(), 0u);
    quad->Render();
    EXPECT_EQ(device_->Count("DrawIndexedPrimitiveUP"), 0u);
}

TEST_F(ModelTest, AFixedViewDepthIsKeptWhateverTheCameraDoes) {
    Model* quad = models_->CreateModel(Model::kVisible | Model::kFixedViewDepth, 4, 4, nullptr, nullptr, false, false);
    FillQuad(*quad, 0, 0, -10);
    quad->viewDepth = 3.0f;
    // The quad is now 15 units from the camera, so a depth worked out from the view could not be
    // mistaken for the 3 set above.
    cameras_->GetDefaultCamera()->position = Vector3{0, 0, 5};
    cameras_->UpdateScreenSize();
    quad->Update(true);
    EXPECT_EQ(quad->viewDepth, 3.0f);
}

}  // namespace
