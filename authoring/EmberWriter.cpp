/*
 * Serialises an EmberDocument into the bytes of a particle effect file in one forward pass. Write
 * checks the version, then a private writer puts header, scene, shapes, emitters and a closing
 * block of zeros into one shared buffer. Emitter and Layer call each other, so sub-emitters nest
 * as deep as the document does. The output carries no field names, so the order of the calls is
 * the format, and the version decides which fields exist.
 */
#include "authoring/EmberWriter.h"

#include <stdexcept>

#include "authoring/WriteFile.h"

namespace Authoring {

namespace {

// Each constant is the first version that stores a group of fields; later versions keep them. This
// one also gates emitter curve 16 and a shape's randomStart, not just the second point count.
constexpr int32_t kSecondPointCount = 0x25000;
constexpr int32_t kHeightCurves = 0x26000;
constexpr int32_t kOpacityVariation = 0x27000;
constexpr int32_t kShapeFlags = 0x28000;
constexpr int kTrailerFields = 13;

}  // namespace

float EmberWriter::NeutralEmitterValue(int curve) {
    // Factor curves (0-7, 10, 11, 17-19) and zoom (8).
    const bool one = curve <= 8 || curve == 10 || curve == 11 || curve >= 17;
    // That leaves 0 for curves 9 and 12 to 16.
    return one ? 1.0f : 0.0f;
}

float EmberWriter::NeutralLayerValue(int curve) { return curve >= 30 ? 1.0f : 0.0f; }

void EmberWriter::String(ByteWriter& out, std::string_view text) {
    // 254 characters still fit the single byte, and 300 give 255 followed by 300 in 16 bits. 65534
    // already takes the long form, in which 65535 in the 16-bit field announces the 32-bit length.
    const size_t length = text.size();
    if (length < 255) {
        out.U8(static_cast<uint8_t>(length));
    } else if (length <= 65533) {
        out.U8(255);
        out.U16(static_cast<uint16_t>(length));
    } else {
        out.U8(255);
        out.U16(65535);
        out.U32(static_cast<uint32_t>(length));
    }
    out.Bytes(text);
}

std::string EmberWriter::Write(const EmberDocument& document) {
    if (document.version < kOldestVersion || document.version > kNewestVersion) {
        throw std::runtime_error("an .ember version must lie between 0x24000 and 0x28000");
    }
    EmberWriter writer(document.version);
    writer.out_.Bytes("EMBR");
    writer.I32(document.version);
    writer.Scene(document);
    writer.Count(document.shapes);
    for (const EmberShape& shape : document.shapes) writer.Shape(shape);
    writer.Count(document.emitters);
    for (const EmberEmitter& emitter : document.emitters) writer.Emitter(emitter);
    for (int i = 0; i < kTrailerFields; ++i) writer.I32(0);
    return writer.out_.Take();
}

void EmberWriter::WriteTo(const std::filesystem::path& file, const EmberDocument& document) {
    // Write finishes before WriteFile is called, so a document it rejects leaves the target file
    // untouched.
    WriteFile(file, Write(document));
}

void EmberWriter::Scene(const EmberDocument& document) {
    Count(document.images);
    for (const EmberImage& image : document.images) {
        I32(image.id);
        String(out_, image.name);
        I32(static_cast<int32_t>(image.bytes.size()));
        out_.Bytes(image.bytes);
    }
    Count(document.materials);
    for (const EmberMaterial& material : document.materials) {
        I32(material.id);
        for (uint32_t value : material.values) out_.U32(value);
        // Both map slots take a flag, and the values follow only when it is 1, so an absent map
        // still occupies one zero field.
        for (const std::optional<EmberMap>& map : {material.map1, material.map2}) {
            Flag(map.has_value());
            if (!map) continue;
            for (uint32_t value : map->values) out_.U32(value);
            I32(map->image);
        }
    }
    Count(document.objects);
    for (const EmberObject& object : document.objects) Object(object);
    Count(document.instances);
    for (const EmberInstance& instance : document.instances) {
        I32(instance.id);
        I32(instance.object);
        for (float value : instance.scale) out_.F32(value);
    }
}

void EmberWriter::Object(const EmberObject& object) {
    I32(1);  // geometry object
    I32(object.id);
    String(out_, object.name);
    for (float value : object.transform) out_.F32(value);
    // The counts are in vertices and triangles while the loops write every number: 12 floats give
    // a count of 4. The vectors must hold whole triples (pairs for channel vertices), or the
    // leftover numbers would shift all later fields.
    I32(static_cast<int32_t>(object.vertices.size() / 3));
    for (float value : object.vertices) out_.F32(value);
    I32(static_cast<int32_t>(object.faces.size() / 3));
    for (int32_t index : object.faces) I32(index);
    Count(object.channels);
    for (const EmberChannel& channel : object.channels) {
        I32(static_cast<int32_t>(channel.vertices.size() / 2));
        for (float value : channel.vertices) out_.F32(value);
        I32(static_cast<int32_t>(channel.faces.size() / 3));
        for (int32_t index : channel.faces) I32(index);
    }
    I32(object.material);
}

void EmberWriter::Shape(const EmberShape& shape) {
    const bool flagged = version_ >= kShapeFlags;
    if (shape.fromProvider && !flagged) {
        throw std::runtime_error("shape " + shape.name + ": frames from the image provider need version 0x28000");
    }
    // The frame count changes place with the version. Before 0x28000 it comes ahead of the name;
    // from then on it follows the id and the provider flag, and a provider shape stores its source
    // name instead of a count and frames.
    if (!flagged) Count(shape.frames);
    String(out_, shape.name);
    I32(shape.id);
    if (flagged) {
        I32(shape.fromProvider ? 1 : 0);
        if (shape.fromProvider) {
            String(out_, shape.source);
        } else {
            Count(shape.frames);
        }
    }
    if (!shape.fromProvider) {
        for (const EmberFrame& frame : shape.frames) {
            I32(static_cast<int32_t>(frame.bytes.size()));
            out_.Bytes(frame.bytes);
            out_.F32(frame.width);
            out_.F32(frame.height);
        }
    }
    I32(shape.loopCount);
    out_.F32(shape.framesPerSecond);
    // These flags take one byte each, unlike the 32-bit ones that Flag writes.
    out_.U8(shape.reverse ? 1 : 0);
    out_.U8(shape.pingPong ? 1 : 0);
    if (version_ >= kSecondPointCount) out_.U8(shape.randomStart ? 1 : 0);
}

void EmberWriter::Emitter(const EmberEmitter& emitter) {
    // The lists give the file order of the curves, not a numeric one, and together they cover 0 to
    // 19. Below 0x25000 curve 16 and pointCount2 are left out silently, whereas Shape throws for a
    // provider shape the version cannot hold.
    EmitterCurves(emitter.curves, {0, 10, 1, 3, 5, 2, 11, 12, 13, 6, 8, 14, 15});
    if (version_ >= kSecondPointCount) EmitterCurves(emitter.curves, {16});
    EmitterCurves(emitter.curves, {9, 17});
    out_.F32(emitter.force[0]);
    out_.F32(emitter.force[1]);
    EmitterCurves(emitter.curves, {7});
    Count(emitter.layers);
    for (const EmberLayer& layer : emitter.layers) Layer(layer);
    String(out_, emitter.name);
    for (float channel : emitter.tint) out_.F32(channel);
    Flag(emitter.uniformEmission);
    I32(emitter.pointCount1);
    if (version_ >= kSecondPointCount) I32(emitter.pointCount2);
    Flag(emitter.reverseDirection);
    Flag(emitter.bothDirections);
    I32(emitter.shapeType);
    I32(emitter.flags);
    EmitterCurves(emitter.curves, {18, 19, 4});
    I32(emitter.subEmitterTrigger);
    out_.F32(emitter.duration);
}

void EmberWriter::Layer(const EmberLayer& layer) {
    Flag(layer.shape.has_value());
    if (layer.shape) I32(*layer.shape);
    String(out_, layer.name);
    Flag(layer.additive);
    I32(layer.directionMode);
    I32(layer.directionAngle);
    Flag(layer.flipHorizontally);
    Flag(layer.flipVertically);
    I32(layer.flags);
    Gradient(layer.gradient);
    // Across this method's lists each curve from 0 to 41 appears once; a map entry with a number
    // outside that range is not written. Curves 8, 18 and 31 need 0x26000, and curve 23 needs
    // 0x27000.
    LayerCurves(layer.curves, {0, 7, 4, 6, 1, 2, 10, 16, 17, 19, 24, 20, 30, 35, 32, 33});
    if (version_ >= kHeightCurves) LayerCurves(layer.curves, {8, 18, 31});
    LayerCurves(layer.curves, {9, 37, 27, 11, 22, 36, 39});
    if (version_ >= kOpacityVariation) LayerCurves(layer.curves, {23});
    out_.F32(layer.followEmitter);
    Flag(layer.newestFirst);
    LayerCurves(layer.curves, {3, 21, 38});
    Count(layer.subEmitters);
    // Sub-emitters sit in the middle of the layer, in the same buffer and version; the rest of
    // this layer's fields follow the last one.
    for (const EmberEmitter& sub : layer.subEmitters) Emitter(sub);
    I32(layer.orientationMode);
    for (float angle : layer.rotation) out_.F32(angle);
    LayerCurves(layer.curves, {12, 13, 14, 15, 25, 26, 40, 41, 28});
    Count(layer.meshes);
    for (const EmberMeshEntry& mesh : layer.meshes) {
        I32(mesh.instance);
        I32(mesh.weight);
        out_.F32(mesh.scale);
        Flag(mesh.randomAxis);
    }
    Flag(layer.sourceAlpha);
    I32(layer.burstCount);
    LayerCurves(layer.curves, {5, 29, 34});
    out_.F32(layer.pivot[0]);
    out_.F32(layer.pivot[1]);
}

void EmberWriter::Gradient(const EmberGradient& gradient) {
    Count(gradient.keys);
    for (const EmberColorKey& key : gradient.keys) {
        for (float value : {key.time, key.r, key.g, key.b, key.a}) out_.F32(value);
    }
    I32(gradient.repeat);
    Flag(gradient.random);
}

void EmberWriter::EmitterCurves(const EmberCurves& curves, std::initializer_list<int> numbers) {
    for (int number : numbers) Curve(curves, number, NeutralEmitterValue(number));
}

void EmberWriter::LayerCurves(const EmberCurves& curves, std::initializer_list<int> numbers) {
    for (int number : numbers) Curve(curves, number, NeutralLayerValue(number));
}

void EmberWriter::Curve(const EmberCurves& curves, int number, float neutral) {
    const auto found = curves.find(number);
    // If layer curve 30 is absent, this yields a count of 1, time 0, value 1, five zeros and
    // smooth 0. A curve present without keys is copied as it is and yields a count of 0.
    const EmberCurve curve = found != curves.end() ? found->second : EmberCurve{{EmberKey{0.0f, neutral}}, false};
    Count(curve.keys);
    for (const EmberKey& key : curve.keys) {
        out_.F32(key.time);
        out_.F32(key.value);
        // A key is seven floats in the file; the document supplies two, and zeros fill the rest.
        for (int i = 0; i < 5; ++i) out_.F32(0.0f);
    }
    Flag(curve.smooth);
}

}  // namespace Authoring
