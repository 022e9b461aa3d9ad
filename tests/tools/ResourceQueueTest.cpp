/*
 * Drives ResourceQueue call by call and checks what it creates, in which order and how far it
 * reports to be. Loading starts with a pre-pass that puts frame records into the queue, goes on
 * with 100 steps that create the records in equal shares, and ends with a finish step, number 101.
 * The callbacks write names and finish steps into vectors, and a manual clock decides when a call
 * has used up its time budget. LoadAll skips the stepping and finishes with step -1.
 */
#include "tools/ResourceQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "authoring/MaterialWriter.h"
#include "engine/core/TimerManager.h"
#include "platform/system/ManualClock.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace GameTools {
namespace {

ResourceRecord Named(const std::string& name, ResourceRecord::Kind kind = ResourceRecord::kShader) {
    ResourceRecord record;
    record.kind = kind;
    record.name = name;
    return record;
}

// A queue whose resources are names written down when created, on a manual clock that
// moves on by a fixed step at every reading.
class ResourceQueueTest : public testing::Test {
protected:
    // This body runs before the members are destroyed, so the clock is still in place while the
    // timer manager goes.
    ~ResourceQueueTest() override { CorvaneEngine::TimerManager::Reset(); }

    void Queue(int count) {
        for (int i = 0; i < count; ++i) queue.Add(Named("r" + std::to_string(i)));
    }
    // Counts from the present state, not from the start of loading. The limit ends the loop if the
    // queue never finishes.
    int CallsUntilLoaded() {
        int calls = 0;
        while (!queue.IsLoaded() && calls < 1000) {
            queue.LoadNextStep();
            ++calls;
        }
        return calls;
    }
    // Each name created exactly once.
    void ExpectEachCreatedOnce(int count) {
        // The map's size reveals missing names, the counts reveal repeated ones.
        std::map<std::string, int> times;
        for (const std::string& name : created) ++times[name];
        EXPECT_EQ(times.size(), static_cast<size_t>(count));
        for (const auto& [name, n] : times) EXPECT_EQ(n, 1) << name;
    }

    Platform::ManualClock clock{1000};
    Platform::ScopedClock scope{clock};
    // The comma expression installs the timer manager as part of member initialisation: after the
    // clock is in scope and before the queue is built. The value itself is just true.
    bool timersReady = (CorvaneEngine::TimerManager::Instance(new CorvaneEngine::TimerManager), true);
    std::vector<std::string> created;
    std::vector<int32_t> finishSteps;
    ResourceQueue queue{[this](ResourceRecord& record) { created.push_back(record.name); },
                        [this](int32_t step) {
                            // Returning true ends loading: 101 is the last regular step, -1 comes
                            // from LoadAll.
                            finishSteps.push_back(step);
                            return step == 101 || step == -1;
                        }};
};

TEST_F(ResourceQueueTest, AnEmptyQueueTakes102CallsOrTwoWhenFillingTheBudget) {
    // One pre-pass, 100 loading steps and the finish step make 102 calls, even with nothing to
    // load.
    EXPECT_EQ(CallsUntilLoaded(), 102);
    EXPECT_EQ(queue.GetProgress(), 1.0f);
    EXPECT_EQ(finishSteps, (std::vector<int32_t>{101}));

    ResourceQueue filling([](ResourceRecord&) {}, [](int32_t step) { return step == 101; });
    filling.fillBudget = true;
    // Even when filling the budget, the first call ends with the pre-pass; the second runs all the
    // other steps.
    filling.LoadNextStep();
    EXPECT_FALSE(filling.IsLoaded());
    EXPECT_NEAR(filling.GetProgress(), 1.0f / 102, 1e-6);
    filling.LoadNextStep();
    EXPECT_TRUE(filling.IsLoaded());
    EXPECT_EQ(filling.GetProgress(), 1.0f);
}

// 300 records over 100 steps are 3 a step, so 50 steps create 150. The pre-pass counts towards
// progress, hence 51 of 102, and 50 steps and the finish remain.
TEST_F(ResourceQueueTest, EachStepLoadsItsShareOfTheQueueInOrder) {
    Queue(300);
    queue.LoadNextStep();  // pre-pass: nothing to spread
    EXPECT_TRUE(created.empty());
    for (int step = 1; step <= 50; ++step) queue.LoadNextStep();
    ASSERT_EQ(created.size(), 150u);
    EXPECT_EQ(created[149], "r149");
    EXPECT_NEAR(queue.GetProgress(), 51.0f / 102, 1e-6);
    EXPECT_EQ(CallsUntilLoaded(), 51);
    ExpectEachCreatedOnce(300);
    EXPECT_EQ(queue.GetQueueLength(), 0u);  // a completed pass lets go of its records
}

TEST_F(ResourceQueueTest, TheBudgetSplitsAStepAcrossCallsAndFillingGoesOnWithTheNextSteps) {
    Queue(10);
    clock.SetAutoStep(30);  // every timer reading is 30 ms later: the 0.1 s budget ends within a few records
    EXPECT_GT(CallsUntilLoaded(), 10);
    ExpectEachCreatedOnce(10);

    ResourceQueue filling([this](ResourceRecord& record) { created.push_back(record.name); },
                          [](int32_t step) { return step == 101; });
    created.clear();
    for (int i = 0; i < 10; ++i) filling.Add(Named("f" + std::to_string(i)));
    filling.fillBudget = true;
    filling.timeBudget = 0.25f;
    clock.SetAutoStep(1);  // now the budget holds many steps
    int calls = 0;
    // Ten records over 100 steps give at most one a step, so more than one in a call proves that
    // the call ran several steps.
    size_t mostInOneCall = 0;
    while (!filling.IsLoaded() && calls < 1000) {
        const size_t before = created.size();
        filling.LoadNextStep();
        mostInOneCall = std::max(mostInOneCall, created.size() - before);
        ++calls;
    }
    EXPECT_LT(calls, 10);
    EXPECT_GT(mostInOneCall, 1u);
    ExpectEachCreatedOnce(10);
}

TEST_F(ResourceQueueTest, LoadAllCreatesWhatIsLeftOnceAndEndsLoading) {
    Queue(200);
    queue.LoadAll();
    EXPECT_TRUE(queue.IsLoaded());
    EXPECT_EQ(queue.GetProgress(), 1.0f);
    EXPECT_EQ(finishSteps, (std::vector<int32_t>{-1}));
    queue.LoadAll();  // nothing is created twice
    ExpectEachCreatedOnce(200);

    // After some steps, only the rest is created.
    ResourceQueue partial([this](ResourceRecord& record) { created.push_back(record.name); },
                          [](int32_t) { return true; });
    created.clear();
    for (int i = 0; i < 200; ++i) partial.Add(Named("p" + std::to_string(i)));
    // 31 calls are the pre-pass and 30 steps of 2 records each, so 60 are created and 140 are left
    // for LoadAll.
    for (int call = 0; call < 31; ++call) partial.LoadNextStep();
    EXPECT_EQ(created.size(), 60u);
    partial.LoadAll();
    ExpectEachCreatedOnce(200);
}

TEST_F(ResourceQueueTest, ThePrePassSpreadsTheFramesOfAnimatedMaterials) {
    TestSupport::TempDir folder;
    PictureTest::ClearLog();
    PictureTest::InstallFolder install(folder.Path());
    CorvaneEngine::ShaderDescriptor walk;
    walk.AddFrameSequenceStage("fx\\walk00", 3, 10.0f, true, true);
    // The model's material is read from the .srf file beside its .mdl, so it must be written
    // before the pre-pass runs.
    Authoring::MaterialWriter::WriteTo(folder.Path() / "data/hero.srf", walk);

    ResourceRecord animated = Named("animated");
    // Only records with this turned off have their frames spread.
    animated.temporaryTextures = false;
    animated.material.AddTextureStage("ui\\back", false, true);
    animated.material.AddFrameSequenceStage("fx\\fire00", 2, 5.0f, false, false);
    ResourceRecord temporary = Named("temporary");
    temporary.material = animated.material;  // temporary textures are not pre-loaded
    ResourceRecord model = Named("hero", ResourceRecord::kModel);
    model.temporaryTextures = false;
    model.path = "data\\hero.mdl";
    queue.Add(std::move(animated));
    queue.Add(std::move(temporary));
    queue.Add(std::move(model));

    queue.LoadNextStep();
    std::vector<std::string> names;
    for (size_t i = 0; i < queue.GetQueueLength(); ++i) names.push_back(queue.GetRecord(i).name);
    // A frame is named by its owner's place in the queue before spreading, the stage and the
    // frame: "tl_2_0_1" is frame 1 of stage 0 of the third record. Frames stand directly before
    // their owner, so they are loaded first.
    EXPECT_EQ(names, (std::vector<std::string>{"tl_0_1_0", "tl_0_1_1", "animated", "temporary", "tl_2_0_0", "tl_2_0_1",
                                               "tl_2_0_2", "hero"}));
    const ResourceRecord& frame = queue.GetRecord(1);
    EXPECT_TRUE(frame.noSharing);
    EXPECT_FALSE(frame.temporaryTextures);
    ASSERT_EQ(frame.material.stages.size(), 1u);
    EXPECT_EQ(frame.material.stages[0].kind, CorvaneEngine::ShaderStage::kSingleTexture);
    EXPECT_EQ(frame.material.stages[0].fileName, "fx\\fire01");
    EXPECT_EQ(frame.material.stages[0].wrap, 0u);  // clamped
    EXPECT_EQ(queue.GetRecord(6).material.stages[0].fileName, "fx\\walk02");
    EXPECT_TRUE(queue.GetRecord(6).material.stages[0].mipMap);
}

TEST_F(ResourceQueueTest, LoadAllDuringThePrePassKeepsEveryRecord) {
    Queue(20);
    clock.SetAutoStep(40);  // the pre-pass stops after a few records
    queue.LoadNextStep();
    EXPECT_EQ(queue.GetStepCounter(), 0u);
    // During the pre-pass this counts records looked at, not created, so LoadAll must still create
    // them all.
    EXPECT_GT(queue.GetLoadedCount(), 0u);
    queue.LoadAll();
    ExpectEachCreatedOnce(20);
}

}  // namespace
}  // namespace GameTools
