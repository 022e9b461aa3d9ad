#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/XMLNode.h"

namespace SceneTools {

// Reads a scene's XML file and rewrites its tree so that every section is complete: sections
// are copied from other scene files ("include"), template elements merged from them
// ("template"), layers that host another scene ("scene_player") turned into records for the
// scene player, and GUI depth reserved for the hosted scenes ("extra_height"). Other scene
// files are known by alias through include lists; during one load each is parsed and
// prepared once, in one include library. Every failure ends the program through the fatal
// error path.
class SceneLoader {
public:
    using Node = GameTools::XMLNode<char>;

    // One layer of the loaded scene that hosts another scene.
    struct ChildSceneRecord {
        std::string layerPath;  // tags from the layers section down, joined by "/"
        std::string sceneFile;
    };

    struct IncludedScene {
        std::string file;
        std::unique_ptr<Node> root;
        bool parsed = false;
    };

    // The scenes one load knows by alias, and the limits that keep a damaged or hostile set
    // of files from exhausting the stack or the memory.
    struct IncludeLibrary {
        std::map<std::string, IncludedScene, std::less<>> scenes;
        size_t nesting = 0;
        size_t copiedElements = 0;
    };

    // Deeper nesting of elements, templates, hosted and included scenes ends the load.
    static constexpr size_t kMaxNesting = 1000;
    // Elements that includes and templates may copy in one load.
    static constexpr size_t kMaxCopiedElements = 200000;

    SceneLoader() = default;
    virtual ~SceneLoader() = default;
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // The prepared tree of the scene file (a data path); the caller owns it.
    std::unique_ptr<Node> Load(std::string_view sceneFile);
    // The hosting layers of the last load, in document order.
    const std::vector<ChildSceneRecord>& GetChildScenes() const { return childScenes_; }

    // Adds the list's entries: an alias keeps its first file.
    static void LoadIncludeList(std::string_view listFile, IncludeLibrary& library);
    // The aliased scene's prepared root (null for a file without elements), parsed on first use.
    static Node* FindIncludedScene(IncludeLibrary& library, std::string_view alias);
    static const std::string& GetIncludedSceneFile(IncludeLibrary& library, std::string_view alias);
    static void ClearIncludeLibrary(IncludeLibrary& library);

private:
    // Raises the library's nesting for one level of recursion; too deep ends the load.
    class NestingGuard {
    public:
        NestingGuard(const SceneLoader& loader, IncludeLibrary& library);
        ~NestingGuard() { --library_.nesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        IncludeLibrary& library_;
    };

    static std::unique_ptr<Node> Parse(std::string_view file);
    void Preprocess(Node& root, IncludeLibrary& library, bool recordChildScenes);
    Node* RequireIncludedScene(IncludeLibrary& library, std::string_view alias, std::u16string_view what) const;

    void IncludeSection(Node& section, IncludeLibrary& library) const;
    std::unique_ptr<Node> CopySection(const Node& element, IncludeLibrary& library) const;

    // Each returns the element, or the node that took its place when its text changed.
    Node* ResolveTemplates(Node* element, std::string_view sectionTag, IncludeLibrary& library) const;
    Node* FindTemplateSource(std::string_view value, const Node& element, std::string_view sectionTag,
                             IncludeLibrary& library) const;
    Node* MergeTemplate(Node& source, Node* element, std::string_view sectionTag, IncludeLibrary& library) const;

    void ResolveScenePlayers(Node& layers, IncludeLibrary& library, bool recordChildScenes);
    int64_t ResolveHostedLayers(Node& layers, IncludeLibrary& library, bool recordChildScenes);
    void VisitLayer(Node& layer, int64_t& pending, IncludeLibrary& library, bool recordChildScenes);
    int64_t HostScene(Node& layer, IncludeLibrary& library, bool recordChildScenes);

    std::string sceneFile_;
    std::u16string scenePath_;
    std::vector<ChildSceneRecord> childScenes_;
};

}  // namespace SceneTools
