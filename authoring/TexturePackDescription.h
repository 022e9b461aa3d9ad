#pragma once

#include <filesystem>
#include <vector>

#include <pugixml.hpp>

#include "authoring/TexturePackWriter.h"
#include "engine/graphics/ShaderDescriptor.h"

namespace Authoring {

// A texture pack described in XML:
//   <texture_pack pages="sheet0" page_count="1" width="256" height="64">
//     <layer name="fall" rate="8">
//       <frame page="0" rect="x y width height" offset="x y" rotated="0"/> ...
//     </layer>
//   </texture_pack>
// The pages are the numbered frames of the pack's material (the last characters of
// `pages` become the page number); rectangles are pixels of a page of the given size,
// turned into page texture coordinates. Frames carry no hit mask (opaque everywhere).
class TexturePackDescription {
public:
    static void Read(const pugi::xml_node& pack, std::vector<TexturePackWriter::NamedLayer>& layers,
                     CorvaneEngine::ShaderDescriptor& material);
    // Writes the pack and its material (the same path with the extension "srf").
    static void WriteFiles(const std::filesystem::path& description, const std::filesystem::path& output);
};

}  // namespace Authoring
