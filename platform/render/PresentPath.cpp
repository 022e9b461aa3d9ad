#include "platform/render/PresentPath.h"

#include <algorithm>
#include <cctype>

namespace Platform {

bool NamesSoftwareRasterizer(const std::string& openGlRenderer) {
    std::string lower = openGlRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's rasterizers that run on the processor. Hardware drivers' strings may name LLVM
    // (their shader compiler), never "llvmpipe".
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

PresentPath ChoosePresentPath(const RendererFacts& facts) {
    if (!facts.created || facts.software || !facts.accelerated) return PresentPath::WindowSurface;
    // An accelerated renderer whose driver cannot be named is not known to have a GPU.
    if (facts.openGlRenderer.empty() || NamesSoftwareRasterizer(facts.openGlRenderer)) {
        return PresentPath::WindowSurface;
    }
    return PresentPath::Renderer;
}

}  // namespace Platform
