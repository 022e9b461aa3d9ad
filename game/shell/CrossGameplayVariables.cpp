/*
 * Reads a list of variable names from an XML file and copies those variables between two stores.
 * Load finds and parses the file and hands its root to ReadNames, whose result is the list Copy
 * expects.
 */
#include "game/shell/CrossGameplayVariables.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneVariableManager.h"
#include "tools/XMLParser.h"

namespace TheGame {

std::vector<std::string> CrossGameplayVariables::Load() {
    const CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    // A missing file manager counts as a missing file: the list is empty, and Copy then changes
    // nothing.
    if (files == nullptr || !files->FileExists(kPath)) return {};
    try {
        const auto root = GameTools::XMLParser().ParseFile(kPath);
        return ReadNames(*root, CorvaneEngine::ToWideString(kPath));
    } catch (const CorvaneEngine::FileError& error) {
        // No return follows, so this relies on the call not coming back.
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

std::vector<std::string> CrossGameplayVariables::ReadNames(GameTools::XMLNode<char>& root,
                                                           std::u16string_view fileName) {
    std::vector<std::string> names;
    for (size_t i = 0; i < root.GetChildCount(); ++i) {
        GameTools::XMLNode<char>& child = *root.GetChild(i);
        if (child.GetName().empty()) continue;
        if (const char* name = child.GetAttribute("name")) {
            // Duplicates are kept; one only makes Copy set the same variable twice.
            names.emplace_back(name);
        } else {
            CorvaneEngine::LogError(u"'" + std::u16string(fileName) + u"': the element '" +
                                    CorvaneEngine::ToWideString(child.GetName()) +
                                    u"' has no 'name' attribute and is skipped");
        }
    }
    return names;
}

void CrossGameplayVariables::Copy(const std::vector<std::string>& names, const SceneTools::SceneVariableManager& from,
                                  SceneTools::SceneVariableManager& to) {
    // Variables of the target that are not listed keep their values.
    for (const std::string& name : names) to.SetVariable(name, from.GetVariable(name));
}

}  // namespace TheGame
