#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace CorvaneEngine {

// The render system's record of the display hardware: adapters own devices, devices own
// modes; each level points at its current child. The back end fills the tree.

struct ModeInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
};

struct DeviceInfo {
    std::vector<std::unique_ptr<ModeInfo>> modes;
    ModeInfo* currentMode = nullptr;
    bool fullScreen = false;
};

struct AdapterInfo {
    std::vector<std::unique_ptr<DeviceInfo>> devices;
    DeviceInfo* currentDevice = nullptr;
};

}  // namespace CorvaneEngine
