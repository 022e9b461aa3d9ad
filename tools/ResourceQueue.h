#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/ResourceRecord.h"

namespace CorvaneEngine {
struct Timer;
}

namespace GameTools {

// The load queue of a resource registry, worked off in up to 102 steps so that a loading
// screen keeps drawing: step 0 spreads the frames of animated materials over pre-load
// entries, steps 1 to 100 each create their share of the queue, and the steps after them
// are the registry's extra steps. Each call is limited by a time budget measured with an
// engine timer; with the fill-budget flag a step that finishes early goes on with the
// next steps in the same call.
//
// A completed pass empties the queue, so records queued afterwards start a new pass and
// nothing is created twice.
class ResourceQueue {
public:
    using Create = std::function<void(ResourceRecord&)>;
    // The registry's extra step: true when the step given is done.
    using FinishLoading = std::function<bool(int32_t step)>;

    static constexpr int32_t kLastQueueStep = 100;
    static constexpr int32_t kEverything = -1;

    ResourceQueue(Create create, FinishLoading finishLoading);
    ~ResourceQueue();
    ResourceQueue(const ResourceQueue&) = delete;
    ResourceQueue& operator=(const ResourceQueue&) = delete;

    void Add(ResourceRecord&& record);

    // One call of a loading screen: the pre-pass, a queue step or the extra step; then
    // progress := steps done / steps in all.
    void LoadNextStep();
    // Creates the queue up to the share of the step (1 to 100), or everything still
    // queued (-1); true when that share is loaded.
    bool LoadQueueStep(int32_t step, float startTime);
    // The frame pre-pass (step 0 only); true when every record has been handled.
    bool PreloadFrames();
    // Everything still queued at once, then the extra step with -1.
    void LoadAll();
    bool IsLoaded() const { return stepCounter_ >= static_cast<uint32_t>(extraSteps_ + 101); }

    float GetProgress() const { return progress_; }
    uint32_t GetStepCounter() const { return stepCounter_; }
    uint32_t GetLoadedCount() const { return loadedCount_; }
    std::size_t GetQueueLength() const { return queue_.size(); }
    const ResourceRecord& GetRecord(std::size_t index) const { return *queue_[index]; }

    float timeBudget = 0.1f;  // seconds per call
    bool fillBudget = false;

private:
    bool OverBudget();
    void PreloadFramesOf(uint32_t queueIndex, const CorvaneEngine::ShaderDescriptor& material);
    void PreloadRecord(uint32_t queueIndex);
    // Puts the records handled by an unfinished pre-pass back in front of the rest.
    void AbandonPreload();
    void ClearQueue();

    Create create_;
    FinishLoading finishLoading_;
    CorvaneEngine::Timer* timer_ = nullptr;
    std::vector<std::unique_ptr<ResourceRecord>> queue_;
    std::vector<std::unique_ptr<ResourceRecord>> scratch_;
    uint32_t stepCounter_ = 0;
    uint32_t loadedCount_ = 0;
    int32_t extraSteps_ = 1;
    float progress_ = 0.0f;
};

}  // namespace GameTools
