/*
 * Walks an XML tree and hands each recognised resource to the sink as a finished record. ParseNode
 * finds the named elements and builds their full names, ParseResource picks the reader for the
 * tag, and the readers fill in the record's fields. Records reach the sink one at a time in
 * document order, during the ParseNode call, and the parser keeps none of them. The element tree
 * must therefore stay alive until ParseNode returns.
 */
#include "tools/ResourceFileParser.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/FilePaths.h"
#include "engine/core/StringUtils.h"
#include "tools/NumberLists.h"

namespace GameTools {

namespace {

constexpr uint32_t kBlendSourceAlpha = 4;
constexpr uint32_t kBlendInverseSourceAlpha = 5;

// An absent attribute leaves out as it was, so the value the caller set beforehand serves as the
// default. ReadUInt and ReadInt work the same way.
void ReadFloat(XMLNode<char>& element, std::string_view attribute, float& out) {
    if (const char* value = element.GetAttribute(attribute)) CorvaneEngine::StringToFloat(value, out);
}

void ReadUInt(XMLNode<char>& element, std::string_view attribute, uint32_t& out) {
    if (const char* value = element.GetAttribute(attribute)) CorvaneEngine::StringToUInt(value, out);
}

// A signed decimal integer; negative values come back from their unsigned wrap.
void ReadInt(XMLNode<char>& element, std::string_view attribute, int32_t& out) {
    if (const char* value = element.GetAttribute(attribute)) {
        uint32_t number = 0;
        CorvaneEngine::StringToUInt(value, number);
        out = static_cast<int32_t>(number);
    }
}

}  // namespace

ResourceFileParser::ResourceFileParser(std::string_view resourcesFile, Sink sink)
    : resourcesFile_(resourcesFile), sink_(std::move(sink)) {}

void ResourceFileParser::ParseNode(XMLNode<char>& element, const std::string& prefix) {
    // Depth first in document order, from an explicit list: nesting depth is bounded only
    // by memory.
    std::vector<std::pair<XMLNode<char>*, std::string>> pending;
    pending.emplace_back(&element, prefix);
    while (!pending.empty()) {
        // The entry is moved out before pop_back destroys it. Each entry carries its own prefix,
        // so extending this one does not affect siblings still waiting.
        auto [node, nodePrefix] = std::move(pending.back());
        pending.pop_back();
        const char* name = node->GetAttribute("name");
        if (name != nullptr && *name != '\0') {
            ParseResource(*node, nodePrefix + name);
            continue;
        }
        const std::string& tag = node->GetName();
        // With an empty starting prefix, a "ui" group holding a "menu" group holding a shader
        // named "ok" gives "ui/", then "ui/menu/", then the full name "ui/menu/ok".
        if (!tag.empty() && tag != "resources") nodePrefix += tag + "/";
        // Children go on in reverse because the list is taken from its back: for A and B, B is
        // pushed first, so A and all below it are handled before B.
        for (std::size_t i = node->GetChildCount(); i > 0; --i) pending.emplace_back(node->GetChild(i - 1), nodePrefix);
    }
}

void ResourceFileParser::ParseResource(XMLNode<char>& element, std::string name) {
    ResourceRecord record;
    const std::string& tag = element.GetName();
    if (tag == "shader") {
        record.kind = ResourceRecord::kShader;
        ReadShader(element, record);
    } else if (tag == "model") {
        record.kind = ResourceRecord::kModel;
        ReadModel(element, record);
    } else if (tag == "particles") {
        record.kind = ResourceRecord::kParticleSystem;
        ReadFileName(element, record);
    } else if (tag == "texture_pack") {
        record.kind = ResourceRecord::kTexturePack;
        ReadFileName(element, record);
    } else {
        // Returning here skips the sink, so an unknown tag leaves no record behind.
        return;
    }
    element.ReadBoolAttribute("temporary_textures", record.temporaryTextures);
    record.name = std::move(name);
    sink_(std::move(record));
}

void ResourceFileParser::ReadShader(XMLNode<char>& element, ResourceRecord& record) {
    std::string texture;
    element.ReadStringAttribute("texture_name", texture);
    bool alphaBlend = false;
    bool mipMap = false;
    bool borderClamp = true;
    uint32_t grid[2] = {1, 1};
    uint32_t frameCount = 1;
    float speed = 0.0f;
    element.ReadBoolAttribute("alpha_blend", alphaBlend);
    element.ReadBoolAttribute("mip_map", mipMap);
    element.ReadBoolAttribute("border_clamp", borderClamp);
    if (const char* netSize = element.GetAttribute("net_size")) {
        // Clearing the 1 by 1 default first means a number missing from the text counts as 0,
        // since ParseUIntList leaves unwritten entries alone.
        grid[0] = grid[1] = 0;
        ParseUIntList(netSize, grid);
    }
    ReadUInt(element, "frame_count", frameCount);
    ReadFloat(element, "animation_speed", speed);
    ReadInt(element, "life_time", record.lifeTime);
    element.ReadBoolAttribute("do_not_skip_frames", record.doNotSkipFrames);

    CorvaneEngine::ShaderDescriptor& material = record.material;
    if (alphaBlend) {
        material.alphaBlend = true;
        material.sourceBlend = kBlendSourceAlpha;
        material.destinationBlend = kBlendInverseSourceAlpha;
    }
    // The blend settings above are kept even when there is no texture; only the texture stage is
    // left out.
    if (texture.empty()) return;
    // A stage holds at most 65,535 frames.
    const auto frames = static_cast<uint16_t>(std::min<uint32_t>(frameCount, std::numeric_limits<uint16_t>::max()));
    // The frame count is tested before the grid: below 2 the texture is a plain still image
    // whatever net_size says. With 8 frames, a missing net_size or "1,1" selects a frame sequence,
    // while "4,2" selects tiles of one grid. The limit on frames is applied before narrowing, so
    // 70000 becomes 65535 instead of wrapping to 4464.
    if (frameCount < 2) {
        material.AddTextureStage(texture, mipMap, borderClamp);
    } else if (grid[0] == 1 && grid[1] == 1) {
        material.AddFrameSequenceStage(texture, frames, speed, mipMap, borderClamp);
    } else {
        material.AddTileGridStage(grid[0], grid[1], texture, frames, speed, mipMap, borderClamp);
    }
}

void ResourceFileParser::ReadModel(XMLNode<char>& element, ResourceRecord& record) {
    ReadFileName(element, record);
    element.ReadBoolAttribute("color_verticies", record.vertexColours);
    ReadFloat(element, "animation_speed", record.animationSpeed);
    // The threshold lies just below zero, so a speed of 0 still counts as animated while -1 does
    // not.
    record.animated = record.animationSpeed > -0.0001f;
}

void ResourceFileParser::ReadFileName(XMLNode<char>& element, ResourceRecord& record) {
    // A missing or empty file name leaves the path at the resources file itself.
    const char* fileName = element.GetAttribute("file_name");
    record.path = fileName != nullptr && *fileName != '\0' ? CorvaneEngine::MakeRelativePath(resourcesFile_, fileName)
                                                           : resourcesFile_;
}

}  // namespace GameTools
