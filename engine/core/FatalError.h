#pragma once

#include "engine/core/Error.h"

namespace CorvaneEngine {

// Raised only by MessageManager::FatalError; the loader turns it into the "Fatal Error" box.
class FatalError : public Error {
public:
    using Error::Error;
};

}  // namespace CorvaneEngine
