#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "authoring/ByteWriter.h"
#include "authoring/EmberDocument.h"

namespace Authoring {

// Writes particle effect files (magic "EMBR") in the layout of the document's version,
// 0x24000 to 0x28000. A curve the document omits gets one key at time 0: 1 for the
// emitter's factor curves and zoom and for the layers' over-life curves, else 0.
class EmberWriter {
public:
    static constexpr int32_t kOldestVersion = 0x24000;
    static constexpr int32_t kNewestVersion = 0x28000;

    // Throws std::runtime_error for a version outside the range or a shape from the image
    // provider in a version that cannot say so.
    static std::string Write(const EmberDocument& document);
    static void WriteTo(const std::filesystem::path& file, const EmberDocument& document);

    // The neutral value of an omitted curve.
    static float NeutralEmitterValue(int curve);
    static float NeutralLayerValue(int curve);

    // A string as the kit's archive stores it: a length byte below 255, else 255 and a
    // 16-bit length up to 65533, else 255, 65535 and a 32-bit length; then the characters.
    static void String(ByteWriter& out, std::string_view text);

private:
    explicit EmberWriter(int32_t version) : version_(version) {}

    void Scene(const EmberDocument& document);
    void Object(const EmberObject& object);
    void Shape(const EmberShape& shape);
    void Emitter(const EmberEmitter& emitter);
    void Layer(const EmberLayer& layer);
    void Gradient(const EmberGradient& gradient);
    void EmitterCurves(const EmberCurves& curves, std::initializer_list<int> numbers);
    void LayerCurves(const EmberCurves& curves, std::initializer_list<int> numbers);
    void Curve(const EmberCurves& curves, int number, float neutral);
    void Flag(bool value) { out_.U32(value ? 1 : 0); }
    void I32(int32_t value) { out_.U32(static_cast<uint32_t>(value)); }
    template <typename T>
    void Count(const std::vector<T>& items) {
        I32(static_cast<int32_t>(items.size()));
    }

    int32_t version_;
    ByteWriter out_;
};

}  // namespace Authoring
