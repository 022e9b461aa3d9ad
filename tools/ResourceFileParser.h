#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/ResourceRecord.h"
#include "tools/XMLNode.h"

namespace GameTools {

// Turns the elements of a "resources.xml" file into resource records. An element with a
// non-empty `name` is a resource whose tag gives its kind ("shader", "model",
// "particles", "texture_pack"; any other tag is ignored with its children); its full name
// is the prefix followed by the name. An element without a name is a group: its children
// get the prefix extended by the tag and "/", except for the tags "" and "resources".
// File names are resolved against the folder of the resources file.
class ResourceFileParser {
public:
    using Sink = std::function<void(ResourceRecord&&)>;

    ResourceFileParser(std::string_view resourcesFile, Sink sink);

    void ParseNode(XMLNode<char>& element, const std::string& prefix);

private:
    void ParseResource(XMLNode<char>& element, std::string name);
    void ReadShader(XMLNode<char>& element, ResourceRecord& record);
    void ReadModel(XMLNode<char>& element, ResourceRecord& record);
    void ReadFileName(XMLNode<char>& element, ResourceRecord& record);

    std::string resourcesFile_;
    Sink sink_;
};

}  // namespace GameTools
