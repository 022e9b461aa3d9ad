#pragma once

#include <cstdint>

namespace Platform {

// Counts the steps the program's files take on their way to the disk: a file or a folder
// flushed to the disk, a file put in place by a rename. A thread that watches the way out
// (the exit deadline) tells a save that goes on slowly, one step at a time, from a way out
// that is stuck. Any thread may note a step or read the count.
class DiskSteps {
public:
    static void Note();
    static uint64_t Count();
};

}  // namespace Platform
