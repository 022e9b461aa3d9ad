#pragma once

#include <filesystem>

#include <pugixml.hpp>

#include "authoring/EmberDocument.h"

namespace Authoring {

// A particle effect file described in XML:
//   <ember version="0x28000">
//     <scene>
//       <image id="1" name="glow" picture="glow.png"/>
//       <material id="1" values="13 numbers"> <map slot="2" image="1" values="5 numbers"/> </material>
//       <object id="1" name="quad" material="1" transform="12 numbers">
//         <vertices>x y z; ...</vertices> <faces>0 1 2; ...</faces>
//         <channel> <vertices>u v; ...</vertices> <faces>0 1 2; ...</faces> </channel>
//       </object>
//       <instance id="1" object="1" scale="1 1 1"/>
//     </scene>
//     <shape id="1" name="spark" fps="10" loop="0" reverse="0" ping_pong="0" random_start="0">
//       <frame picture="spark.png" width="32" height="32"/>
//     </shape>
//     <shape id="2" name="live" source="atlas"/>   (frames from the host's image provider)
//     <emitter name="fire" shape="point|line|circle|disc|rectangle" tint="r g b a" force="x y"
//              uniform="0" points="1 1" reverse="0" both="1" three_d="0" trigger="birth|death"
//              duration="100">
//       <curve name="rate_factor" smooth="0">time value; time value</curve>
//       <layer name="sparks" shape="1" additive="1" direction_mode="0" direction_angle="0"
//              flip_x="0" flip_y="0" single_burst="0" unlimited_life="0" random_spin_sign="0"
//              random_orbit_sign="0" separate_height="0" follow="0" newest_first="0"
//              orientation="1" rotation="0 0 0" source_alpha="1" burst="1" pivot="0 0">
//         <curve name="life">0 50</curve>
//         <gradient repeat="1" random="0">time r g b a; ...</gradient>
//         <mesh instance="1" weight="1" scale="1" random_axis="0"/>
//         <emitter .../>   (sub-emitters, the same element)
//       </layer>
//     </emitter>
//   </ember>
// Curve names are those of EmberDescription::EmitterCurveName and LayerCurveName; a curve
// element without keys writes a curve of none. Picture paths are relative to the
// description's folder.
class EmberDescription {
public:
    static EmberDocument Read(const pugi::xml_node& ember, const std::filesystem::path& folder);
    // Writes the effect file of a description file.
    static void WriteFiles(const std::filesystem::path& description, const std::filesystem::path& output);

    static const char* EmitterCurveName(int curve);
    static const char* LayerCurveName(int curve);
};

}  // namespace Authoring
