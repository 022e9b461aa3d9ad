/*
 * Parses quest XML, turning a FileError into a fatal error, and finds a parent's first child that
 * has a name, which passes over the nameless text nodes.
 */
#include "quest/QuestDataFile.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "tools/XMLParser.h"

namespace Ostrel {

std::unique_ptr<QuestElement> ParseQuestDataFile(const std::string& path) {
    try {
        return GameTools::XMLParser().ParseFile(path);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

QuestElement* FirstElementChild(QuestElement& parent) {
    for (size_t i = 0; i < parent.GetChildCount(); ++i) {
        if (!parent.GetChild(i)->GetName().empty()) return parent.GetChild(i);
    }
    return nullptr;
}

}  // namespace Ostrel
