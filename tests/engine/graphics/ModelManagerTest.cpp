/*
 * Checks how the model manager sorts models into its two render lists, counts them and draws them.
 * The tests make quads with a sort key set by hand, call BuildRenderLists, and then read the lists
 * and statistics, or call Render and count what the recording device was asked to draw. A quad
 * lands in the second list unless it carries kFirstList. The two lists run in opposite directions
 * over the same key, so most cases put matching quads in both.
 */
#include "engine/graphics/ModelManager.h"

#include "engine/graphics/Model.h"
#include "tests/engine/graphics/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Model;
using CorvaneEngine::ModelManager;

class ModelManagerTest : public ModelTestBase {
protected:
    // A visible quad 10 units in front of the camera whose sort key is viewDepth + offset.
    Model* Quad(float viewDepth, float offset = 0.0f, uint32_t flags = 0) {
        // kFixedViewDepth keeps the depth set below; otherwise an update would replace it with the
        // distance from the camera and the keys would no longer be the test's own.
        Model* model = models_->CreateModel(Model::kVisible | Model::kFixedViewDepth | flags, 4, 4, nullptr, nullptr,
                                            false, false);
        FillQuad(*model, 0, 0, -10);
        model->viewDepth = viewDepth;
        model->depthOffset = offset;
        return model;
    }
    std::vector<Model*> Second() const { return models_->GetSecondRenderList(); }
    std::vector<Model*> First() const { return models_->GetFirstRenderList(); }
    size_t Draws() const { return device_->Count("DrawIndexedPrimitiveUP"); }
};

TEST_F(ModelManagerTest, TheSecondListDrawsFarthestFirstAndTheFirstListNearestFirst) {
    Model* near = Quad(5.0f);
    Model* far = Quad(5.1f);
    Model* frontNear = Quad(5.0f, 0, Model::kFirstList);
    Model* frontFar = Quad(5.1f, 0, Model::kFirstList);
    models_->BuildRenderLists();
    EXPECT_EQ(Second(), (std::vector<Model*>{far, near}));
    EXPECT_EQ(First(), (std::vector<Model*>{frontNear, frontFar}));
}

// The offset is added to the depth, so the raised quads sort at 5.0 - 0.01 = 4.99, just nearer
// than the plain ones at 5.0.
TEST_F(ModelManagerTest, ANegativeDepthOffsetDrawsOnTopInTheSecondListAndFirstInTheFirst) {
    Model* plain = Quad(5.0f);
    Model* raised = Quad(5.0f, -0.01f);
    Model* frontPlain = Quad(5.0f, 0, Model::kFirstList);
    Model* frontRaised = Quad(5.0f, -0.01f, Model::kFirstList);
    models_->BuildRenderLists();
    EXPECT_EQ(Second(), (std::vector<Model*>{plain, raised}));
    EXPECT_EQ(First(), (std::vector<Model*>{frontRaised, frontPlain}));
}

// Equal keys are ordered by creation, the first list's order being the second's reversed, and
// the order stays put when the registered list is reshuffled.
TEST_F(ModelManagerTest, EqualKeysAreOrderedByCreation) {
    std::vector<Model*> back;
    std::vector<Model*> front;
    for (int i = 0; i < 6; ++i) {
        back.push_back(Quad(5.0f));
        front.push_back(Quad(5.0f, 0, Model::kFirstList));
    }
    models_->BuildRenderLists();
    EXPECT_EQ(First(), front);
    EXPECT_EQ(Second(), std::vector<Model*>(back.rbegin(), back.rend()));
    // Taking a model out moves the last registered one into its place.
    ASSERT_TRUE(models_->GetModels().Remove(back[1]));
    delete back[1];
    back.erase(back.begin() + 1);
    models_->BuildRenderLists();
    EXPECT_EQ(First(), front);
    EXPECT_EQ(Second(), std::vector<Model*>(back.rbegin(), back.rend()));
}

TEST_F(ModelManagerTest, TheFirstRenderDrawsNothingAndTheSecondDrawsEverything) {
    Quad(5.0f);
    Quad(6.0f, 0, Model::kFirstList);
    models_->BuildRenderLists();
    models_->Render();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(device_->Count("BeginScene"), 1u);
    EXPECT_EQ(device_->Count("EndScene"), 1u);
    models_->BuildRenderLists();
    models_->Render();
    // The count runs from SetUp over both frames: one quad from each list, both drawn in the
    // second frame.
    EXPECT_EQ(Draws(), 2u);
}

TEST_F(ModelManagerTest, StatisticsCountVisibleAndDrawnModels) {
    Model* drawn = Quad(5.0f);
    Model* outside = Quad(5.0f);
    // Placed behind the camera: visible, but culled.
    outside->bounds.placement = CorvaneEngine::MakeTranslationMatrix({0, 0, 100});
    outside->bounds.Update(true);
    Model* hidden = Quad(5.0f);
    hidden->ClearFlags(Model::kVisible);
    models_->BuildRenderLists();
    const ModelManager::Statistics& statistics = models_->GetStatistics();
    // Each quad is a strip of two triangles. The drawn and the culled quad make 2 visible models
    // and 4 primitives in total, 2 of them drawn; the hidden one enters no count.
    EXPECT_EQ(statistics.visibleModels, 2u);
    EXPECT_EQ(statistics.totalPrimitives, 4u);
    EXPECT_EQ(statistics.drawnPrimitives, 2u);
    EXPECT_EQ(statistics.drawnModels, 1u);
    EXPECT_EQ(Second(), std::vector<Model*>{drawn});
}

TEST_F(ModelManagerTest, WhileTheDeviceIsLostNothingIsCountedOrDrawn) {
    Quad(5.0f);
    models_->BuildRenderLists();
    models_->Render();
    device_->SetCooperativeLevel(Platform::RenderResult::DeviceLost);
    // The render system learns of the loss only through this check, so it has to come before the
    // next build.
    renderSystem_->CheckDeviceState();
    ASSERT_FALSE(renderSystem_->IsDeviceReady());
    models_->BuildRenderLists();
    EXPECT_EQ(models_->GetStatistics().visibleModels, 0u);
    EXPECT_EQ(models_->GetStatistics().drawnPrimitives, 0u);
    EXPECT_EQ(Second().size(), 1u);  // kept from the last frame
    // Drops the scene calls of the first frame, so that the zeros below speak for the second
    // Render alone.
    device_->ForgetCalls();
    models_->Render();
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(device_->Count("BeginScene"), 0u);
}

// NaN compares false with every number, so a bare less-than gives no consistent order. The manager
// must give it a fixed place, which is ahead of 9.0 in the second list.
TEST_F(ModelManagerTest, NotANumberSortsAsTheFarthestKey) {
    Model* near = Quad(1.0f);
    Model* broken = Quad(std::nanf(""));
    Model* far = Quad(9.0f);
    models_->BuildRenderLists();
    EXPECT_EQ(Second(), (std::vector<Model*>{broken, far, near}));
}

}  // namespace
