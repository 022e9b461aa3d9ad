#pragma once

#include "engine/core/EngineLog.h"

#include <string_view>

namespace CorvaneEngine {

// The graphics code's lines for the engine log (MessageManager): LogMessage and LogError
// come from the engine's own log functions; a warning is written here. Nothing is written
// while no log exists.
void LogWarning(std::u16string_view text);

}  // namespace CorvaneEngine
