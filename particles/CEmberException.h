#pragma once

#include "particles/CMessageException.h"

namespace EmberParticles {

// Raised for version mismatches, files that cannot be opened or are malformed, and
// emitter names a file lacks.
class CEmberException : public Engine::CMessageException {
public:
    using Engine::CMessageException::CMessageException;
};

}  // namespace EmberParticles
