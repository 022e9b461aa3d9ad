#pragma once

#include "engine/core/Error.h"

namespace CorvaneEngine {

// Raised by the file, pack, XML, container and file-format readers and writers.
class FileError : public Error {
public:
    // `systemError`: the errno of the system call whose failure this is, taken where the call
    // failed; 0 when the failure is the engine's own (a text too long for its format, say).
    explicit FileError(std::u16string message, int systemError = 0)
        : Error(std::move(message)), systemError_(systemError) {}

    int GetSystemError() const { return systemError_; }

private:
    int systemError_;
};

}  // namespace CorvaneEngine
