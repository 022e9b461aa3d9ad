/*
 * Turns an XML texture pack description into a binary pack and its companion material. Read checks
 * the root element and page settings, fills in the material, then converts each layer's frames
 * from pixel rectangles to texture coordinates, handing both results back through its reference
 * parameters. WriteFiles loads the XML, runs Read to its end and only then writes the two files,
 * so a description that makes Read throw leaves no output.
 */
#include "authoring/TexturePackDescription.h"

#include <stdexcept>
#include <string>

#include "authoring/DescriptionValues.h"
#include "authoring/MaterialWriter.h"

namespace Authoring {
namespace {

using Values = DescriptionValues;

// The numbers of an attribute ("x y width height"), exactly `count` of them.
std::vector<float> Numbers(const pugi::xml_node& node, const char* name, size_t count) {
    // Groups reads numbers from an element's text, so the attribute's value is first copied into a
    // throwaway element of the same name.
    pugi::xml_document scratch;
    scratch.append_child(node.name()).text().set(node.attribute(name).value());
    const auto groups = Values::Groups(scratch.first_child(), count);
    if (groups.size() != 1)
        Values::Fail(node, std::string("attribute ") + name + " needs " + std::to_string(count) + " numbers");
    return groups[0];
}

}  // namespace

// Appends to `layers` and expects it empty on entry, since the closing check for a pack without
// layers looks at the whole vector.
void TexturePackDescription::Read(const pugi::xml_node& pack, std::vector<TexturePackWriter::NamedLayer>& layers,
                                  CorvaneEngine::ShaderDescriptor& material) {
    if (std::string(pack.name()) != "texture_pack")
        throw std::runtime_error("the description's root is not <texture_pack>");
    const std::string pages = pack.attribute("pages").value();
    if (pages.empty()) Values::Fail(pack, "attribute pages is missing");
    const uint32_t pageCount = Values::Count(pack, "page_count", 1);
    // The upper limit keeps the uint16_t cast below from losing bits: 65536 would become 0.
    if (pageCount == 0 || pageCount > 0xFFFF) Values::Fail(pack, "attribute page_count must be 1 to 65535");
    const float width = Values::Required(pack, "width");
    const float height = Values::Required(pack, "height");
    // Both sizes are divisors below. The negated test also turns down NaN, which `<= 0` would let
    // through.
    if (!(width > 0.0f) || !(height > 0.0f)) Values::Fail(pack, "width and height must be above 0");
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    material.AddFrameSequenceStage(pages, static_cast<uint16_t>(pageCount), 0.0f, false, true);

    for (const pugi::xml_node& layerNode : pack.children("layer")) {
        TexturePackWriter::NamedLayer named;
        named.name = layerNode.attribute("name").value();
        if (named.name.empty()) Values::Fail(layerNode, "attribute name is missing");
        named.layer.frameRate = Values::Number(layerNode, "rate", 0.0f);
        for (const pugi::xml_node& frameNode : layerNode.children("frame")) {
            GameTools::TexturePackFrame frame;
            frame.page = Values::Count(frameNode, "page", 0);
            // Pages count from 0, so a page_count of 1 allows only page 0.
            if (frame.page >= pageCount) Values::Fail(frameNode, "attribute page is past the last page");
            const std::vector<float> rect = Numbers(frameNode, "rect", 4);
            // The rectangle counts its rows from the page's top; v counts from its bottom, so
            // (u1, v1) is the frame's bottom-left corner, where a GUI window's (0, 0) lies.
            frame.u1 = rect[0] / width;
            // With height 64, a rect with y 16 and height 32 gives v1 = (64 - 16 - 32) / 64 = 0.25
            // and v2 = (64 - 16) / 64 = 0.75.
            frame.v1 = (height - rect[1] - rect[3]) / height;
            frame.u2 = (rect[0] + rect[2]) / width;
            frame.v2 = (height - rect[1]) / height;
            // True for any attribute that is present, even offset="", which then has to pass the
            // two-number check.
            if (!frameNode.attribute("offset").empty()) {
                const std::vector<float> offset = Numbers(frameNode, "offset", 2);
                frame.x = offset[0];
                frame.y = offset[1];
            }
            frame.rotated = Values::Count(frameNode, "rotated", 0) != 0;
            named.layer.frames.push_back(std::move(frame));
        }
        if (named.layer.frames.empty()) Values::Fail(layerNode, "a layer needs frames");
        layers.push_back(std::move(named));
    }
    if (layers.empty()) Values::Fail(pack, "a texture pack needs layers");
}

void TexturePackDescription::WriteFiles(const std::filesystem::path& description, const std::filesystem::path& output) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(description.c_str());
    if (!parsed) throw std::runtime_error(description.string() + ": " + parsed.description());
    std::vector<TexturePackWriter::NamedLayer> layers;
    CorvaneEngine::ShaderDescriptor material;
    Read(document.document_element(), layers, material);
    TexturePackWriter::WriteTo(output, layers);
    // replace_extension changes a temporary copy, so `output` stays as given. It must not itself
    // end in .srf, or the material would overwrite the pack.
    MaterialWriter::WriteTo(std::filesystem::path(output).replace_extension(".srf"), material);
}

}  // namespace Authoring
