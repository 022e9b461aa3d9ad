#pragma once

#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUISoundManager;
}

namespace TheGame {

// The interface sounds of "data\audio\gui_sounds.xml": every child of the root adds the
// sound of its "file_name" (kept in memory when "store_in_memory" is non-zero) to the set
// named by its element name.
class GUISoundList {
public:
    static constexpr char kPath[] = "data\\audio\\gui_sounds.xml";

    static void AddTo(GameTools::XMLNode<char>& root, CorvaneEngine::GUISoundManager& sounds);
};

}  // namespace TheGame
