/*
 * Loads queued resources in small steps, so that a caller can go on drawing between calls of
 * LoadNextStep. Step 0 rebuilds the queue with extra records that load animation frames ahead of
 * their owners, the following steps create the records, and the finishing callback takes over
 * after them. stepCounter_ names the current step, and loadedCount_ is the position within the
 * queue, which lets a step cut short by the time budget resume. LoadAll does whatever remains in
 * one call.
 */
#include "tools/ResourceQueue.h"

#include <algorithm>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/GraphicsFiles.h"

namespace GameTools {

namespace {

using CorvaneEngine::ShaderDescriptor;
using CorvaneEngine::ShaderStage;

// Queue index 3, stage 0, frame 2 gives "tl_3_0_2". The index is the one before the queue is
// rebuilt, so names within one preload do not collide.
std::string PreloadName(uint32_t queueIndex, uint32_t stage, uint32_t frame) {
    return "tl_" + std::to_string(queueIndex) + "_" + std::to_string(stage) + "_" + std::to_string(frame);
}

}  // namespace

ResourceQueue::ResourceQueue(Create create, FinishLoading finishLoading)
    : create_(std::move(create)), finishLoading_(std::move(finishLoading)) {
    timer_ = CorvaneEngine::TimerManager::Instance()->CreateTimer(true, 0.0f);
}

ResourceQueue::~ResourceQueue() {
    if (auto* timers = CorvaneEngine::TimerManager::Instance()) timers->DestroyTimer(timer_);
}

void ResourceQueue::Add(ResourceRecord&& record) {
    queue_.push_back(std::make_unique<ResourceRecord>(std::move(record)));
}

bool ResourceQueue::OverBudget() {
    timer_->Update();
    return timer_->time > timeBudget;
}

void ResourceQueue::LoadNextStep() {
    // One kind of work a step, in order: preloading frames, the queue, then the finishing steps.
    if (PreloadFrames() || LoadQueueStep(static_cast<int32_t>(stepCounter_), 0.0f) ||
        finishLoading_(static_cast<int32_t>(stepCounter_))) {
        // The counter moves only when one of the calls reports its step done; otherwise the next
        // call tries the same step again.
        ++stepCounter_;
    }
    // With 9 extra steps the divisor is 110, so a counter of 55 shows as 0.5.
    const float steps = static_cast<float>(extraSteps_ + 101);
    progress_ = std::min(1.0f, static_cast<float>(stepCounter_) / steps);
}

bool ResourceQueue::PreloadFrames() {
    if (stepCounter_ != 0) return false;
    timer_->Update();
    timer_->SetTime(0.0f);
    if (loadedCount_ == 0) scratch_.reserve(queue_.size() * 10);
    while (loadedCount_ < queue_.size()) {
        PreloadRecord(loadedCount_);
        ++loadedCount_;
        if (OverBudget()) break;
    }
    // Out of time: loadedCount_ keeps the place, and the step stays at 0 until each record has
    // been through.
    if (loadedCount_ < queue_.size()) return false;
    loadedCount_ = 0;
    // scratch_ now holds the records with their frames in front and becomes the queue. What is
    // cleared afterwards is the old list of emptied pointers, and loadedCount_ was reset so that
    // creation starts at the front.
    queue_.swap(scratch_);
    scratch_.clear();
    return true;
}

void ResourceQueue::PreloadRecord(uint32_t queueIndex) {
    std::unique_ptr<ResourceRecord>& record = queue_[queueIndex];
    if (!record->temporaryTextures) {
        if (record->kind == ResourceRecord::kShader) {
            PreloadFramesOf(queueIndex, record->material);
        } else {
            const std::string materialPath = CorvaneEngine::MaterialPathBeside(record->path);
            if (CorvaneEngine::FileManager::Instance()->FileExists(materialPath)) {
                try {
                    PreloadFramesOf(queueIndex, ShaderDescriptor(materialPath));
                } catch (const CorvaneEngine::Error&) {
                    // Already logged by the reader; the resource itself reports it again.
                }
            }
        }
    }
    // The record goes in after its frames, so they are created first. The move empties the slot in
    // queue_, so it must follow the last use of record.
    scratch_.push_back(std::move(record));
}

void ResourceQueue::PreloadFramesOf(uint32_t queueIndex, const ShaderDescriptor& material) {
    for (uint32_t j = 0; j < material.stages.size(); ++j) {
        const ShaderStage& stage = material.stages[j];
        if (stage.kind != ShaderStage::kFrameSequence || stage.frameCount < 2) continue;
        for (uint32_t k = 0; k < stage.frameCount; ++k) {
            auto entry = std::make_unique<ResourceRecord>();
            entry->kind = ResourceRecord::kShader;
            entry->name = PreloadName(queueIndex, j, k);
            entry->temporaryTextures = false;
            entry->noSharing = true;
            entry->material.AddTextureStage(material.GetFrameFileName(j, k), stage.mipMap, true);
            scratch_.push_back(std::move(entry));
        }
    }
}

bool ResourceQueue::LoadQueueStep(int32_t step, float startTime) {
    while (true) {
        const bool everything = step == kEverything;
        if (!everything && (step < 1 || step > kLastQueueStep)) return false;
        if (!everything) {
            timer_->Update();
            timer_->SetTime(startTime);
        }
        const std::size_t length = queue_.size();
        std::size_t target = length;
        if (!everything && step < kLastQueueStep) {
            // With 250 records, step 10 aims at 25 created in total. The last step uses the full
            // length, so rounding down cannot leave a record behind.
            target = static_cast<std::size_t>(step * (static_cast<double>(length) / 100.0));
        }
        while (loadedCount_ < target) {
            create_(*queue_[loadedCount_]);
            ++loadedCount_;
            // The budget is checked after creating, so a call makes progress even if a single
            // record takes longer than the whole budget.
            if (!everything && OverBudget()) break;
        }
        if (loadedCount_ < target) return false;
        if (target == length) ClearQueue();
        if (everything || !fillBudget) return true;
        timer_->Update();
        if (timer_->time >= timeBudget) return true;
        // Time is left, so the next step starts within this call. The finished step is counted
        // here, and the elapsed time is carried over as startTime so that one budget covers all
        // the steps of the call.
        ++stepCounter_;
        timer_->Update();
        startTime = timer_->time;
        step = static_cast<int32_t>(stepCounter_);
    }
}

void ResourceQueue::LoadAll() {
    // This must come first: an interrupted preload leaves empty pointers at the front of queue_,
    // which LoadQueueStep would dereference.
    AbandonPreload();
    LoadQueueStep(kEverything, 0.0f);
    finishLoading_(kEverything);
    progress_ = 1.0f;
    stepCounter_ = static_cast<uint32_t>(extraSteps_ + 102);
}

void ResourceQueue::AbandonPreload() {
    if (stepCounter_ != 0 || scratch_.empty()) return;
    // With 3 records and 1 already preloaded, scratch_ holds the first with its frames; the other
    // two are appended without frames, which keeps the order.
    for (std::size_t i = loadedCount_; i < queue_.size(); ++i) scratch_.push_back(std::move(queue_[i]));
    queue_.swap(scratch_);
    scratch_.clear();
    loadedCount_ = 0;
}

void ResourceQueue::ClearQueue() {
    queue_.clear();
    loadedCount_ = 0;
}

}  // namespace GameTools
