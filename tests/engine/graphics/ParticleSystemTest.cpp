/*
 * Runs particle systems through their manager on a manual clock: loading a template with its
 * material, falling back to a default for a broken file, running copies, hiding them and stopping
 * them. A template is loaded from a file and owned by the test; CreateParticleSystem makes a
 * running copy with a sprite group of its own, which the manager's Update then advances. Updating
 * SpriteGroupManager afterwards turns the live particles into geometry. The tests delete their
 * systems before TearDown resets the managers, since a dying system takes its group out of
 * SpriteGroupManager.
 */
#include "engine/graphics/ParticleSystem.h"

#include <gtest/gtest.h>

#include "authoring/MaterialWriter.h"
#include "authoring/ParticleSystemWriter.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "tests/engine/graphics/FrameClock.h"
#include "tests/engine/graphics/ModelTestSupport.h"

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Model;
using CorvaneEngine::ParticleSystem;
using CorvaneEngine::ParticleSystemManager;
using CorvaneEngine::ParticleSystemParameters;
using CorvaneEngine::SpriteGroupManager;

class ParticleSystemTest : public ModelTestBase {
protected:
    // The base comes up first and goes down last. Groups draw through models and particle systems
    // through groups, so the managers are made in that order and reset in reverse.
    void SetUp() override {
        ModelTestBase::SetUp();
        CorvaneEngine::ModelManager::Instance(new CorvaneEngine::ModelManager);
        groups_ = SpriteGroupManager::Instance(new SpriteGroupManager);
        systems_ = ParticleSystemManager::Instance(new ParticleSystemManager);
    }
    void TearDown() override {
        ParticleSystemManager::Reset();
        SpriteGroupManager::Reset();
        CorvaneEngine::ModelManager::Reset();
        ModelTestBase::TearDown();
    }

    // A burst of ten at the start of each one-second cycle.
    static ParticleSystemParameters Bursts() {
        ParticleSystemParameters p;
        p.smoothKeys = false;
        p.emission = {10, 0, 0, 0, 0, 0};
        // Five seconds without spread outlasts every test here, so no particle dies and the live
        // count depends on emission alone.
        p.life.fill(5.0f);
        p.lifeSpread.fill(0.0f);
        return p;
    }

    FrameClock clock_;
    SpriteGroupManager* groups_ = nullptr;
    ParticleSystemManager* systems_ = nullptr;
};

TEST_F(ParticleSystemTest, ATemplateFromAFileTakesTheMaterialBesideItAndABrokenFileGivesTheDefault) {
    CorvaneEngine::ShaderDescriptor material;
    material.alphaBlend = true;
    material.AddTextureStage("spark", false, true);
    Authoring::MaterialWriter::WriteTo(folder_.Path() / "fx" / "sparks.srf", material);
    // Written in the older version 203, so the manager's loading is tried with that format too.
    Authoring::ParticleSystemWriter::WriteTo(folder_.Path() / "fx" / "sparks.psf", Bursts(), 203);
    std::unique_ptr<ParticleSystem> sparks(systems_->LoadParticleSystem("fx\\sparks.psf", true));
    EXPECT_EQ(sparks->GetName(), "fx\\sparks.psf");
    EXPECT_EQ(sparks->parameters.emission[0], 10.0f);
    EXPECT_TRUE(sparks->GetSpriteGroup()->GetModel()->GetMaterial()->alphaBlend);
    EXPECT_TRUE(groups_->Contains(sparks->GetSpriteGroup()));
    EXPECT_EQ(systems_->Size(), 0u);  // a template does not run

    std::string wrongMagic = Authoring::ParticleSystemWriter::Build(Bursts());
    // Byte 4 is the first after the four-byte length and belongs to the magic. The manager logs
    // the reader's error and returns a default system named self_made, so the caller still gets an
    // object.
    wrongMagic[4] = 'X';
    folder_.Write("fx/broken.psf", wrongMagic);
    std::unique_ptr<ParticleSystem> broken(systems_->LoadParticleSystem("fx\\broken.psf", true));
    EXPECT_EQ(broken->GetName(), "self_made");
    EXPECT_TRUE(GraphicsTestEnvironment::Logged(u"\nIncorrect 'fx\\broken.psf' file format!"));

    // The pointer is fetched before the system dies. Afterwards it serves as an address to look up
    // and must not be dereferenced.
    auto* group = broken->GetSpriteGroup();
    broken.reset();
    EXPECT_FALSE(groups_->Contains(group));
}

TEST_F(ParticleSystemTest, RunningCopiesAdvanceByTheFrameTimeUnlessHidden) {
    Authoring::ParticleSystemWriter::WriteTo(folder_.Path() / "fx" / "bursts.psf", Bursts());
    std::unique_ptr<ParticleSystem> bursts(systems_->LoadParticleSystem("fx\\bursts.psf", true));
    ParticleSystem* running = systems_->CreateParticleSystem(*bursts);
    EXPECT_EQ(systems_->Size(), 1u);
    EXPECT_NE(running->GetSpriteGroup(), bursts->GetSpriteGroup());
    running->looping = true;
    running->emitting = true;

    // One step of 50 ms is enough for the whole burst of ten.
    clock_.Step(50);
    systems_->Update();
    EXPECT_EQ(running->GetLiveCount(), 10u);
    EXPECT_NEAR(running->time, 0.05f, 1e-4);
    groups_->Update();
    // Each sprite is two triangles, or six indices, so ten particles give 60. The count is right
    // only after the group update, which fills the buffer.
    EXPECT_EQ(running->GetSpriteGroup()->GetModel()->GetUnclippedIndexBuffer()->GetCount(), 60u);

    // Hidden: time, emission and motion stop.
    running->GetSpriteGroup()->GetModel()->ClearFlags(Model::kVisible);
    const float x = running->GetSpriteGroup()->GetSprite(0).position.x;
    // 30 steps of 50 ms make 1.5 seconds, past the end of the one-second cycle. A hidden system
    // that still ran would have moved on and emitted a second burst.
    for (int frame = 0; frame < 30; ++frame) {
        clock_.Step(50);
        systems_->Update();
    }
    EXPECT_NEAR(running->time, 0.05f, 1e-4);
    EXPECT_EQ(running->GetSpriteGroup()->GetSprite(0).position.x, x);

    // Taken off the manager's list before it is deleted, so that no later Update reaches a dead
    // object.
    systems_->Remove(running);
    delete running;
    EXPECT_EQ(groups_->Size(), 1u);  // the template's group only
}

TEST_F(ParticleSystemTest, StoppingEmissionResetsTheRunAndHidesTheSystem) {
    Authoring::ParticleSystemWriter::WriteTo(folder_.Path() / "fx" / "bursts.psf", Bursts());
    std::unique_ptr<ParticleSystem> bursts(systems_->LoadParticleSystem("fx\\bursts.psf", true));
    ParticleSystem* running = systems_->CreateParticleSystem(*bursts);
    running->looping = true;
    running->emitting = true;
    clock_.Step(50);
    systems_->Update();
    // Makes sure that a key was reached first; otherwise the check for -1 below would pass without
    // any reset.
    ASSERT_GT(running->lastKey, -1);

    running->StopEmission();
    EXPECT_EQ(running->time, 0.0f);
    EXPECT_FALSE(running->emitting);
    EXPECT_EQ(running->accumulator, 0.0f);
    // -1 stands for no key reached yet, so a new start begins again at key 0.
    EXPECT_EQ(running->lastKey, -1);
    EXPECT_FALSE(running->GetSpriteGroup()->IsVisible());
    EXPECT_TRUE(running->looping);  // kept for the next start

    // A further step must leave the time at 0, which shows that the stopped system is no longer
    // advanced.
    clock_.Step(50);
    systems_->Update();
    EXPECT_EQ(running->time, 0.0f);

    systems_->Remove(running);
    delete running;
}

}  // namespace
