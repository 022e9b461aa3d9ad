/*
 * Turns the names file into slot and place pairs in document order, which MapHUD then uses as its
 * index.
 */
#include "game/play/hud/MapLocationList.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "tools/XMLParser.h"

namespace Ostrel {

std::vector<MapLocationList::Entry> MapLocationList::Read(GameTools::XMLNode<char>& root) {
    std::vector<Entry> entries;
    for (size_t i = 0; i < root.GetChildCount(); ++i) {
        GameTools::XMLNode<char>* child = root.GetChild(i);
        // A child without a name is no element and gives no entry.
        if (child->GetName().empty()) continue;
        const char* place = child->GetAttribute("name");
        entries.push_back({child->GetName(), place != nullptr ? place : ""});
    }
    return entries;
}

std::vector<MapLocationList::Entry> MapLocationList::ReadFile(const std::string& path) {
    try {
        const auto root = GameTools::XMLParser().ParseFile(path);
        if (root != nullptr) return Read(*root);
        // Reached when the parser returns no root; a FileError thrown on the way ends the game
        // with its own message instead.
        CorvaneEngine::RaiseFatalError(u"Map: Cannot read names file '" + CorvaneEngine::ToWideString(path) + u"'");
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

}  // namespace Ostrel
