#pragma once

namespace Platform {

// Result of a render-device call. Ok and everything else: a failure the caller may log.
enum class RenderResult : int {
    Ok = 0,
    InvalidCall,
    DeviceLost,
    DeviceNotReset,
    OutOfVideoMemory,
    NotAvailable,
};

inline bool Failed(RenderResult result) { return result != RenderResult::Ok; }

// The text a log line gives for a result: "Invalid call", "Device lost", "Device not reset",
// "Out of video memory", and "n/a" for any other code.
const char* DescribeRenderResult(RenderResult result);

}  // namespace Platform
