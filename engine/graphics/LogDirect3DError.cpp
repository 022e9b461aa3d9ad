/*
 * Builds and widens the message only after the failure test, so a successful device call costs one
 * comparison and no string work.
 */
#include "engine/graphics/LogDirect3DError.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"

#include <string>

namespace CorvaneEngine {

void LogDirect3DError(std::string_view method, Platform::RenderResult result) {
    if (!Platform::Failed(result)) return;
    std::string text = "Direct3D Subsystem (";
    text += method;
    text += "): ";
    text += Platform::DescribeRenderResult(result);
    LogError(ToWideString(text));
}

}  // namespace CorvaneEngine
