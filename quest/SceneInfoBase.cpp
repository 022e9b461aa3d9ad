/*
 * Turns the attributes of a scene element into file paths under the scenes folder.
 */
#include "quest/SceneInfoBase.h"

#include "quest/QuestLog.h"

namespace Ostrel {

SceneInfoBase::SceneInfoBase() = default;

SceneInfoBase::~SceneInfoBase() = default;

std::string SceneInfoBase::ScenePath(std::string_view folder, std::string_view file) {
    std::string path = std::string(kScenesFolder).append(folder);
    // An empty folder leaves the prefix's own backslash last, so none is added; folder "cave" with
    // file "a.xml" gives data\scenes\cave\a.xml.
    if (path.back() != '\\') path += '\\';
    return path.append(file);
}

std::string SceneInfoBase::RequiredAttribute(GameTools::XMLNode<char>& element, std::string_view name) {
    const char* value = element.GetAttribute(name);
    if (value == nullptr) {
        RaiseQuestFatalError("Scene info: element '" + element.GetName() + "' has no '" + std::string(name) +
                             "' attribute!");
    }
    return value;
}

void SceneInfoBase::Load(GameTools::XMLNode<char>& element) {
    // Clearing first keeps a repeated load from retaining the old glints or hints path when the
    // new element has none.
    folder_.clear();
    sceneFile_.clear();
    glintsFile_.clear();
    hintsFile_.clear();
    std::string folder = RequiredAttribute(element, "scene_folder");
    const std::string sceneFile = RequiredAttribute(element, "scene_file");
    // The folder must be stored before any FolderPath call, since that function builds on folder_.
    folder_ = std::move(folder);
    sceneFile_ = FolderPath(sceneFile);
    if (const char* glints = element.GetAttribute("glints_file")) glintsFile_ = FolderPath(glints);
    if (const char* hints = element.GetAttribute("hints_file")) hintsFile_ = FolderPath(hints);
}

}  // namespace Ostrel
