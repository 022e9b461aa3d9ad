/*
 * Follows sprites from a group into the model that draws them. A group makes and registers a model
 * with room for all its slots; the manager's Update writes the live sprites into its buffers and
 * sets the index count, bounds and centre, and BuildRenderLists then takes the visible primitive
 * count from that. Groups need the model manager, so it must exist before them and outlive them.
 */
#include "engine/graphics/SpriteGroup.h"

#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/ModelTestSupport.h"

namespace {

using namespace GraphicsTest;
using CorvaneEngine::ColoredVertex;
using CorvaneEngine::Model;
using CorvaneEngine::ModelManager;
using CorvaneEngine::SpriteGroup;
using CorvaneEngine::SpriteGroupManager;
using CorvaneEngine::Vector3;

class SpriteGroupTest : public ModelTestBase {
protected:
    void SetUp() override {
        ModelTestBase::SetUp();
        models_ = ModelManager::Instance(new ModelManager);
        groups_ = SpriteGroupManager::Instance(new SpriteGroupManager);
    }
    // The reverse of SetUp: groups go first, while the manager their models are registered with is
    // still there.
    void TearDown() override {
        SpriteGroupManager::Reset();
        ModelManager::Reset();
        ModelTestBase::TearDown();
    }

    ModelManager* models_ = nullptr;
    SpriteGroupManager* groups_ = nullptr;
};

TEST_F(SpriteGroupTest, TheModelHoldsTwoTrianglesPerSlotAndDrawsOnlyTheLiveSprites) {
    auto* group = new SpriteGroup(3, CorvaneEngine::ShaderDescriptor(), false);
    groups_->Add(group);
    Model* model = group->GetModel();
    EXPECT_TRUE(models_->GetModels().Contains(model));
    EXPECT_EQ(model->GetFlags() & SpriteGroup::kModelFlags, SpriteGroup::kModelFlags);
    const CorvaneEngine::IndexBuffer& indices = *model->GetUnclippedIndexBuffer();
    // The second slot's quad: the pattern 0, 1, 2, 2, 1, 3 moved up by the 4 vertices of the first
    // slot.
    const uint32_t second[] = {4, 5, 6, 6, 5, 7};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(indices.GetIndex(6 + i), second[i]);
    const ColoredVertex* vertices = model->GetUnclippedVertexBuffer()->ColoredVertices();
    // Vertices 5 and 6 are corners 1 and 2 of that quad, the two on the edge its triangles share.
    EXPECT_EQ(vertices[5].u, 0.0f);
    EXPECT_EQ(vertices[5].v, 1.0f);
    EXPECT_EQ(vertices[6].u, 1.0f);
    EXPECT_EQ(vertices[6].v, 0.0f);

    group->AddSprite(Vector3{0, 0, -10}, 1, 1, 1, 1, 1);
    group->AddSprite(Vector3{2, 0, -10}, 1, 1, 1, 1, 1);
    groups_->Update();
    // Two live sprites of 6 indices each, though the buffer has room for three. The 12 indices
    // give the 4 triangles expected below.
    EXPECT_EQ(indices.GetCount(), 12u);
    EXPECT_FLOAT_EQ(group->centre.x, 1.0f);
    // Each sprite reaches 1 to either side of its position: from 0 - 1 to 2 + 1.
    EXPECT_FLOAT_EQ(model->bounds.worldMin.x, -1.0f);
    EXPECT_FLOAT_EQ(model->bounds.worldMax.x, 3.0f);
    models_->BuildRenderLists();
    EXPECT_EQ(model->GetVisiblePrimitiveCount(), 4u);

    // Hidden, the group is left as it was.
    group->FreeSprite(0);
    // One sprite is already freed, but while the model is hidden Update must not rewrite it, so
    // the count stays 12.
    model->ClearFlags(Model::kVisible);
    groups_->Update();
    EXPECT_EQ(indices.GetCount(), 12u);
    model->SetFlags(Model::kVisible);
    group->FreeSprite(1);
    groups_->Update();
    EXPECT_EQ(indices.GetCount(), 0u);
    // With no sprite left to average, the centre returns to zero.
    EXPECT_EQ(group->centre.x, 0.0f);
}

TEST_F(SpriteGroupTest, ACopyHasItsOwnRegisteredModelAndDeletingTakesItOut) {
    SpriteGroup source(2, CorvaneEngine::ShaderDescriptor(), false);
    source.AddSprite(Vector3{1, 2, 3}, 1, 1, 1, 1, 1);
    source.colour.a = 0.5f;
    // Taken after the source has registered its model, so it already includes that one.
    const size_t before = models_->GetModels().Size();
    {
        SpriteGroup copy(source);
        EXPECT_NE(copy.GetModel(), source.GetModel());
        EXPECT_EQ(models_->GetModels().Size(), before + 1);
        EXPECT_EQ(copy.camera, source.camera);
        EXPECT_EQ(copy.colour.a, 0.5f);
        EXPECT_FALSE(copy.GetSprite(0).free);
        // The copy takes over which slots are in use: slot 0 holds the copied sprite, so the next
        // one goes to slot 1.
        EXPECT_EQ(copy.AddSprite(Vector3{}, 1, 1, 1, 1, 1), 1u);
    }
    EXPECT_EQ(models_->GetModels().Size(), before);
}

}  // namespace
