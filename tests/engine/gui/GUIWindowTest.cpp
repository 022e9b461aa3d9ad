/*
 * Exercises GUI windows: hit testing and hover, inherited visibility, transparency, model
 * placement, depth, texture coordinates and clip regions. The tests build small window trees
 * through gui_, change one window, and usually run Step with a pointer position or UpdateModel
 * before reading the state back. Step's result says whether the window took part in input at all,
 * which is separate from whether the pointer hit it. Fields such as visible and enabled are set
 * directly, so the matching Update call has to follow to carry the change through.
 */
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/gui/GUITestSupport.h"

#include <cmath>

namespace {

using CorvaneEngine::GUIWindow;
using CorvaneEngine::Model;
using GUITest::Vector2;

class GUIWindowTest : public GUITest::GUIFixture {
protected:
    // A window with a unit quad under the root.
    GUIWindow* Quad(Vector2 position, Vector2 size, GUIWindow* parent) {
        return gui_->CreateImageWindow(position, size, nullptr, &plain_, parent);
    }

    // A fixture member, so the address Quad passes on stays valid for the whole test body.
    CorvaneEngine::ShaderDescriptor plain_;
};

TEST_F(GUIWindowTest, HitTestIsStrictOnEveryBorder) {
    GUIWindow* window = Quad({10, 10}, {20, 20}, gui_->GetRootWindow());
    struct Case {
        Vector2 pointer;
        bool inside;
    };
    // The window spans 10 to 30 on both axes. Points exactly on 10 or 30 miss, while 10.5 and 29.9
    // hit.
    const Case cases[] = {
        {{10, 15}, false}, {{30, 15}, false}, {{10.5f, 15}, true}, {{20, 10}, false}, {{20, 29.9f}, true},
    };
    for (const Case& c : cases) {
        // True for the misses too: a visible, enabled window is processed wherever the pointer is.
        EXPECT_TRUE(Step(*window, c.pointer));
        EXPECT_EQ(window->hover, c.inside) << c.pointer.x << ", " << c.pointer.y;
        EXPECT_EQ(window->IsPointInside(c.pointer), c.inside);
    }
}

TEST_F(GUIWindowTest, HiddenParentHidesTheSubtreeAndShowingItClearsHover) {
    GUIWindow* parent = gui_->CreateWindow(gui_->GetRootWindow());
    GUIWindow* child = Quad({0, 0}, {50, 50}, parent);
    GUIWindow* grandchild = Quad({0, 0}, {50, 50}, child);
    Step(*grandchild, {10, 10});
    ASSERT_TRUE(grandchild->hover);

    parent->visible = false;
    parent->UpdateVisible();
    EXPECT_FALSE(child->IsEffectivelyVisible());
    EXPECT_FALSE(grandchild->IsEffectivelyVisible());
    // The flag on the model must go as well, since effective visibility alone would not keep the
    // quad from being drawn.
    EXPECT_EQ(grandchild->GetModel()->GetFlags() & Model::kVisible, 0u);
    EXPECT_FALSE(Step(*grandchild, {10, 10}));

    // Hover is forced on and locked by hand while hidden, so the check below proves that showing
    // the parent clears it in spite of the lock.
    grandchild->hoverLock = true;
    grandchild->hover = true;
    parent->visible = true;
    parent->UpdateVisible();
    EXPECT_TRUE(grandchild->IsEffectivelyVisible());
    EXPECT_FALSE(grandchild->hover);
}

TEST_F(GUIWindowTest, HoverLockKeepsHoverUntilTheWindowIsHiddenOrDisabled) {
    GUIWindow* window = Quad({0, 0}, {50, 50}, gui_->GetRootWindow());
    Step(*window, {10, 10});
    window->hoverLock = true;
    // The pointer is now outside the 50 by 50 quad. The lock holds hover, but IsHit still reports
    // the real position.
    Step(*window, {100, 100});
    EXPECT_TRUE(window->hover);
    EXPECT_FALSE(window->IsHit());

    window->enabled = false;
    window->UpdateEnabled();
    // The pointer is back inside, yet a disabled window is not processed and the lock no longer
    // protects its hover.
    EXPECT_FALSE(Step(*window, {10, 10}));
    EXPECT_FALSE(window->hover);
}

TEST_F(GUIWindowTest, TinyMovesAreIgnored) {
    GUIWindow* window = Quad({5, 5}, {10, 10}, nullptr);
    // Both axes move by less than 0.0001, so the old position is kept exactly. The next call moves
    // y alone by 0.0002, and one axis past the limit is enough.
    window->SetPosition({5.00005f, 5.00009f});
    EXPECT_EQ(window->GetPosition().x, 5.0f);
    EXPECT_EQ(window->GetPosition().y, 5.0f);
    window->SetPosition({5.0f, 5.0002f});
    EXPECT_EQ(window->GetPosition().y, 5.0002f);
}

TEST_F(GUIWindowTest, NearlyTransparentWindowTakesNoInputAndIsHidden) {
    GUIWindow* window = Quad({0, 0}, {50, 50}, gui_->GetRootWindow());
    window->SetAlpha(0.00005f);
    EXPECT_FALSE(Step(*window, {10, 10}));
    EXPECT_FALSE(window->hover);
    // Input is refused, but the model update still succeeds: it writes the alpha and clears the
    // visible flag.
    EXPECT_TRUE(window->UpdateModel());
    EXPECT_EQ(window->GetModel()->GetFlags() & Model::kVisible, 0u);
    EXPECT_FLOAT_EQ(window->GetModel()->alpha, 0.00005f);

    // Alpha changes of at most 0.0001 leave the vertices alone.
    window->SetAlpha(0.00014f);
    // 0.00014 is only 0.00009 away from the 0.00005 the model holds, so the model keeps its old
    // value. The step to 0.5 is large enough to be written and makes the model visible again.
    window->UpdateModel();
    EXPECT_FLOAT_EQ(window->GetModel()->alpha, 0.00005f);
    window->SetAlpha(0.5f);
    window->UpdateModel();
    EXPECT_FLOAT_EQ(window->GetModel()->alpha, 0.5f);
    EXPECT_NE(window->GetModel()->GetFlags() & Model::kVisible, 0u);
}

TEST_F(GUIWindowTest, PlacesItsModelByAbsolutePositionAndSize) {
    GUIWindow* parent = gui_->CreateWindow(gui_->GetRootWindow());
    parent->SetPosition({100, 50});
    GUIWindow* window = Quad({10, 20}, {30, 40}, parent);
    ASSERT_TRUE(window->UpdateModel());
    // Scale sits in m[0] and m[5], translation in m[3] and m[7]. The parent's 100, 50 plus the
    // window's 10, 20 give 110, 70, and the right edge is 110 + 30 = 140.
    const CorvaneEngine::Matrix4& world = window->GetModel()->worldMatrix;
    EXPECT_FLOAT_EQ(world.m[0], 30);
    EXPECT_FLOAT_EQ(world.m[5], 40);
    EXPECT_FLOAT_EQ(world.m[3], 110);
    EXPECT_FLOAT_EQ(world.m[7], 70);
    EXPECT_FLOAT_EQ(window->GetModel()->bounds.worldMax.x, 140);
}

TEST_F(GUIWindowTest, ReparentingToTheSameParentMovesToTheEnd) {
    GUIWindow* parent = gui_->CreateWindow(nullptr);
    GUIWindow* a = gui_->CreateWindow(parent);
    GUIWindow* b = gui_->CreateWindow(parent);
    // The list goes from a, b to b, a: the window is taken out before it is appended, so it never
    // appears twice.
    a->SetParent(parent);
    EXPECT_EQ(parent->GetChildren(), (std::vector<GUIWindow*>{b, a}));
}

TEST_F(GUIWindowTest, DepthFollowsTheParentAndTheLayer) {
    EXPECT_FLOAT_EQ(gui_->GetRootWindow()->GetDepth(), -175.0f);
    struct Case {
        GUIWindow* layer;
        float depth;
        int32_t number;
    };
    // Each layer step brings the depth 0.01 lower than the parent's. From the root's -175, layer
    // 22500 gives -175 - 225 = -400, and layer -7500 gives -175 + 75 = -100.
    const Case cases[] = {{gui_->GetFrontLayerWindow(), -400.0f, 22500},
                          {gui_->GetMiddleLayerWindow(), -250.0f, 7500},
                          {gui_->GetBackLayerWindow(), -100.0f, -7500}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.layer->GetDepth(), c.depth);
        EXPECT_EQ(c.layer->GetLayer(), c.number);
    }

    GUIWindow* window = Quad({0, 0}, {1, 1}, gui_->GetBackLayerWindow());
    window->SetLayer(3);
    // The back layer's -100 less 3 * 0.01. The model's viewDepth has to follow at once, without an
    // UpdateModel call.
    EXPECT_FLOAT_EQ(window->GetDepth(), -100.03f);
    EXPECT_FLOAT_EQ(window->GetModel()->viewDepth, -100.03f);
    EXPECT_EQ(window->GetTotalLayer(), 3 - 7500 + 1);
    window->SetParent(nullptr);
    // With no parent the depth falls back to -175 and the window's own layer no longer shifts it,
    // though the number 3 is kept for a later parent.
    EXPECT_FLOAT_EQ(window->GetDepth(), -175.0f);
    EXPECT_EQ(window->GetLayer(), 3);
}

TEST_F(GUIWindowTest, ColourAlphaIsClampedForTheWindowOnly) {
    GUIWindow* window = Quad({0, 0}, {1, 1}, nullptr);
    window->SetColor({0.2f, 0.4f, 0.6f, 1.5f});
    // 1.5 is cut to 1. ChangeAlpha then returns the new value: 1 - 0.25 = 0.75, and 0.75 - 2 is
    // held at 0.
    EXPECT_EQ(window->GetAlpha(), 1.0f);
    EXPECT_EQ(window->ChangeAlpha(-0.25f), 0.75f);
    EXPECT_EQ(window->ChangeAlpha(-2.0f), 0.0f);
}

TEST_F(GUIWindowTest, UVEditsMoveThePairsRoundTheQuad) {
    GUIWindow* window = Quad({0, 0}, {1, 1}, nullptr);
    // Reads the vertex buffer afresh on each call, so every comparison sees the edit just made.
    auto pairs = [&] {
        std::vector<std::pair<float, float>> uv;
        auto* quad = window->GetModel()->GetVertexBuffer()->ColoredVertices();
        for (int i = 0; i < 4; ++i) uv.emplace_back(quad[i].u, quad[i].v);
        return uv;
    };
    using UV = std::vector<std::pair<float, float>>;
    // Vertices 0 and 1 hold u = 1, vertices 2 and 3 hold u = 0. A horizontal flip therefore swaps
    // 0 with 2 and 1 with 3, and a vertical flip swaps 0 with 1 and 2 with 3. Each flip is
    // repeated to undo it before the next edit.
    const UV start{{1, 0}, {1, 1}, {0, 0}, {0, 1}};
    ASSERT_EQ(pairs(), start);
    window->FlipHorizontal();
    EXPECT_EQ(pairs(), (UV{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    window->FlipHorizontal();
    window->FlipVertical();
    EXPECT_EQ(pairs(), (UV{{1, 1}, {1, 0}, {0, 1}, {0, 0}}));
    window->FlipVertical();
    window->RotateUV(false);  // 2 <- 3, 3 <- 1, 1 <- 0, 0 <- 2
    EXPECT_EQ(pairs(), (UV{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // Turning the other way is the exact inverse and restores the starting pairs.
    window->RotateUV(true);
    EXPECT_EQ(pairs(), start);
}

// A window scaled to nothing by its own matrix has no inverse: it is never hit, and no
// undefined number reaches the comparison.
TEST_F(GUIWindowTest, SingularOwnMatrixIsNeverHit) {
    GUIWindow* window = Quad({0, 0}, {1, 1}, nullptr);
    window->usesOwnMatrix = true;
    // Zero scale on x and y flattens the quad to a point at the origin, which the first pointer
    // below touches exactly.
    window->ownMatrix.m[0] = 0.0f;
    window->ownMatrix.m[5] = 0.0f;
    for (Vector2 pointer : {Vector2{0, 0}, Vector2{0.5f, 0.5f}, Vector2{-3, 2}}) {
        EXPECT_TRUE(Step(*window, pointer));
        EXPECT_FALSE(window->IsHit());
        EXPECT_FALSE(window->IsPointInside(pointer));
    }
    // A rotated and moved window is hit through its inverse.
    window->ownMatrix = CorvaneEngine::MultiplyMatrix4(CorvaneEngine::MakeTranslationMatrix({100, 100, 0}),
                                                       CorvaneEngine::MakeRotationMatrix({0, 0, 1}, 1.5707964f));
    Step(*window, {99.5f, 100.5f});
    EXPECT_TRUE(window->IsHit());
    Step(*window, {100.5f, 100.5f});
    EXPECT_FALSE(window->IsHit());
}

// A window taken out of a clipped subtree leaves the region there; a region of its own stays.
TEST_F(GUIWindowTest, ReparentingDropsOnlyAnInheritedClipRegion) {
    CorvaneEngine::GUIScrollArea* area = gui_->CreateScrollArea({0, 0}, {100, 100}, nullptr, nullptr);
    GUIWindow* content = Quad({0, 0}, {50, 50}, area);
    GUIWindow* inner = Quad({0, 0}, {10, 10}, content);
    // The area is stepped before its region is asked for; by then the region has reached both
    // levels below it.
    Step(*area, {5, 5});
    CorvaneEngine::ClipRegion* region = area->GetOwnedClipRegion();
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(inner->GetClipRegion(), region);

    GUIWindow* plain = gui_->CreateWindow(nullptr);
    // Moving content must clear the region from its whole subtree, models included, not just from
    // the window that moved.
    content->SetParent(plain);
    EXPECT_EQ(content->GetClipRegion(), nullptr);
    EXPECT_EQ(inner->GetClipRegion(), nullptr);
    EXPECT_EQ(inner->GetModel()->GetClipRegion(), nullptr);

    content->SetParent(area);
    EXPECT_EQ(inner->GetClipRegion(), region);
    // The area owns this region, so moving under an unclipped parent takes it from neither the
    // area nor its contents.
    area->SetParent(plain);
    EXPECT_EQ(area->GetClipRegion(), region);
    EXPECT_EQ(inner->GetClipRegion(), region);
}

// Deleting the area, or making its region anew, leaves no window or model holding the old
// region, wherever the holder went in the meantime.
TEST_F(GUIWindowTest, NobodyKeepsAClipRegionThatIsDeleted) {
    CorvaneEngine::GUIScrollArea* area = gui_->CreateScrollArea({0, 0}, {100, 100}, nullptr, nullptr);
    GUIWindow* content = Quad({0, 0}, {50, 50}, area);
    // A plain window in between, so the region has to pass through it to reach the leaf.
    GUIWindow* middle = gui_->CreateWindow(content);
    GUIWindow* leaf = Quad({0, 0}, {10, 10}, middle);
    area->contentWindow = content;
    Step(*area, {5, 5});
    ASSERT_NE(area->GetOwnedClipRegion(), nullptr);

    // The new region may take the old one's address, so the holders are checked against the
    // one region alive: whoever is clipped is clipped by it.
    area->FitContentWindow();
    const CorvaneEngine::ClipRegion* current = area->GetOwnedClipRegion();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(leaf->GetClipRegion(), current);
    EXPECT_EQ(leaf->GetModel()->GetClipRegion(), current);
    // Looks through every model the manager knows, so a stale pointer is found even on a model
    // outside this tree.
    for (Model* model : CorvaneEngine::ModelManager::Instance()->GetModels()) {
        if (model->GetClipRegion() != nullptr) {
            EXPECT_EQ(model->GetClipRegion(), current);
        }
    }

    // The middle window goes: its child is orphaned and lets go of the area's region.
    ASSERT_TRUE(gui_->GetWindows().Remove(middle));
    // It was taken off the manager's list first, so that list is not left with a pointer to a
    // deleted window.
    delete middle;
    EXPECT_EQ(leaf->GetParent(), nullptr);
    EXPECT_EQ(leaf->GetClipRegion(), nullptr);
    EXPECT_FLOAT_EQ(leaf->GetDepth(), -175.0f);

    ASSERT_TRUE(gui_->GetScrollAreas().Remove(area));
    delete area;
    // Content outlives its deleted parent, so it must have dropped the region, and its model too.
    EXPECT_EQ(content->GetClipRegion(), nullptr);
    EXPECT_EQ(content->GetModel()->GetClipRegion(), nullptr);
    RunFrame();  // the models draw without the region
}

}  // namespace
