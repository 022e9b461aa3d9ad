#pragma once

#include "particles/CMessageException.h"

namespace Engine {

// Raised by the kit's archive for short reads and writes.
class CException : public CMessageException {
public:
    using CMessageException::CMessageException;
};

}  // namespace Engine
