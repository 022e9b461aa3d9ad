#pragma once

#include "particles/CMessageException.h"

namespace EmberParticles::EmberGraphics {

// Raised when the host device reports a failure (a negative result); carries that result.
class CEmberGraphicsException : public Engine::CMessageException {
public:
    CEmberGraphicsException(const char* message, int code) : Engine::CMessageException(message), code_(code) {}

    int GetCode() const { return code_; }

private:
    int code_;
};

}  // namespace EmberParticles::EmberGraphics
