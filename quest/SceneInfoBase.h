#pragma once

#include <string>
#include <string_view>

#include "tools/XMLNode.h"

namespace Ostrel {

// Where a scene's files lie: its folder under "data\scenes" and the paths of its scene,
// glint and hint files, read from the attributes of a place or subscreen element.
class SceneInfoBase {
public:
    static constexpr char kScenesFolder[] = "data\\scenes\\";

    SceneInfoBase();
    virtual ~SceneInfoBase();
    SceneInfoBase(const SceneInfoBase&) = delete;
    SceneInfoBase& operator=(const SceneInfoBase&) = delete;

    // Reads "scene_folder", "scene_file", "glints_file" and "hints_file". An absent glints
    // or hints file leaves its path empty; a missing folder or scene file is fatal.
    void Load(GameTools::XMLNode<char>& element);

    const std::string& GetFolder() const { return folder_; }
    const std::string& GetSceneFile() const { return sceneFile_; }
    const std::string& GetGlintsFile() const { return glintsFile_; }
    const std::string& GetHintsFile() const { return hintsFile_; }

    // "data\scenes\" + folder + "\" + file, with exactly one "\" before the file.
    static std::string ScenePath(std::string_view folder, std::string_view file);

protected:
    // A file of the scene's folder.
    std::string FolderPath(std::string_view file) const { return ScenePath(folder_, file); }
    // The attribute's value; fatal, naming the element and the attribute, when absent.
    static std::string RequiredAttribute(GameTools::XMLNode<char>& element, std::string_view name);

private:
    std::string folder_;
    std::string sceneFile_;
    std::string glintsFile_;
    std::string hintsFile_;
};

}  // namespace Ostrel
