#pragma once

#include "platform/render/RenderResult.h"

#include <string_view>

namespace CorvaneEngine {

// A failed device call goes to the log as an error line:
// "Direct3D Subsystem (" + method + "): " + the result's description. Success writes nothing.
void LogDirect3DError(std::string_view method, Platform::RenderResult result);

}  // namespace CorvaneEngine
