/*
 * Turns a particles element into system parameters and a material with one texture stage. Read
 * overwrites values in the parameters it is given, and for most settings something left out of the
 * description keeps the value already there. WriteFiles starts from default-constructed objects,
 * so their defaults fill such gaps, and it writes the two files only after Read has accepted
 * everything.
 */
#include "authoring/ParticleDescription.h"

#include <stdexcept>

#include "authoring/DescriptionValues.h"
#include "authoring/MaterialWriter.h"
#include "authoring/ParticleSystemWriter.h"

namespace Authoring {
namespace {

using Parameters = CorvaneEngine::ParticleSystemParameters;
using Values = DescriptionValues;

// The six keys of a curve from one value or six; `convert` makes a key from its numbers.
template <typename T, typename Convert>
void ReadKeys(const pugi::xml_node& particles, const char* name, size_t width, Parameters::Keys<T>& keys,
              Convert convert) {
    const pugi::xml_node node = particles.child(name);
    if (!node) return;
    const auto groups = Values::Groups(node, width);
    if (groups.size() != 1 && groups.size() != keys.size()) Values::Fail(node, "give one key or six");
    // A single group is repeated for every key, which makes the curve constant: one size of 2
    // gives 2 at all six keys.
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = convert(groups[groups.size() == 1 ? 0 : i]);
}

// An attribute that is "off" or a number: sets the switch and the value.
void ReadSwitch(const pugi::xml_node& node, const char* name, bool& on, float& value) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (attribute.empty()) return;
    // Any value but "off" turns the switch on and is then read as a number. "off" leaves the old
    // number in place, and a missing attribute leaves both alone.
    on = std::string(attribute.value()) != "off";
    if (on) value = Values::Number(node, name, value);
}

}  // namespace

void ParticleDescription::Read(const pugi::xml_node& particles, Parameters& parameters,
                               CorvaneEngine::ShaderDescriptor& material) {
    if (std::string(particles.name()) != "particles")
        throw std::runtime_error("the description's root is not <particles>");
    // A missing attribute reads as an empty string, so missing and empty names fail alike.
    const std::string texture = particles.attribute("texture").value();
    if (texture.empty()) Values::Fail(particles, "attribute texture is missing");
    const bool additive = Values::Choice(particles, "blend", {"alpha", "add"}, 0) == 1;
    material.alphaBlend = true;
    material.sourceBlend = 4;                      // source alpha
    material.destinationBlend = additive ? 1 : 5;  // one, or one minus source alpha
    material.AddTextureStage(texture, false, true);

    parameters.maximumParticles = Values::Count(particles, "maximum", parameters.maximumParticles);
    parameters.lifetime = Values::Number(particles, "lifetime", parameters.lifetime);
    ReadSwitch(particles, "gravity", parameters.gravityOn, parameters.gravity);
    ReadSwitch(particles, "floor", parameters.floorOn, parameters.floorHeight);
    ReadSwitch(particles, "stop_speed", parameters.stopKill, parameters.minimumSpeedFactor);
    parameters.bounceFactor = Values::Number(particles, "bounce", parameters.bounceFactor);
    // The present setting is passed as the position of its word in the list, 0 for smooth and 1
    // for stepped, so that it serves as the fallback.
    parameters.smoothKeys =
        Values::Choice(particles, "keys", {"smooth", "stepped"}, parameters.smoothKeys ? 0 : 1) == 0;
    // The position in the list is itself the stored mode, emitter 0 and box 1, so the order of the
    // words matters. Unlike the settings above, the fallback is a fixed 0 and not the present
    // value.
    parameters.emissionMode = static_cast<uint32_t>(Values::Choice(particles, "mode", {"emitter", "box"}, 0));
    if (const pugi::xml_attribute box = particles.attribute("box"); !box.empty()) {
        // Groups reads from an element, so the attribute's text is copied into a throwaway one.
        pugi::xml_document scratch;
        scratch.append_child("box").text().set(box.value());
        const auto corners = Values::Groups(scratch.child("box"), 6);
        if (corners.size() != 1) Values::Fail(particles, "attribute box needs six numbers");
        // The first three numbers are the minimum corner, the last three the maximum: -1, 0, -1,
        // 1, 2, 1 spans x -1 to 1, y 0 to 2 and z -1 to 1.
        parameters.emissionBox.localMin = {corners[0][0], corners[0][1], corners[0][2]};
        parameters.emissionBox.localMax = {corners[0][3], corners[0][4], corners[0][5]};
    }

    // These index without checking, so the width given to ReadKeys must match the converter: 1 for
    // scalar, 3 for vector, 4 for the colour.
    const auto scalar = [](const std::vector<float>& v) { return v[0]; };
    const auto vector = [](const std::vector<float>& v) { return CorvaneEngine::Vector3{v[0], v[1], v[2]}; };
    ReadKeys(particles, "emission", 1, parameters.emission, scalar);
    ReadKeys(particles, "life", 1, parameters.life, scalar);
    ReadKeys(particles, "life_spread", 1, parameters.lifeSpread, scalar);
    ReadKeys(particles, "direction", 3, parameters.direction, vector);
    ReadKeys(particles, "direction_spread", 3, parameters.directionSpread, vector);
    ReadKeys(particles, "colour", 4, parameters.colour, [](const std::vector<float>& v) {
        return CorvaneEngine::Color{v[0], v[1], v[2], v[3]};
    });
    ReadKeys(particles, "size", 1, parameters.size, scalar);
    ReadKeys(particles, "speed", 1, parameters.speed, scalar);
    ReadKeys(particles, "speed_spread", 1, parameters.speedSpread, scalar);
}

void ParticleDescription::WriteFiles(const std::filesystem::path& description, const std::filesystem::path& output) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(description.c_str());
    if (!parsed) throw std::runtime_error(description.string() + ": " + parsed.description());
    Parameters parameters;
    CorvaneEngine::ShaderDescriptor material;
    // A root with another name is refused in Read, whose message does not include the file name,
    // unlike the parse error above.
    Read(document.document_element(), parameters, material);
    ParticleSystemWriter::WriteTo(output, parameters);
    // The material lies beside the output under the same stem, so "fire.abc" gets "fire.srf".
    MaterialWriter::WriteTo(std::filesystem::path(output).replace_extension(".srf"), material);
}

}  // namespace Authoring
