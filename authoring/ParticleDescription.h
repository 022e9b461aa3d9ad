#pragma once

#include <filesystem>

#include <pugixml.hpp>

#include "engine/graphics/ParticleSystemParameters.h"
#include "engine/graphics/ShaderDescriptor.h"

namespace Authoring {

// A particle system described in XML:
//   <particles texture="glow" blend="add|alpha" maximum="60" lifetime="4" gravity="off|1.0"
//              floor="off|-1" bounce="0.9" stop_speed="off|0.4" keys="smooth|stepped"
//              mode="emitter|box" box="x0 y0 z0 x1 y1 z1">
//     <emission>20</emission> <life>2</life> <life_spread>0.5</life_spread>
//     <direction>0 1 0</direction> <direction_spread>0.3 0.3 0</direction_spread>
//     <colour>1 1 1 0; 1 1 1 1; ...</colour> <size>8</size> <speed>0.2</speed> <speed_spread>0.1</speed_spread>
//   </particles>
// Each curve is one value (or vector, or colour r g b a) for all six keys, or six of them
// separated by ';'. Missing curves and attributes keep the defaults of the engine's
// default system. The texture is stored in the material as given (a name without a
// folder is found beside the material).
class ParticleDescription {
public:
    static void Read(const pugi::xml_node& particles, CorvaneEngine::ParticleSystemParameters& parameters,
                     CorvaneEngine::ShaderDescriptor& material);
    // Writes the system and its material (the same path with the extension "srf").
    static void WriteFiles(const std::filesystem::path& description, const std::filesystem::path& output);
};

}  // namespace Authoring
