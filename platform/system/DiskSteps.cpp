/*
 * Keeps one process-wide counter in a relaxed atomic: steps add up exactly but order no other
 * memory.
 */
#include "platform/system/DiskSteps.h"

#include <atomic>

namespace Platform {
namespace {

std::atomic<uint64_t> g_steps{0};

}  // namespace

void DiskSteps::Note() { g_steps.fetch_add(1, std::memory_order_relaxed); }

uint64_t DiskSteps::Count() { return g_steps.load(std::memory_order_relaxed); }

}  // namespace Platform
