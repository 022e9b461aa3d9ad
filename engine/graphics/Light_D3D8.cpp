/*
 * Copies a light's settings into a device record and switches the device light of the same index
 * on or off. Refresh does all the sending, and the destructor switches the light off; failed
 * device calls are logged and do not stop the code.
 */
#include "engine/graphics/Light_D3D8.h"

#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/LogDirect3DError.h"

namespace CorvaneEngine {

namespace {

Platform::ColorValue DeviceColor(const Color& color) { return {color.r, color.g, color.b, color.a}; }

Platform::Vector3 DeviceVector(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

Light_D3D8::Light_D3D8(uint32_t index, GraphicsDevice* device) : Light(index), device_(device) {}

// Uses the device, which must therefore outlive the light unless it is null.
Light_D3D8::~Light_D3D8() {
    if (device_ != nullptr) LogDirect3DError("Light_D3D8::DisableLight", device_->LightEnable(index, false));
}

void Light_D3D8::Refresh() {
    if (device_ == nullptr) return;
    // A disabled light sends no settings, so changes made meanwhile reach the device at the first
    // Refresh after it is enabled again.
    if (!enabled) {
        LogDirect3DError("Light_D3D8::DisableLight", device_->LightEnable(index, false));
        return;
    }
    Platform::Light record;
    record.range = range;
    record.ambient = DeviceColor(ambient);
    record.diffuse = DeviceColor(diffuse);
    record.specular = DeviceColor(specular);
    // Only the fields a type uses are filled; a directional light, for example, leaves position
    // and attenuation at the record's defaults.
    switch (type) {
        case kDirectional:
            record.type = static_cast<uint32_t>(Platform::LightType::Directional);
            record.direction = DeviceVector(direction);
            break;
        case kSpot:
            record.type = static_cast<uint32_t>(Platform::LightType::Spot);
            record.position = DeviceVector(position);
            record.direction = DeviceVector(direction);
            record.attenuation0 = attenuation[0];
            record.attenuation1 = attenuation[1];
            record.attenuation2 = attenuation[2];
            record.theta = innerConeAngle;
            record.phi = outerConeAngle;
            record.falloff = 1.0f;
            break;
        case kPoint:
            record.type = static_cast<uint32_t>(Platform::LightType::Point);
            record.position = DeviceVector(position);
            record.attenuation0 = attenuation[0];
            record.attenuation1 = attenuation[1];
            record.attenuation2 = attenuation[2];
            break;
        default:
            break;  // the record keeps type 0, which the device refuses
    }
    // Settings go before the switch, so the light comes on with its current values.
    LogDirect3DError("Light_D3D8::Refresh", device_->SetLight(index, record));
    LogDirect3DError("Light_D3D8::Refresh", device_->LightEnable(index, true));
}

}  // namespace CorvaneEngine
