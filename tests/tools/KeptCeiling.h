#pragma once

#include <cstddef>

#include "tools/ScriptLimits.h"

namespace LuaTest {

// The bound on what scripts keep outside their states, set while the object lives; the
// process-wide settings come back afterwards.
class KeptCeiling {
public:
    explicit KeptCeiling(size_t bytes) : saved_(GameTools::ScriptLimits::GetSettings()) {
        GameTools::ScriptLimits::Settings settings = saved_;
        settings.keptCeiling = bytes;
        GameTools::ScriptLimits::SetSettings(settings);
    }
    ~KeptCeiling() { GameTools::ScriptLimits::SetSettings(saved_); }
    KeptCeiling(const KeptCeiling&) = delete;
    KeptCeiling& operator=(const KeptCeiling&) = delete;

private:
    GameTools::ScriptLimits::Settings saved_;
};

}  // namespace LuaTest
