#pragma once

#include <string>
#include <vector>

namespace GameTools {
template <typename Char>
class XMLNode;
}

namespace Ostrel {

// The map's names file: every element child of the root names one location; the child's
// element name is its slot in the map scene ("root_container/<slot>/slot/..."), its
// "name" attribute the place it stands for (empty when missing).
class MapLocationList {
public:
    struct Entry {
        std::string slot;
        std::string place;
    };

    static std::vector<Entry> Read(GameTools::XMLNode<char>& root);
    // The file at the engine path; a file that cannot be read or parsed ends the game.
    static std::vector<Entry> ReadFile(const std::string& path);
};

}  // namespace Ostrel
