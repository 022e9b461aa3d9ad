/*
 * Turns a result code into a string literal, which callers may keep and must not free.
 */
#include "platform/render/RenderResult.h"

namespace Platform {

const char* DescribeRenderResult(RenderResult result) {
    switch (result) {
        case RenderResult::InvalidCall:
            return "Invalid call";
        case RenderResult::DeviceLost:
            return "Device lost";
        case RenderResult::DeviceNotReset:
            return "Device not reset";
        case RenderResult::OutOfVideoMemory:
            return "Out of video memory";
        // Ok and NotAvailable both land here, so this text cannot tell success from failure.
        default:
            return "n/a";
    }
}

}  // namespace Platform
