#pragma once

#include "engine/core/Error.h"

namespace CorvaneEngine {

// Raised by the file, pack, XML, container and file-format readers.
class FileError : public Error {
public:
    using Error::Error;
};

}  // namespace CorvaneEngine
