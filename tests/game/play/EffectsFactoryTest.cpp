// The effects of a place's scene layers: "sparkles" gets the game's glitter (also over an
// "effect"), other effects go to the scene library, an unknown one is logged; the glitter
// runs only while its layer takes input and the difficulty settings ask for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "authoring/EmberWriter.h"
#include "authoring/WriteFile.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/EffectsFactory.h"
#include "game/play/Sparkles.h"
#include "game/shell/DifficultySettings.h"
#include "particles/Ember.h"
#include "scene/SceneEffectsFactoryBase.h"
#include "scene/SceneLayer.h"
#include "tests/particles/EmberPictures.h"
#include "tests/support/SceneWorld.h"

namespace {

using SceneTools::Ember;
using TheGame::EffectsFactory;
using TheGame::Sparkles;

// Pairs a small real install, holding one particle file, with a factory under test. Tests build a
// scene from layer markup, ask the factory for a layer's effect and step both together.
class EffectsFactoryTest : public ::testing::Test {
protected:
    // Registers the "ember" effect maker, then writes the particle file that the layers name. Both
    // have to be in place before a test creates an effect.
    EffectsFactoryTest() {
        Ember::Register();
        EmberTest::EmberDocument document;
        document.shapes.push_back(EmberTest::EmberShape{1, "dot", false, "", {{EmberTest::Dot(), 24, 24}}});
        document.emitters.push_back(EmberTest::Grid("glitter", 3, 1, 60, 0));
        // The layers say only "glitter.ember"; the file lies in the common particles folder of the
        // install.
        const std::filesystem::path file = world_.Install() / "data/scenes/common/particles/glitter.ember";
        std::filesystem::create_directories(file.parent_path());
        Authoring::WriteFile(file, Authoring::EmberWriter::Write(document));
    }
    // The registry of effect makers is static and outlives the fixture, so the entry is taken out
    // again to leave other tests without it.
    ~EffectsFactoryTest() override { SceneTools::SceneEffectsFactoryBase::UnregisterEffectMaker("ember"); }

    // A scene of these layers; every layer is enabled and shown.
    void MakeScene(const std::string& layers) {
        // Replaces any earlier scene, so windows and layers fetched from that one must no longer
        // be used.
        scene_ = std::make_unique<SceneTest::TestScene>(world_, "<s><layers>" + layers + "</layers><maps/></s>");
    }
    std::unique_ptr<SceneTools::SceneEffectBase> Create(const std::string& layer) {
        return factory_.CreateEffect(scene_->Layer(layer));
    }
    // Within one frame the scene steps first and the effect second, so the effect sees the layer's
    // state of that same frame.
    void Frame(SceneTools::SceneEffectBase& effect) {
        world_.Frame(20, [&] {
            scene_->Step();
            effect.Update(false);
        });
    }

    SceneTest::SceneWorld world_;
    SceneTools::SceneVariableManager variables_;
    TheGame::DifficultySettings difficulty_;
    // Receives the addresses of members above, which therefore have to be declared before it.
    // Because it gets a pointer to the difficulty settings, a test can switch an option after the
    // effect was made and the effect still notices.
    EffectsFactory factory_{&world_.Resources(), &variables_, &world_.Resources(), &difficulty_};
    std::unique_ptr<SceneTest::TestScene> scene_;
};

TEST_F(EffectsFactoryTest, SparklesWinOverAnEffectAndAnUnknownEffectIsLoggedWithoutOne) {
    // The "both" layer has an empty sparkles attribute next to a valid effect and still gets the
    // glitter: the attribute's presence decides, not its value. "plain" asks for no effect at all,
    // while "odd" asks for one that has no maker.
    MakeScene(R"(<glitter sparkles="1" effect_file="glitter.ember" position="10 10"/>
                 <both sparkles="" effect="ember" effect_file="glitter.ember" position="10 10"/>
                 <mist effect="ember" effect_file="glitter.ember" position="10 10"/>
                 <odd effect="whirl" position="10 10"/>
                 <plain shader="scene/white" position="10 10" size="5 5"/>)");
    struct Case {
        const char* layer;
        const char* kind;  // "sparkles", "ember" or "none"
        size_t unknownLogged;
    };
    // Only "odd" expects an error; "plain" also ends without an effect, but silently.
    for (const Case c : {Case{"glitter", "sparkles", 0}, Case{"both", "sparkles", 0}, Case{"mist", "ember", 0},
                         Case{"odd", "none", 1}, Case{"plain", "none", 0}}) {
        SCOPED_TRACE(c.layer);
        std::unique_ptr<SceneTools::SceneEffectBase> effect = Create(c.layer);
        // A null effect fails both casts and so reads as "none".
        const std::string kind = dynamic_cast<Sparkles*>(effect.get()) != nullptr ? "sparkles"
                                 : dynamic_cast<Ember*>(effect.get()) != nullptr  ? "ember"
                                                                                  : "none";
        EXPECT_EQ(kind, c.kind);
        // The message contains the layer's name, so errors logged for earlier rows do not add to
        // this row's count.
        EXPECT_EQ(SceneTest::SceneWorld::CountErrors(u"Layer '" + CorvaneEngine::ToWideString(c.layer) +
                                                     u"' defines unknown effect!"),
                  c.unknownLogged);
    }
}

TEST_F(EffectsFactoryTest, SparklesRunOnlyWhileTheLayerTakesInputAndTheSettingsAskForThem) {
    MakeScene(
        R"(<key sparkles="1" effect_file="glitter.ember" shader="scene/white" position="100 100" size="20 20"/>)");
    std::unique_ptr<SceneTools::SceneEffectBase> made = Create("key");
    // The reference cast throws if the factory made another kind of effect, which ends the test
    // here. The effect itself stays owned by "made".
    auto& sparkles = dynamic_cast<Sparkles&>(*made);
    // The loop below dereferences the inner effect in each case, so a missing one has to stop the
    // test first.
    ASSERT_NE(sparkles.GetEffect(), nullptr);
    CorvaneEngine::GUIWindow& window = scene_->Window("key");

    // One combination of the two switches and its outcome. Across the table the glitter runs only
    // when both are on: true with true runs, while true with false, false with true and false with
    // false do not.
    struct Case {
        bool layerEnabled;
        bool optionOn;
        bool runs;
    };
    // In this order, so that each case also shows the switch from the one before.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{true, true, true},
                         Case{false, true, false}, Case{true, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.layerEnabled) + " " + std::to_string(c.optionOn));
        window.enabled = c.layerEnabled;
        // Follows the write to the flag so that the window takes the new value over before the
        // frames run.
        window.UpdateEnabled();
        difficulty_.hiddenObjectSparklesOn = c.optionOn;
        // Two frames pass before the checks, so they judge the settled state rather than the frame
        // in which the switch happened.
        Frame(sparkles);
        Frame(sparkles);
        // Enabled and started are checked separately: a glitter that is switched off must also
        // have stopped, and one switched on again must have restarted.
        EXPECT_EQ(sparkles.GetEffect()->IsEnabled(), c.runs);
        EXPECT_EQ(sparkles.GetEffect()->IsStarted(), c.runs);
    }
}

}  // namespace
