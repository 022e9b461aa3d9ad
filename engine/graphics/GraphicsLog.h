#pragma once

// The graphics code logs through the engine's log lines (one definition for the whole
// program: LogMessage, LogWarning, LogError).
#include "engine/core/EngineLog.h"
