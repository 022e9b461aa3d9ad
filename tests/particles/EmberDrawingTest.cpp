// Particles drawn as quads through a device that records every call: batches in the
// library's vertex buffer, the walking order, what is skipped, colours and corners.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "particles/CEmberGraphicsException.h"
#include "particles/CEmberParticleRenderer.h"
#include "tests/particles/EmberSimulationSupport.h"

namespace {

using namespace EmberTest;

// An effect stepped once, so that its burst particles have their current values.
struct Burnt : Effect {
    explicit Burnt(const EmberDocument& document) : Effect(document) { Step(0.0f, 0.02f); }
    // Goes through the other constructor, so an effect made from a count is stepped once as well.
    explicit Burnt(int count) : Burnt(Burst(count)) {}
};

// The particles in list order, newest first, each marked by its x position.
void MarkByPosition(CEmberParticleLayer& layer) {
    // The newest particle gets 0, the next 1 and so on, so a position read back from a drawn quad
    // is the particle's place in the list.
    float x = 0.0f;
    for (CEmberParticle* p : Particles(layer)) p->position[0] = x++;
}

// The x of each drawn quad's centre, in drawing order (no pivot, no angle).
std::vector<float> DrawnCentres(const Effect& effect, int quads) {
    std::vector<float> centres;
    for (int quad = 0; quad < quads; ++quad) {
        // Vertices 0 and 2 of a quad are opposite corners, so their mean is the centre. Reading
        // starts at vertex 0, which fits only a draw that began at write position 0.
        centres.push_back((effect.Vertex(quad * 4).x + effect.Vertex(quad * 4 + 2).x) / 2.0f);
    }
    return centres;
}

TEST(EmberDrawing, SixHundredParticlesFillOneBatchAndStartTheNext) {
    Burnt effect(600);
    // Drops the calls recorded while the effect was built and stepped, so only those of Render are
    // counted.
    effect.device.calls.clear();
    EXPECT_EQ(effect.emitter->Render(), 600);
    const std::vector<DrawCall> data = effect.device.Calls("data");
    const std::vector<DrawCall> draws = effect.device.Calls("draw");
    ASSERT_EQ(data.size(), 2u);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(data[0].a, 0);
    // A batch holds 512 quads of four vertices with 28 bytes each, 57344 bytes; the other 600 -
    // 512 = 88 particles go into a second batch, which starts at offset 0 again.
    EXPECT_EQ(data[0].b, 512 * 4 * 28);
    EXPECT_EQ(data[0].c, 1);
    EXPECT_EQ(draws[0].a, 0);
    EXPECT_EQ(draws[0].b, 512);
    EXPECT_EQ(data[1].a, 0);
    EXPECT_EQ(data[1].b, 88 * 4 * 28);
    EXPECT_EQ(draws[1].b, 88);
    // The position counts vertices, not bytes or quads: 88 × 4 = 352.
    EXPECT_EQ(effect.Library().WritePosition(), 352);
}

TEST(EmberDrawing, DrawsAppendAfterTheWritePosition) {
    Burnt effect(3);
    // One position appears in three units: 100 vertices are byte offset 100 × 28 = 2800 and quad
    // 100 / 4 = 25, and three more quads move it to 100 + 12 = 112.
    effect.Library().WritePosition() = 100;
    effect.device.calls.clear();
    EXPECT_EQ(effect.emitter->Render(), 3);
    const std::vector<DrawCall> data = effect.device.Calls("data");
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].a, 2800);
    EXPECT_EQ(data[0].c, 0);  // no discard
    EXPECT_EQ(effect.device.Calls("draw")[0].a, 25);
    EXPECT_EQ(effect.Library().WritePosition(), 112);
}

TEST(EmberDrawing, SkipsFaintDeadAndEmptyParticles) {
    struct Case {
        const char* name;
        void (*change)(CEmberParticle&);
        int drawn;
    };
    // The opacity has to be above 0.01, so the limit itself is skipped, and so is NaN. The huge
    // width is finite, but times the frame's 64 pixels it exceeds the range of a float, so the
    // corners would be infinite.
    const Case cases[] = {
        {"opacity 0.01", [](CEmberParticle& p) { p.opacity = 0.01f; }, 0},
        {"opacity 0.0101", [](CEmberParticle& p) { p.opacity = 0.0101f; }, 1},
        {"NaN opacity", [](CEmberParticle& p) { p.opacity = std::numeric_limits<float>::quiet_NaN(); }, 0},
        {"dead", [](CEmberParticle& p) { p.alive = false; }, 0},
        {"no width", [](CEmberParticle& p) { p.width = 0.0f; }, 0},
        {"no height", [](CEmberParticle& p) { p.height = 0.0f; }, 0},
        {"infinite position", [](CEmberParticle& p) { p.position[0] = std::numeric_limits<float>::infinity(); }, 0},
        {"NaN angle", [](CEmberParticle& p) { p.angle = std::numeric_limits<float>::quiet_NaN(); }, 0},
        {"huge size", [](CEmberParticle& p) { p.width = 1e38f; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Burnt effect(1);
        c.change(*effect.Layer().first);
        // Here -1 sets no limit on the number, and false turns off the random choice.
        EXPECT_EQ(effect.emitter->RenderParticles(-1, false), c.drawn);
        // When nothing is left to draw, no draw call may be made, not even an empty one.
        EXPECT_EQ(effect.device.Calls("draw").size(), size_t(c.drawn));
    }
}

TEST(EmberDrawing, ColourFactorAlphaZeroStopsRenderOnly) {
    Burnt effect(2);
    effect.emitter->SetColorFactor(1, 1, 1, 0);
    // Render returns before drawing when the factor's alpha is 0; RenderParticles, called directly
    // below, does not look at it and still counts both particles.
    EXPECT_EQ(effect.emitter->Render(), 0);
    EXPECT_TRUE(effect.device.Calls("draw").empty());
    EXPECT_EQ(effect.emitter->RenderParticles(-1, false), 2);
}

TEST(EmberDrawing, WalkingOrderAndSubsets) {
    struct Case {
        const char* name;
        bool additive, newestFirst;
        int maxParticles;
        std::vector<float> drawn;  // list positions, 0 the newest
    };
    // The limit picks from the newest end whatever the walking direction is: with two of three
    // particles, places 0 and 1 are chosen, drawn as 1, 0 when walking from the oldest and as 0, 1
    // when walking from the newest.
    const Case cases[] = {
        {"additive draws oldest first even when newest first is set", true, true, -1, {2, 1, 0}},
        {"normal blending draws oldest first", false, false, -1, {2, 1, 0}},
        {"newest first", false, true, -1, {0, 1, 2}},
        {"one particle is the newest", true, false, 1, {0}},
        {"two particles are the two newest, oldest of them first", true, false, 2, {1, 0}},
        {"newest first with a limit", false, true, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmberDocument document = Burst(3);
        document.emitters[0].layers[0].additive = c.additive;
        document.emitters[0].layers[0].newestFirst = c.newestFirst;
        Burnt effect(document);
        // Marked after the step in the constructor, so the positions set here are the ones drawn.
        MarkByPosition(effect.Layer());
        const int drawn = effect.emitter->RenderParticles(c.maxParticles, false);
        ASSERT_EQ(drawn, int(c.drawn.size()));
        EXPECT_EQ(DrawnCentres(effect, drawn), c.drawn);
        // The recorded blend value tells the two modes apart: 1 for an additive layer, 5 for a
        // normal one.
        EXPECT_EQ(effect.device.Calls("blend")[0].b, c.additive ? 1 : 5);
    }
}

TEST(EmberDrawing, RandomSubsetDrawsAboutTheShareAsked) {
    Burnt effect(400);
    const int drawn = effect.emitter->RenderParticles(100, true);
    // A random choice does not hit 100 exactly. If each of the 400 were kept with a chance of 1/4,
    // the count would spread by about 9, so 40 to either side leaves ample room.
    EXPECT_GT(drawn, 60);
    EXPECT_LT(drawn, 140);
}

TEST(EmberDrawing, FlushFailureThrowsAndKeepsTheWritePosition) {
    // A refused copy and a refused draw end in the same exception, with the same text and the
    // device's own code.
    for (const bool failData : {true, false}) {
        SCOPED_TRACE(failData ? "data refused" : "draw refused");
        Burnt effect(2);
        effect.Library().WritePosition() = 40;
        (failData ? effect.device.buffer->result : effect.device.drawResult) = -7;
        try {
            effect.emitter->Render();
            FAIL() << "no exception";
        } catch (const EmberGraphics::CEmberGraphicsException& error) {
            EXPECT_STREQ(error.GetMessage(), "Can't copy data to particles vertex buffer");
            EXPECT_EQ(error.GetCode(), -7);
        }
        // Two drawn quads would have moved the position to 48; it may advance only once both the
        // copy and the draw have succeeded.
        EXPECT_EQ(effect.Library().WritePosition(), 40);
    }
}

TEST(EmberDrawing, ColourPackingsAndClamps) {
    struct Case {
        float color[4];
        uint32_t argb, abgr;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 0x80, 0.25 gives 63.75 and so
    // 0x40. Values outside 0 to 1 go to the nearer end, and NaN becomes 0.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 0.25f}, 0x40FF8000u, 0x400080FFu},
        {{2.0f, -1.0f, nan, 1e30f}, 0xFFFF0000u, 0xFF0000FFu},
        {{0.2f / 255.0f, 254.6f / 255.0f, 0.0f, 1.0f}, 0xFF00FF00u, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CEmberParticleRenderer::PackColor(c.color, false), c.argb);
        // The second form swaps red and blue and leaves alpha and green in place.
        EXPECT_EQ(CEmberParticleRenderer::PackColor(c.color, true), c.abgr);
    }

    // Through a draw: gradient colour × colour factor, alpha × opacity.
    for (const bool rgba : {false, true}) {
        EmberDocument document = Burst(1);
        document.emitters[0].layers[0].gradient.keys = {{0.0f, 1.0f, 0.5f, 0.0f, 1.0f}};
        Burnt effect(document);
        // Set after the effect is built and still obeyed, so the channel order has to be taken
        // from the device later than the loading of the file.
        effect.device.rgba = rgba;
        effect.emitter->SetColorFactor(1.0f, 1.0f, 1.0f, 0.5f);
        effect.Layer().first->opacity = 0.5f;
        effect.emitter->Render();
        // The alpha is 1 × 0.5 from the factor × 0.5 from the opacity = 0.25, so the colours match
        // the first case of the table above.
        EXPECT_EQ(effect.Vertex(0).color, rgba ? 0x400080FFu : 0x40FF8000u);
    }
}

TEST(EmberDrawing, QuadCornersFollowAngleSizePivotScaleOffsetAndTransform) {
    EmberDocument document = Burst(1);
    // Set in the document before the effect is built, since the live layer is made from it.
    document.emitters[0].layers[0].pivot[0] = 1.0f;
    Burnt effect(document);
    CEmberParticle& p = *effect.Layer().first;
    p.position[0] = 10.0f, p.position[1] = 20.0f;
    p.width = 0.5f, p.height = 0.25f;  // W = 32, H = 16 on the untextured 64 × 64 frame
    effect.emitter->SetScale(2.0f);
    // The offset is added after scaling: the particle lands at (10 × 2 + 1, 20 × 2 + 2) = (21,
    // 42). W and H are half extents, 64 and 32 at this scale, so the quad runs from x 21 - 128 =
    // -107 to 21 and from y 10 to 74.
    effect.emitter->SetOffset(1.0f, 2.0f, 0.0f);
    effect.emitter->Render();
    // Pivot x 1 puts the particle at the middle of the quad's right edge.
    const float expected[4][2] = {{-107, 10}, {21, 10}, {21, 74}, {-107, 74}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int corner = 0; corner < 4; ++corner) {
        const ScreenVertex vertex = effect.Vertex(corner);
        EXPECT_FLOAT_EQ(vertex.x, expected[corner][0]) << corner;
        EXPECT_FLOAT_EQ(vertex.y, expected[corner][1]) << corner;
        EXPECT_FLOAT_EQ(vertex.rhw, 1.0f);
        EXPECT_EQ(vertex.u, uv[corner][0]);
        EXPECT_EQ(vertex.v, uv[corner][1]);
    }

    // A quarter turn, and a transform that moves everything by (100, 0, 0).
    p.angle = 1.5707964f;
    // Three rows of four, the last number of each row being the shift, so the particle at (10, 20)
    // moves to (110, 20).
    const float transform[12] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0};
    effect.emitter->SetTransform(transform);
    effect.emitter->SetScale(1.0f);
    effect.emitter->SetOffset(0.0f, 0.0f, 0.0f);
    // Without this the second draw would be appended at vertex 4, and the checks below would read
    // the first quad again.
    effect.Library().WritePosition() = 0;
    effect.emitter->Render();
    // After the quarter turn the height lies along x, 110 ± 16, and the width along y, from 20 -
    // 64 = -44 to 20.
    const float turned[4][2] = {{126, -44}, {126, 20}, {94, 20}, {94, -44}};
    for (int corner = 0; corner < 4; ++corner) {
        // A tolerance is needed because the float angle is only close to a quarter turn, which
        // leaves its cosine slightly off zero.
        EXPECT_NEAR(effect.Vertex(corner).x, turned[corner][0], 1e-4) << corner;
        EXPECT_NEAR(effect.Vertex(corner).y, turned[corner][1], 1e-4) << corner;
    }
}

TEST(EmberDrawing, FollowEmitterBlendsBirthAndCurrentEmitterPositions) {
    for (const float follow : {0.0f, 0.5f, 1.0f}) {
        EmberDocument document = Burst(1);
        document.emitters[0].layers[0].followEmitter = follow;
        Burnt effect(document);
        // The particle was born with the emitter at x 0; now the emitter moves to 40. The quad's
        // centre must follow by the layer's share: 0, 20 or 40.
        effect.emitter->Prepare(0.02f, 0.02f, 40.0f, 0.0f, 0.0f, true);
        effect.emitter->Render();
        const ScreenVertex a = effect.Vertex(0), c = effect.Vertex(2);
        EXPECT_FLOAT_EQ((a.x + c.x) / 2.0f, 40.0f * follow) << follow;
    }
}

// Live emitters of one file drawn together.
class EmitterList : public IEmberEmitterList {
public:
    int GetCount() override { return int(emitters.size()); }
    // The index is not checked, so it must be below GetCount; the list does not own the emitters
    // it hands out.
    IEmberParticleEmitter* Get(int index) override { return emitters[size_t(index)]; }
    std::vector<IEmberParticleEmitter*> emitters;
};

TEST(EmberDrawing, RenderEmittersChainsOneLayerIndexAcrossEmitters) {
    EmberDocument document = Burst(2);
    // The first emitter gets a second layer while the one added below keeps one, so the layer
    // counts differ within one list.
    document.emitters[0].layers.push_back(document.emitters[0].layers[0]);
    EmberEmitter single = Burst(3).emitters[0];
    single.name = "single";
    document.emitters.push_back(single);
    Effect effect(document);
    // Declared after the effect, so these emitters are destroyed before the file that created
    // them.
    std::unique_ptr<CEmberParticleEmitter> second(static_cast<CEmberParticleEmitter*>(effect.file->CreateEmitter("e")));
    std::unique_ptr<CEmberParticleEmitter> third(
        static_cast<CEmberParticleEmitter*>(effect.file->CreateEmitter("single")));
    for (CEmberParticleEmitter* emitter : {effect.emitter.get(), second.get(), third.get()}) {
        emitter->Prepare(0.0f, 0.02f, 0.0f, 0.0f, 0.0f, true);
    }
    EmitterList list;
    // The second entry is the file's own record and not a live emitter; it tests that such an
    // entry is passed over.
    list.emitters = {effect.emitter.get(), effect.file->GetEmitter(0), second.get(), third.get()};

    effect.file->RenderEmitters(&list);
    // Layer 0 of all three live emitters in one batch, layer 1 of the two that have it;
    // the record in the list adds nothing.
    const std::vector<DrawCall> draws = effect.device.Calls("draw");
    ASSERT_EQ(draws.size(), 2u);
    // Layer 0 gives 2 + 2 + 3 = 7 quads, layer 1 gives 2 + 2 = 4.
    EXPECT_EQ(draws[0].b, 7);
    EXPECT_EQ(draws[1].b, 4);
    for (CEmberParticleEmitter* emitter : {effect.emitter.get(), second.get(), third.get()}) {
        // To fill one batch the emitters' particle lists are linked together for a while;
        // afterwards each list must end and begin at its own particles again, or a later walk
        // would run into another emitter's.
        EXPECT_EQ(emitter->GetLayer(0)->last->next, nullptr);
        EXPECT_EQ(emitter->GetLayer(0)->first->previous, nullptr);
    }
    EXPECT_EQ(effect.Layer().particleCount, 2);

    // A device failure in the middle leaves every list as it was.
    effect.device.drawResult = -1;
    // The links have to be undone on the way out of the exception too, which the walk below proves
    // by finding just as many particles as the layer counts.
    EXPECT_THROW(effect.file->RenderEmitters(&list), EmberGraphics::CEmberGraphicsException);
    for (CEmberParticleEmitter* emitter : {effect.emitter.get(), second.get(), third.get()}) {
        const CEmberParticleLayer& layer = *emitter->GetLayer(0);
        EXPECT_EQ(layer.last->next, nullptr);
        EXPECT_EQ(int(Particles(layer).size()), layer.particleCount);
    }
    EXPECT_EQ(effect.Layer().particleCount, 2);

    // One emitter is simply its Render.
    effect.device.drawResult = 0;
    // Clears the failed and earlier draws so that the single call below can be counted.
    effect.device.calls.clear();
    list.emitters = {third.get()};
    effect.file->RenderEmitters(&list);
    EXPECT_EQ(effect.device.Calls("draw").size(), 1u);
}

TEST(EmberDrawing, AttachedEmittersDrawBeforeTheirLayer) {
    EmberDocument document = Burst(1);
    EmberEmitter sub = Burst(2).emitters[0];
    sub.name.clear();
    document.emitters[0].layers[0].subEmitters.push_back(sub);
    // The attached emitter stays additive while its parent layer does not, so the recorded blend
    // values show which of them was drawn.
    document.emitters[0].layers[0].additive = false;
    Burnt effect(document);
    // A second step brings in the attached emitter's burst: one particle of the layer and two
    // attached make the three expected.
    effect.Step(0.02f, 0.02f);
    ASSERT_EQ(effect.emitter->GetNumParticles(), 3);
    effect.device.calls.clear();
    EXPECT_EQ(effect.emitter->Render(), 3);
    const std::vector<DrawCall> blends = effect.device.Calls("blend");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].b, 1);  // the attached emitter's additive layer first
    EXPECT_EQ(blends[1].b, 5);
    // Asked for one particle, the layer gives the attached emitter its share 1 × 2 / 3 = 0.
    effect.device.calls.clear();
    EXPECT_EQ(effect.emitter->RenderParticles(1, false), 1);
    // A single blend call means that the attached emitter, left with no share, did not even set up
    // its drawing.
    EXPECT_EQ(effect.device.Calls("blend").size(), 1u);
}

}  // namespace
