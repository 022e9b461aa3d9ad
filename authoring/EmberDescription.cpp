/*
 * Builds an EmberDocument from an XML description and hands it to EmberWriter. WriteFiles loads
 * the XML and calls Read, which walks the scene, the shapes and the emitters in turn, with picture
 * files looked up from the description's own folder. Emitters and layers nest in each other, so
 * ReadEmitter and ReadLayer call one another down the tree. Many missing attributes fall back to
 * defaults, while malformed numbers, unknown curve names and unreadable pictures throw and stop
 * the whole read.
 */
#include "authoring/EmberDescription.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/DescriptionValues.h"
#include "authoring/EmberWriter.h"

namespace Authoring {

namespace {

using Values = DescriptionValues;

// A name's position is its curve number, used as the index into the emitter's curves, so zoom is
// curve 8. Inserting or reordering names would renumber the curves, and the count of 20 given to
// ReadCurves has to follow the table's length.
constexpr const char* kEmitterCurves[] = {
    "life_factor",  "rate_factor",       "opacity_factor", "spin_factor",  "mesh_spin_factor",
    "speed_factor", "weight_factor",     "spare_factor",   "zoom",         "tint_amount",
    "size_factor",  "turbulence_factor", "emission_angle", "angle_spread", "shape_angle",
    "shape_width",  "shape_height",      "force_factor",   "orbit_factor", "pull_factor"};

// Numbered by position like the emitter table, but separately: size is curve 7 here.
constexpr const char* kLayerCurves[] = {"life",
                                        "emission_rate",
                                        "opacity",
                                        "spare",
                                        "spin",
                                        "mesh_spin",
                                        "speed",
                                        "size",
                                        "height",
                                        "weight",
                                        "turbulence",
                                        "force_weight",
                                        "elevation_from",
                                        "elevation_to",
                                        "orbit",
                                        "pull",
                                        "life_variation",
                                        "size_variation",
                                        "height_variation",
                                        "rate_variation",
                                        "speed_variation",
                                        "spare_variation",
                                        "force_weight_variation",
                                        "opacity_variation",
                                        "turbulence_variation",
                                        "orbit_variation",
                                        "pull_variation",
                                        "weight_variation",
                                        "spin_variation",
                                        "mesh_spin_variation",
                                        "size_over_life",
                                        "height_over_life",
                                        "speed_over_life",
                                        "spin_over_life",
                                        "mesh_spin_over_life",
                                        "turbulence_over_life",
                                        "force_weight_over_life",
                                        "weight_over_life",
                                        "spare_over_life",
                                        "opacity_over_life",
                                        "orbit_over_life",
                                        "pull_over_life"};

int32_t Int(const pugi::xml_node& node, const char* name, int32_t fallback) {
    const float value = Values::Number(node, name, static_cast<float>(fallback));
    // 2147483520 is the largest float below 2^31 (neighbouring floats are 128 apart there), so
    // whatever passes can be cast to int32_t without overflow.
    if (value != std::floor(value) || std::fabs(value) > 2147483520.0f) {
        Values::Fail(node, std::string("attribute ") + name + " is not a whole number");
    }
    return static_cast<int32_t>(value);
}

bool Switch(const pugi::xml_node& node, const char* name, bool fallback) {
    // Takes numbers only: 0 is off, another whole number is on, and the word true is an error.
    return Int(node, name, fallback ? 1 : 0) != 0;
}

// An attribute of exactly `count` numbers separated by blanks, written into `values`
// when present.
template <typename T>
void List(const pugi::xml_node& node, const char* name, T* values, size_t count) {
    const pugi::xml_attribute attribute = node.attribute(name);
    // Leaves the caller's values as they were, which makes their initial contents the defaults.
    if (attribute.empty()) return;
    std::istringstream text(attribute.value());
    std::vector<std::string> words{std::istream_iterator<std::string>(text), std::istream_iterator<std::string>()};
    if (words.size() != count) {
        Values::Fail(node, std::string("attribute ") + name + " needs " + std::to_string(count) + " numbers");
    }
    for (size_t i = 0; i < count; ++i) {
        char* end = nullptr;
        const float value = std::strtof(words[i].c_str(), &end);
        if (*end != '\0' || !std::isfinite(value)) Values::Fail(node, "\"" + words[i] + "\" is not a number");
        values[i] = static_cast<T>(value);
    }
}

// Reads groups of `width` numbers into one flat list: "0 0 0; 1 0 0" with width 3 becomes six
// values in a row, and a group of another size still fails. An absent element gives an empty list.
template <typename T>
std::vector<T> Flatten(const pugi::xml_node& node, size_t width) {
    std::vector<T> values;
    if (!node) return values;
    for (const auto& group : Values::Groups(node, width)) {
        for (float value : group) values.push_back(static_cast<T>(value));
    }
    return values;
}

// Returns the file's bytes undecoded. The name is taken relative to the folder; a missing
// attribute reads as an empty string and is refused, since the path would otherwise be the folder
// itself.
std::string ReadPicture(const pugi::xml_node& node, const std::filesystem::path& folder) {
    const std::string picture = node.attribute("picture").value();
    if (picture.empty()) Values::Fail(node, "attribute picture is missing");
    std::ifstream in(folder / picture, std::ios::binary);
    if (!in) Values::Fail(node, "cannot read " + (folder / picture).string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int CurveNumber(const pugi::xml_node& node, const char* const* names, int count) {
    const std::string name = node.attribute("name").value();
    for (int i = 0; i < count; ++i) {
        if (name == names[i]) return i;
    }
    Values::Fail(node, "no curve is named \"" + name + "\"");
}

void ReadCurves(const pugi::xml_node& parent, const char* const* names, int count, EmberCurves& curves) {
    for (const pugi::xml_node& node : parent.children("curve")) {
        // Keys are appended, so two curve elements of the same name add up to one curve, whose
        // smooth setting comes from the last of them.
        EmberCurve& curve = curves[CurveNumber(node, names, count)];
        curve.smooth = Switch(node, "smooth", false);
        for (const auto& key : Values::Groups(node, 2)) curve.keys.push_back({key[0], key[1]});
    }
}

// Images, materials, objects and instances are tied together by id: a map names its image, an
// object its material, an instance its object. The numbers are copied as written, and a missing
// one becomes 0.
void ReadScene(const pugi::xml_node& scene, const std::filesystem::path& folder, EmberDocument& document) {
    for (const pugi::xml_node& node : scene.children("image")) {
        document.images.push_back({Int(node, "id", 0), node.attribute("name").value(), ReadPicture(node, folder)});
    }
    for (const pugi::xml_node& node : scene.children("material")) {
        EmberMaterial& material = document.materials.emplace_back();
        material.id = Int(node, "id", 0);
        List(node, "values", material.values, 13);
        for (const pugi::xml_node& mapNode : node.children("map")) {
            // The map is filled completely before it is assigned. Slot 2 goes to map2 and another
            // or missing number to map1, so a later map for the same slot replaces the earlier
            // one.
            EmberMap map;
            List(mapNode, "values", map.values, 5);
            map.image = Int(mapNode, "image", 0);
            (Int(mapNode, "slot", 1) == 2 ? material.map2 : material.map1) = map;
        }
    }
    for (const pugi::xml_node& node : scene.children("object")) {
        EmberObject& object = document.objects.emplace_back();
        object.id = Int(node, "id", 0);
        object.name = node.attribute("name").value();
        object.material = Int(node, "material", 0);
        List(node, "transform", object.transform, 12);
        object.vertices = Flatten<float>(node.child("vertices"), 3);
        object.faces = Flatten<int32_t>(node.child("faces"), 3);
        // Each channel carries its own vertices, two numbers apiece, and its own faces of three,
        // separate from the object's.
        for (const pugi::xml_node& channelNode : node.children("channel")) {
            object.channels.push_back(
                {Flatten<float>(channelNode.child("vertices"), 2), Flatten<int32_t>(channelNode.child("faces"), 3)});
        }
    }
    for (const pugi::xml_node& node : scene.children("instance")) {
        EmberInstance& instance = document.instances.emplace_back();
        instance.id = Int(node, "id", 0);
        instance.object = Int(node, "object", 0);
        List(node, "scale", instance.scale, 3);
    }
}

EmberShape ReadShape(const pugi::xml_node& node, const std::filesystem::path& folder) {
    EmberShape shape;
    shape.id = Int(node, "id", 0);
    shape.name = node.attribute("name").value();
    // Presence alone decides: source="" still sets fromProvider, with an empty source.
    shape.fromProvider = !node.attribute("source").empty();
    shape.source = node.attribute("source").value();
    shape.framesPerSecond = Values::Number(node, "fps", shape.framesPerSecond);
    shape.loopCount = Int(node, "loop", 0);
    shape.reverse = Switch(node, "reverse", false);
    shape.pingPong = Switch(node, "ping_pong", false);
    shape.randomStart = Switch(node, "random_start", false);
    for (const pugi::xml_node& frame : node.children("frame")) {
        shape.frames.push_back(
            {ReadPicture(frame, folder), Values::Number(frame, "width", 1.0f), Values::Number(frame, "height", 1.0f)});
    }
    return shape;
}

// Declared ahead because ReadLayer needs it for sub-emitters while ReadEmitter needs ReadLayer.
EmberEmitter ReadEmitter(const pugi::xml_node& node);

// Combines the switches into one number: single_burst with random_orbit_sign gives 1 | 16 = 17.
// The bits are not consecutive, so they are listed beside the names and do not follow from the
// position.
int32_t LayerFlags(const pugi::xml_node& node) {
    const std::pair<const char*, int32_t> flags[] = {{"single_burst", 1},
                                                     {"unlimited_life", 2},
                                                     {"random_spin_sign", 4},
                                                     {"random_orbit_sign", 16},
                                                     {"separate_height", 32}};
    int32_t value = 0;
    for (const auto& [name, bit] : flags) {
        if (Switch(node, name, false)) value |= bit;
    }
    return value;
}

EmberLayer ReadLayer(const pugi::xml_node& node) {
    EmberLayer layer;
    // Set only when present; a layer without the attribute keeps EmberLayer's initial value, and
    // no fallback number is chosen here.
    if (!node.attribute("shape").empty()) layer.shape = Int(node, "shape", 0);
    layer.name = node.attribute("name").value();
    layer.additive = Switch(node, "additive", layer.additive);
    layer.directionMode = Int(node, "direction_mode", 0);
    layer.directionAngle = Int(node, "direction_angle", 0);
    layer.flipHorizontally = Switch(node, "flip_x", false);
    layer.flipVertically = Switch(node, "flip_y", false);
    layer.flags = LayerFlags(node);
    if (const pugi::xml_node gradient = node.child("gradient")) {
        // A gradient element replaces the layer's initial keys as a whole; without one they stay,
        // along with the initial repeat and random settings.
        layer.gradient.keys.clear();
        for (const auto& key : Values::Groups(gradient, 5))
            layer.gradient.keys.push_back({key[0], key[1], key[2], key[3], key[4]});
        layer.gradient.repeat = Int(gradient, "repeat", 1);
        layer.gradient.random = Switch(gradient, "random", false);
    }
    // The count must equal the length of kLayerCurves: a smaller one would make the last names
    // unknown, a larger one would read past the table.
    ReadCurves(node, kLayerCurves, 42, layer.curves);
    layer.followEmitter = Values::Number(node, "follow", 0.0f);
    layer.newestFirst = Switch(node, "newest_first", false);
    // The recursion ends at a layer without emitters or an emitter without layers, so its depth is
    // that of the XML.
    for (const pugi::xml_node& sub : node.children("emitter")) layer.subEmitters.push_back(ReadEmitter(sub));
    layer.orientationMode = Int(node, "orientation", 1);
    List(node, "rotation", layer.rotation, 3);
    for (const pugi::xml_node& mesh : node.children("mesh")) {
        layer.meshes.push_back({Int(mesh, "instance", 0), Int(mesh, "weight", 1), Values::Number(mesh, "scale", 1.0f),
                                Switch(mesh, "random_axis", false)});
    }
    layer.sourceAlpha = Switch(node, "source_alpha", true);
    layer.burstCount = Int(node, "burst", 1);
    List(node, "pivot", layer.pivot, 2);
    return layer;
}

EmberEmitter ReadEmitter(const pugi::xml_node& node) {
    EmberEmitter emitter;
    ReadCurves(node, kEmitterCurves, 20, emitter.curves);
    List(node, "force", emitter.force, 2);
    for (const pugi::xml_node& layer : node.children("layer")) emitter.layers.push_back(ReadLayer(layer));
    emitter.name = node.attribute("name").value();
    List(node, "tint", emitter.tint, 4);
    emitter.uniformEmission = Switch(node, "uniform", false);
    // Both counts start at 1 and are replaced together, as List insists on two numbers: points="3"
    // alone is an error.
    int32_t points[2] = {1, 1};
    List(node, "points", points, 2);
    emitter.pointCount1 = points[0];
    emitter.pointCount2 = points[1];
    emitter.reverseDirection = Switch(node, "reverse", false);
    emitter.bothDirections = Switch(node, "both", true);
    emitter.shapeType =
        static_cast<int32_t>(Values::Choice(node, "shape", {"point", "line", "circle", "disc", "rectangle"}, 0));
    emitter.flags = Switch(node, "three_d", false) ? 1 : 0;
    // By the same rule birth is 0 and death 1.
    emitter.subEmitterTrigger = static_cast<int32_t>(Values::Choice(node, "trigger", {"birth", "death"}, 0));
    emitter.duration = Values::Number(node, "duration", emitter.duration);
    return emitter;
}

}  // namespace

// The index is used unchecked: curve has to be from 0 to 19.
const char* EmberDescription::EmitterCurveName(int curve) { return kEmitterCurves[curve]; }

// Here the valid range is 0 to 41.
const char* EmberDescription::LayerCurveName(int curve) { return kLayerCurves[curve]; }

EmberDocument EmberDescription::Read(const pugi::xml_node& ember, const std::filesystem::path& folder) {
    if (std::string(ember.name()) != "ember") throw std::runtime_error("the description's root is not <ember>");
    EmberDocument document;
    document.version = Int(ember, "version", document.version);
    if (const pugi::xml_node scene = ember.child("scene")) ReadScene(scene, folder, document);
    for (const pugi::xml_node& shape : ember.children("shape")) document.shapes.push_back(ReadShape(shape, folder));
    for (const pugi::xml_node& emitter : ember.children("emitter")) document.emitters.push_back(ReadEmitter(emitter));
    return document;
}

void EmberDescription::WriteFiles(const std::filesystem::path& description, const std::filesystem::path& output) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(description.c_str());
    if (!parsed) throw std::runtime_error(description.string() + ": " + parsed.description());
    // Read finishes before WriteTo starts, so a faulty description throws before anything is
    // written. Passing the parent folder makes picture names relative to the description and not
    // to the working directory.
    EmberWriter::WriteTo(output, Read(document.document_element(), description.parent_path()));
}

}  // namespace Authoring
