// The particle effect of a scene layer: starting and stopping with the layer, slices and
// pre-warming, manual loops, the failures of broken effect data, the engine stream it reads
// through, and frames of effects on moving and half-transparent layers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/EmberWriter.h"
#include "authoring/WriteFile.h"
#include "engine/core/FatalError.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIWindow.h"
#include "particles/CEmberParticleLibrary.h"
#include "particles/CEmberRandom.h"
#include "particles/Ember.h"
#include "particles/EmberDevice.h"
#include "particles/EmberFileIO.h"
#include "particles/IEmberParticleEmitter.h"
#include "scene/SceneEffectsFactoryBase.h"
#include "tests/particles/EmberPictures.h"
#include "tests/support/HalfSizeScreen.h"
#include "tests/support/SceneWorld.h"
#include "tools/Sprite2D.h"

namespace {

namespace fs = std::filesystem;
using namespace EmberTest;
using SceneTools::Ember;

const fs::path kGoldenFolder = fs::path(CORVANE_SOURCE_DIR) / "tests/particles/data";

std::u16string FatalText(const std::function<void()>& run) {
    try {
        run();
    } catch (const CorvaneEngine::FatalError& error) {
        return error.GetMessage();
    }
    return u"(no fatal error)";
}

// One dot picture and these emitters.
EmberDocument Effect(std::vector<EmberEmitter> emitters) {
    EmberDocument document;
    document.shapes.push_back(EmberShape{1, "dot", false, "", {{Dot(), 24, 24}}});
    document.emitters = std::move(emitters);
    return document;
}

// A grid burst whose particles live `life` curve units (1/50 s each).
EmberEmitter Burst(const std::string& name, float life) {
    EmberEmitter emitter = Grid(name, 3, 1, 60, 0);
    emitter.layers[0].curves[0] = Constant(life);
    return emitter;
}

// A stream of particles, `rate` a second, flying up for their whole life.
EmberEmitter Stream(const std::string& name, float rate) {
    EmberEmitter emitter;
    emitter.name = name;
    emitter.curves[13] = Constant(0.8f);  // angle spread
    EmberLayer layer;
    layer.shape = 1;
    layer.directionMode = 2;
    layer.curves[0] = Constant(100.0f);
    layer.curves[1] = Constant(rate);
    layer.curves[2] = Constant(1.0f);
    layer.curves[6] = Constant(200.0f);
    layer.curves[7] = Constant(0.5f);
    emitter.layers.push_back(layer);
    return emitter;
}

class EmberEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        EmberParticles::CEmberRandom::Instance().ResetForTesting(7);
        Ember::Register();
    }
    void TearDown() override { SceneTools::SceneEffectsFactoryBase::UnregisterEffectMaker("ember"); }

    void WriteEffect(const std::string& name, const EmberDocument& document) {
        WriteBytes(name, EmberWriter::Write(document));
    }
    void WriteBytes(const std::string& name, const std::string& bytes) {
        const fs::path path = world_.Install() / "data/scenes/common/particles" / name;
        fs::create_directories(path.parent_path());
        Authoring::WriteFile(path, bytes);
    }
    // A scene of the backdrop and the effect layer `spark` with these attributes.
    void MakeScene(const std::string& attributes) {
        MakeSceneOf(R"(<spark effect="ember" position="400 300" )" + attributes + "/>");
    }
    // A scene of a black backdrop and these layers.
    void MakeSceneOf(const std::string& layers) {
        scene_ = std::make_unique<SceneTest::TestScene>(
            world_, R"(<s><layers><backdrop shader="scene/white" position="0 0" size="800 600" color="0 0 0 1"/>)" +
                        layers + "</layers><maps/></s>");
    }
    std::unique_ptr<Ember> MakeEffect(const std::string& attributes) {
        MakeScene(attributes);
        SceneTools::SceneEffectsFactoryBase factory(&world_.Resources(), &scene_->variables);
        std::unique_ptr<SceneTools::SceneEffectBase> effect = factory.CreateEffect(scene_->Layer("spark"));
        return std::unique_ptr<Ember>(dynamic_cast<Ember*>(effect.release()));
    }
    // A game frame of `milliseconds` in which the scene and then the effect step.
    void Frame(Ember& effect, uint32_t milliseconds = 20, bool paused = false) {
        world_.Frame(milliseconds, [&] {
            scene_->Step();
            effect.Update(paused);
        });
    }
    // Frames that show the layer, then an update that starts the effect without stepping it.
    void ShowWithoutStepping(Ember& effect) {
        for (int frame = 0; frame < 2; ++frame) world_.Frame(20, [&] { scene_->Step(); });
        effect.Update(true);
    }
    CorvaneEngine::GUIWindow& Window() { return scene_->Window("spark"); }
    static size_t ModelCount() { return CorvaneEngine::ModelManager::Instance()->GetModels().Size(); }

    SceneTest::SceneWorld world_;
    std::unique_ptr<SceneTest::TestScene> scene_;
};

TEST_F(EmberEffectTest, FramesAreSimulatedInSlicesOfAtMostTwoHundredths) {
    struct Case {
        float frame;
        std::vector<float> slices;
    };
    const float fifty = 0.05f - 0.02f - 0.02f;  // the float left after two slices
    for (const Case& c : {Case{0.05f, {0.02f, 0.02f, fifty}}, Case{0.02f, {0.02f}}, Case{0.013f, {0.013f}},
                          Case{0.0f, {}}, Case{-1.0f, {}}}) {
        EXPECT_EQ(Ember::FrameSlices(c.frame), c.slices) << c.frame;
    }
    EXPECT_NEAR(fifty, 0.01f, 1e-6f);

    WriteEffect("stream.ember", Effect({Stream("stream", 50.0f)}));
    std::unique_ptr<Ember> effect = MakeEffect(R"(effect_file="stream.ember")");
    ASSERT_NE(effect, nullptr);
    Frame(*effect);
    Frame(*effect);  // the layer's window is shown from this frame on
    ASSERT_TRUE(effect->IsStarted());
    const float before = effect->GetTime();
    Frame(*effect, 50);
    float expected = before;
    for (const float slice : Ember::FrameSlices(CorvaneEngine::TimerManager::Instance()->GetFrameTime()))
        expected += slice;
    EXPECT_EQ(effect->GetTime(), expected);
    EXPECT_NEAR(effect->GetTime() - before, 0.05f, 1e-5f);
    EXPECT_GT(effect->GetEmitter()->GetNumParticles(), 0);

    // A paused scene keeps the effect shown but still.
    const float still = effect->GetTime();
    Frame(*effect, 50, true);
    EXPECT_TRUE(effect->IsStarted());
    EXPECT_EQ(effect->GetTime(), still);
}

// The first start of a layer runs from time 0 and marks the layer started; a start of a
// layer already started (a later showing, a reloaded scene, "hot_start") pre-warms in
// steps of 0.2 s up to the start time.
TEST_F(EmberEffectTest, LaterStartsPreWarmToTheStartTime) {
    WriteEffect("stream.ember", Effect({Stream("stream", 50.0f)}));
    const auto steps = [](int count) {
        float time = 0.0f;
        for (int step = 0; step < count; ++step) time += Ember::kPreWarmStep;
        return time;
    };
    const float fiveSteps = steps(5);

    struct Case {
        const char* attributes;
        const char* startedBefore;
        float timeAfterStart;
    };
    for (const Case& c :
         {Case{R"(start_time="1.0")", "", 0.0f}, Case{R"(start_time="1.0")", "1", fiveSteps},
          Case{R"(start_time="1.0" hot_start="1")", "", fiveSteps}, Case{R"(start_time="0")", "1", 0.0f},
          // A start time too far away for the steps stops at their limit.
          Case{R"(start_time="1e30")", "1", steps(Ember::kMostPreWarmSteps)}}) {
        SCOPED_TRACE(std::string(c.attributes) + " / " + c.startedBefore);
        MakeScene(std::string(R"(effect_file="stream.ember" )") + c.attributes);
        if (*c.startedBefore != '\0') scene_->variables.SetVariable("spark_already_started", c.startedBefore);
        Ember effect(scene_->Layer("spark"), &scene_->variables);
        EXPECT_EQ(effect.GetStartedVariableName(), "spark_already_started");
        ShowWithoutStepping(effect);
        ASSERT_TRUE(effect.IsStarted());
        EXPECT_EQ(effect.GetTime(), c.timeAfterStart);
        EXPECT_EQ(scene_->variables.GetVariable("spark_already_started"), "1");
        if (c.timeAfterStart > 0.0f) {
            EXPECT_GT(effect.GetEmitter()->GetNumParticles(), 0);
        }
    }
}

// Hiding, disabling, fading or switching off the effect frees the device, its model, the
// library, the file and the emitter; showing the layer again starts it anew, pre-warmed.
TEST_F(EmberEffectTest, AnUnshownLayerFreesEverythingAndRestartsPreWarmed) {
    WriteEffect("stream.ember", Effect({Stream("stream", 50.0f)}));
    const int librariesBefore = EmberParticles::CEmberParticleLibrary::GetLibraryCount();
    struct Case {
        const char* name;
        std::function<void(Ember&, CorvaneEngine::GUIWindow&, bool)> hide;
    };
    const Case cases[] = {
        {"hidden",
         [](Ember&, CorvaneEngine::GUIWindow& window, bool hide) {
             window.visible = !hide;
             window.UpdateVisible();
         }},
        {"disabled",
         [](Ember&, CorvaneEngine::GUIWindow& window, bool hide) {
             window.enabled = !hide;
             window.UpdateEnabled();
         }},
        {"faded", [](Ember&, CorvaneEngine::GUIWindow& window, bool hide) { window.SetAlpha(hide ? 0.0001f : 1.0f); }},
        {"switched off", [](Ember& effect, CorvaneEngine::GUIWindow&, bool hide) { effect.SetEnabled(!hide); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(R"(effect_file="stream.ember" start_time="0.4")");
        const size_t modelsBefore = ModelCount();
        Ember effect(scene_->Layer("spark"), &scene_->variables);
        for (int frame = 0; frame < 5; ++frame) Frame(effect);
        ASSERT_TRUE(effect.IsStarted());
        EXPECT_EQ(ModelCount(), modelsBefore + 1);
        EXPECT_EQ(EmberParticles::CEmberParticleLibrary::GetLibraryCount(), librariesBefore + 1);

        c.hide(effect, Window(), true);
        Frame(effect);
        Frame(effect);
        EXPECT_FALSE(effect.IsStarted());
        EXPECT_EQ(effect.GetEmitter(), nullptr);
        EXPECT_EQ(effect.GetTime(), 0.0f);
        EXPECT_EQ(ModelCount(), modelsBefore);
        EXPECT_EQ(EmberParticles::CEmberParticleLibrary::GetLibraryCount(), librariesBefore);

        c.hide(effect, Window(), false);
        ShowWithoutStepping(effect);
        ASSERT_TRUE(effect.IsStarted());
        EXPECT_FLOAT_EQ(effect.GetTime(), 0.4f);
        EXPECT_EQ(ModelCount(), modelsBefore + 1);
    }
}

// With "manual_loop" a finite effect starts again at time 0 in the step after its last
// particle died; without it, or when its particles never appeared, it stays empty.
TEST_F(EmberEffectTest, ManualLoopRestartsOnlyEffectsThatHadParticles) {
    EmberEmitter never = Stream("never", 0.0f);
    WriteEffect("burst.ember", Effect({Burst("burst", 5.0f)}));  // particles live 0.1 s
    WriteEffect("never.ember", Effect({never}));
    struct Case {
        const char* attributes;
        bool restarts;
    };
    for (const Case& c :
         {Case{R"(effect_file="burst.ember" manual_loop="1")", true}, Case{R"(effect_file="burst.ember")", false},
          Case{R"(effect_file="never.ember" manual_loop="1")", false}}) {
        SCOPED_TRACE(c.attributes);
        MakeScene(c.attributes);
        Ember effect(scene_->Layer("spark"), &scene_->variables);
        Frame(effect);
        Frame(effect);
        ASSERT_TRUE(effect.IsStarted());
        bool hadParticles = false;
        bool restarted = false;
        for (int frame = 0; frame < 20 && !restarted; ++frame) {
            Frame(effect);
            hadParticles = hadParticles || effect.GetEmitter()->HasParticles();
            restarted = effect.GetTime() == 0.0f;
            if (restarted) {
                EXPECT_TRUE(hadParticles);
                EXPECT_FALSE(effect.GetEmitter()->HasParticles());
                EXPECT_EQ(effect.GetMostParticles(), 0u);
            }
        }
        EXPECT_EQ(restarted, c.restarts);
        if (c.restarts) {
            Frame(effect);
            EXPECT_TRUE(effect.GetEmitter()->HasParticles()) << "the burst comes again";
        } else {
            EXPECT_FALSE(effect.GetEmitter()->HasParticles());
        }
    }
}

// Broken effect data ends the program with a text that names the file, and leaves nothing
// allocated behind.
TEST_F(EmberEffectTest, BrokenEffectDataIsFatalAndNamesTheFile) {
    EmberEmitter unnamed = Burst("", 50.0f);
    WriteEffect("empty.ember", Effect({}));
    WriteEffect("unnamed.ember", Effect({unnamed, Burst("second", 50.0f)}));
    std::string truncated = EmberWriter::Write(Effect({Burst("burst", 50.0f)}));
    truncated.resize(truncated.size() / 2);
    WriteBytes("truncated.ember", truncated);
    std::string trailing = EmberWriter::Write(Effect({Burst("burst", 50.0f)})) + "x";
    WriteBytes("trailing.ember", trailing);

    const std::u16string folder = u"data\\scenes\\common\\particles\\";
    struct Case {
        const char* file;
        std::u16string text;
    };
    const Case cases[] = {
        {"empty.ember", u"Ember effect has no emitter file " + folder + u"empty.ember"},
        {"unnamed.ember", u"Ember effect's first emitter has no name file " + folder + u"unnamed.ember"},
        {"trailing.ember", u"Invalid or corrupted .ember file  file " + folder + u"trailing.ember"},
        {"missing.ember", u""},
        {"truncated.ember", u""},
    };
    const int librariesBefore = EmberParticles::CEmberParticleLibrary::GetLibraryCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MakeScene(std::string(R"(effect_file=")") + c.file + "\"");
        const size_t modelsBefore = ModelCount();
        Ember effect(scene_->Layer("spark"), &scene_->variables);
        const std::u16string text = FatalText([&] { ShowWithoutStepping(effect); });
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text);
        } else {
            // The engine's or the kit's own message, then the file.
            EXPECT_TRUE(text.ends_with(u" file " + folder + CorvaneEngine::ToWideString(c.file)))
                << CorvaneEngine::ToNarrowString(text);
            EXPECT_NE(text, u"(no fatal error)");
        }
        EXPECT_FALSE(effect.IsStarted());
        EXPECT_EQ(ModelCount(), modelsBefore);
        EXPECT_EQ(EmberParticles::CEmberParticleLibrary::GetLibraryCount(), librariesBefore);
    }

    MakeScene(R"(effect_file="")");
    EXPECT_EQ(FatalText([&] { Ember effect(scene_->Layer("spark"), &scene_->variables); }),
              u"Ember effect hasnt effect file_name (spark)");
}

TEST_F(EmberEffectTest, TheFactoryMakesTheEffectOnlyWhenRegistered) {
    WriteEffect("stream.ember", Effect({Stream("stream", 50.0f)}));
    EXPECT_NE(MakeEffect(R"(effect_file="stream.ember")"), nullptr);
    SceneTools::SceneEffectsFactoryBase::UnregisterEffectMaker("ember");
    EXPECT_EQ(MakeEffect(R"(effect_file="stream.ember")"), nullptr);
}

// A layer that moves while its effect plays: without "offset_movement" the particles already
// emitted stay where they were born and the new ones follow the layer; with it the whole
// effect moves with the layer. A third effect plays on a layer of alpha 0.5.
TEST_F(EmberEffectTest, MovingAndHalfTransparentLayersFrame) {
    WriteEffect("stream.ember", Effect({Stream("stream", 12.0f)}));
    MakeSceneOf(R"(<trail effect="ember" effect_file="stream.ember" position="40 380"/>
                   <carried effect="ember" effect_file="stream.ember" offset_movement="1" position="40 120"/>
                   <faded effect="ember" effect_file="stream.ember" position="420 520"/>)");
    std::vector<std::unique_ptr<Ember>> effects;
    for (const char* layer : {"trail", "carried", "faded"}) {
        effects.push_back(std::make_unique<Ember>(scene_->Layer(layer), &scene_->variables));
    }
    scene_->Window("faded").SetAlpha(0.5f);
    const auto frame = [&] {
        world_.Frame(20, [&] {
            scene_->Step();
            for (const auto& effect : effects) effect->Update(false);
        });
    };
    for (int step = 0; step < 40; ++step) frame();
    for (const char* layer : {"trail", "carried"}) {
        scene_->Layer(layer).GetSprite()->SetPosition({300.0f, scene_->Window(layer).GetPosition().y});
    }
    for (int step = 0; step < 15; ++step) frame();
    ASSERT_TRUE(effects[2]->IsStarted());
    EXPECT_FLOAT_EQ(scene_->Window("faded").GetEffectiveAlpha(), 0.5f);

    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const std::string mismatch = TestSupport::CompareWithGolden(kGoldenFolder / "ember_moving_layers.png",
                                                                TestSupport::HalfSizeScreen(screen), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// The sample's effects, as the build wrote them: the mist keeps flowing, the sparkle bursts
// once and is gone within two seconds.
TEST_F(EmberEffectTest, TheSampleEffectsPlay) {
    const fs::path built = fs::path(CORVANE_BINARY_DIR) / "install/data/scenes/common/particles";
    for (const char* name : {"mist.ember", "sparkle.ember"}) {
        ASSERT_TRUE(fs::exists(built / name)) << "the sample data is built with the whole build";
        fs::create_directories(world_.Install() / "data/scenes/common/particles");
        fs::copy_file(built / name, world_.Install() / "data/scenes/common/particles" / name);
    }
    struct Case {
        const char* file;
        bool lasts;
    };
    for (const Case& c : {Case{"mist.ember", true}, Case{"sparkle.ember", false}}) {
        SCOPED_TRACE(c.file);
        MakeScene(std::string(R"(effect_file=")") + c.file + "\"");
        Ember effect(scene_->Layer("spark"), &scene_->variables);
        for (int frame = 0; frame < 10; ++frame) Frame(effect);
        ASSERT_TRUE(effect.IsStarted());
        EXPECT_GT(effect.GetEmitter()->GetNumParticles(), 0);
        EXPECT_EQ(effect.GetEmitter()->IsInfinite(), false);
        for (int frame = 0; frame < 100; ++frame) Frame(effect);
        EXPECT_EQ(effect.GetEmitter()->HasParticles(), c.lasts);
    }
}

// The stream the kit reads effect files through: the kit's seek origins (start, current,
// end, with C's signs) on the engine file.
TEST_F(EmberEffectTest, TheEngineStreamSeeksLikeTheKitExpects) {
    WriteBytes("ten.bin", "0123456789");
    SceneTools::EmberFileIO stream("data\\scenes\\common\\particles\\ten.bin");
    struct Case {
        int offset, origin, result, position;
    };
    for (const Case& c : {Case{3, 0, 0, 3}, Case{2, 1, 0, 5}, Case{-1, 1, 0, 4}, Case{0, 2, 0, 10}, Case{-4, 2, 0, 6},
                          Case{11, 0, -1, 10}, Case{-20, 1, -1, 0}, Case{0, 7, -1, 0}}) {
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(stream.Tell(), c.position) << c.offset << " from " << c.origin;
    }
    stream.Seek(-3, 2);
    char bytes[8] = {};
    EXPECT_EQ(stream.Read(bytes, 8), 3);
    EXPECT_EQ(std::string(bytes), "789");
    EXPECT_EQ(stream.Read(bytes, 8), 0);
    EXPECT_EQ(stream.Write(bytes, 1), 0);
}

}  // namespace
