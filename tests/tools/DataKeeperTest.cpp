/*
 * Checks how a resources file becomes named shaders, models, particle systems and texture packs,
 * either at once or in queued steps. The fixture installs the managers, writes small asset files
 * to a temporary folder and makes the keeper last; each test then writes its XML there and loads
 * it by a backslash path. Results are read back through the keeper's getters and through the
 * shared message log, which shows duplicates and unknown names.
 */
#include "tools/DataKeeper.h"

#include <gtest/gtest.h>

#include <string>

#include "authoring/ModelWriter.h"
#include "authoring/ParticleSystemWriter.h"
#include "authoring/TexturePackWriter.h"
#include "engine/core/FatalError.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "tests/engine/graphics/FrameClock.h"
#include "tests/engine/graphics/ModelTestSupport.h"
#include "tools/TexturePack.h"

namespace GameTools {
namespace {

using CorvaneEngine::Model;
using GraphicsTest::GraphicsTestEnvironment;

class DataKeeperTest : public GraphicsTest::ModelTestBase {
protected:
    // The base set-up comes first, then the managers, then the files that the XML refers to. Their
    // paths in the XML are relative to the data folder: fx\sparks.psf is the file written here as
    // data/fx/sparks.psf.
    void SetUp() override {
        ModelTestBase::SetUp();
        CorvaneEngine::ModelManager::Instance(new CorvaneEngine::ModelManager);
        CorvaneEngine::SpriteGroupManager::Instance(new CorvaneEngine::SpriteGroupManager);
        CorvaneEngine::ParticleSystemManager::Instance(new CorvaneEngine::ParticleSystemManager);
        Authoring::ModelWriter::WriteTo(folder_.Path() / "data/models/door.mdl",
                                        Authoring::ModelWriter::Quad(0, 0, 1, 1, 0, false));
        Authoring::ParticleSystemWriter::WriteTo(folder_.Path() / "data/fx/sparks.psf",
                                                 CorvaneEngine::ParticleSystemParameters(), 203);
        TexturePackLayer walk;
        // One default frame is enough to give the layer "walk" a size of 1, which the tests read
        // back.
        walk.frames.emplace_back();
        Authoring::TexturePackWriter::WriteTo(folder_.Path() / "data/packs/hero.gtp", {{"walk", walk}}, 101);
        keeper_ = std::make_unique<DataKeeper>();
    }
    // Undoes SetUp in reverse: the keeper goes while the managers still exist, and the base class
    // is torn down last.
    void TearDown() override {
        keeper_.reset();
        CorvaneEngine::ParticleSystemManager::Reset();
        CorvaneEngine::SpriteGroupManager::Reset();
        CorvaneEngine::ModelManager::Reset();
        ModelTestBase::TearDown();
    }

    void WriteResources(const std::string& name, const std::string& xml) { folder_.Write("data/" + name, xml); }
    // One resource of each kind (and a shader named twice) in data\level.xml.
    void WriteLevel() {
        // The scene element has no name of its own; its tag becomes the prefix, as in
        // "scene/door", while the entries directly under resources keep their plain names. Both
        // models share one file and differ only in the animation_speed attribute.
        WriteResources("level.xml", R"(
            <resources>
              <scene>
                <shader name="back" texture_name="back"/>
                <shader name="back" texture_name="other"/>
                <model name="door" file_name="models\door.mdl" animation_speed="5"/>
                <model name="still" file_name="models\door.mdl"/>
              </scene>
              <particles name="sparks" file_name="fx\sparks.psf"/>
              <texture_pack name="hero" file_name="packs\hero.gtp"/>
            </resources>)");
    }
    // Counts log lines instead of looking for one, so that a resource made a second time shows up
    // as a higher number.
    size_t Duplicates() const {
        size_t count = 0;
        for (const auto& line : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (line.text.find(u"is duplicated") != std::u16string::npos) ++count;
        }
        return count;
    }

    GraphicsTest::FrameClock clock_;
    std::unique_ptr<DataKeeper> keeper_;
};

TEST_F(DataKeeperTest, ResourcesLoadedAtOnceAreFoundByTheirNestedNames) {
    WriteLevel();
    keeper_->LoadFromFile("data\\level.xml", true);
    EXPECT_EQ(keeper_->GetShader("scene/back")->stages[0].fileName, "back");  // the first one stays
    EXPECT_TRUE(GraphicsTestEnvironment::Logged(u"\n(DataKeeper::AddModel): Shader 'scene/back' is duplicated!"));
    EXPECT_TRUE(keeper_->HasModel("scene/door"));
    EXPECT_EQ(keeper_->GetModel("scene/door")->GetAnimationControl().speed, 5.0f);
    EXPECT_EQ(keeper_->GetModel("scene/still")->GetAnimationControl().speed, 0.0f);  // the file's own
    EXPECT_EQ(keeper_->GetParticleSystem("sparks")->GetName(), "data\\fx\\sparks.psf");
    EXPECT_EQ(keeper_->GetTexturePack("hero")->GetLayerSize("walk"), 1u);

    // Unknown names give the defaults, logged.
    Model* fallback = keeper_->GetModel("door");
    // The model is registered as "scene/door", so the bare name is unknown even though the file
    // holds a model called "door".
    EXPECT_TRUE(GraphicsTestEnvironment::Logged(u"\n(DataKeeper::GetModel): There is no 'door' resource!"));
    // Handing out the default must not register it under the requested name.
    EXPECT_FALSE(keeper_->HasModel("door"));
    EXPECT_EQ(fallback->GetPrimitiveCount(), 12u);  // the box
    EXPECT_EQ(keeper_->GetTexturePack("nothing")->GetName(), "default");
    CorvaneEngine::ParticleSystem* system = keeper_->GetParticleSystem("nothing");
    EXPECT_EQ(system->GetName(), "self_made");
    EXPECT_FALSE(system->GetSpriteGroup()->IsVisible());
    EXPECT_TRUE(keeper_->GetShader("nothing")->stages.empty());
}

// Loads the same file with the fill budget off and on and counts the calls of LoadNextStep until
// the keeper reports that it is done.
TEST_F(DataKeeperTest, AQueuedFileLoadsIn102StepsOrTwoWithTheFillBudget) {
    WriteLevel();
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill);
        // A fresh keeper for each round; otherwise the second round would already have the models
        // of the first, and the check before the first step would fail.
        keeper_ = std::make_unique<DataKeeper>();
        keeper_->SetFillBudget(fill);
        keeper_->LoadFromFile("data\\level.xml", false);
        EXPECT_FALSE(keeper_->HasModel("scene/door"));
        int calls = 0;
        // The cap of 200 lies well above the 102 expected calls and turns a load that never
        // finishes into a failed count instead of a hang.
        while (!keeper_->IsLoaded() && calls < 200) {
            keeper_->LoadNextStep();
            ++calls;
        }
        EXPECT_EQ(calls, fill ? 2 : 102);
        EXPECT_EQ(keeper_->GetProgress(), 1.0f);
        EXPECT_TRUE(keeper_->HasModel("scene/door"));
        EXPECT_EQ(keeper_->GetTexturePack("hero")->GetName(), "data\\packs\\hero.gtp");
    }
}

// Mixes single steps with LoadAll. Repeated work is caught through the log: making a shader again
// under a taken name adds a line that Duplicates counts.
TEST_F(DataKeeperTest, LoadAllLoadsWhatIsQueuedOnceEvenWhenCalledAgainOrAfterSteps) {
    WriteLevel();
    WriteResources("more.xml",
                   R"(<resources><shader name="more"/><model name="m" file_name="models\door.mdl"/></resources>)");
    keeper_->LoadFromFile("data\\level.xml", false);
    // These steps come before LoadAll, which has to finish the queue without starting over. If it
    // made the shaders again, the count below would exceed 1.
    for (int call = 0; call < 40; ++call) keeper_->LoadNextStep();
    keeper_->LoadAll();
    EXPECT_TRUE(keeper_->IsLoaded());
    EXPECT_EQ(keeper_->GetProgress(), 1.0f);
    EXPECT_TRUE(keeper_->HasModel("scene/still"));
    const size_t duplicates = Duplicates();  // the shader named twice in the file
    EXPECT_EQ(duplicates, 1u);

    keeper_->LoadFromFile("data\\more.xml", false);
    keeper_->LoadAll();
    keeper_->LoadAll();
    EXPECT_TRUE(keeper_->HasModel("m"));
    // The second LoadAll found nothing left to do. Had it loaded more.xml again, the shader "more"
    // would have raised the count from 1 to 2.
    EXPECT_EQ(Duplicates(), duplicates);  // nothing was made a second time
}

TEST_F(DataKeeperTest, AResourcesFileThatCannotBeReadIsFatal) {
    // The shader element is never closed, so the closing resources tag does not match and the XML
    // is malformed. A missing file has to end in the same exception type.
    WriteResources("broken.xml", "<resources><shader name='x'></resources>");
    EXPECT_THROW(keeper_->LoadFromFile("data\\broken.xml", true), CorvaneEngine::FatalError);
    EXPECT_THROW(keeper_->LoadFromFile("data\\missing.xml", true), CorvaneEngine::FatalError);
}

}  // namespace
}  // namespace GameTools
