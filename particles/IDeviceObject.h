#pragma once

namespace EmberParticles::EmberGraphics {

// The base of the device objects. Results are 0 or positive for success, negative for
// failure; hosts that never lose resources return 0.
class IDeviceObject {
public:
    virtual int OnDeviceLost() = 0;
    virtual int OnDeviceReset() = 0;

protected:
    ~IDeviceObject() = default;
};

}  // namespace EmberParticles::EmberGraphics
