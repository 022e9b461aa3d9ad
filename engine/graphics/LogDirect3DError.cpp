#include "engine/graphics/LogDirect3DError.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

#include <string>

namespace CorvaneEngine {

void LogDirect3DError(std::string_view method, Platform::RenderResult result) {
    if (!Platform::Failed(result)) return;
    MessageManager* log = MessageManager::Instance();
    if (log == nullptr) return;
    std::string text = "Direct3D Subsystem (";
    text += method;
    text += "): ";
    text += Platform::DescribeRenderResult(result);
    log->PrintError(ToWideString(text));
}

}  // namespace CorvaneEngine
