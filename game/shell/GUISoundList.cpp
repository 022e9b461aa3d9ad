/*
 * Registers each child element of the sound list with the sound manager under its element name.
 */
#include "game/shell/GUISoundList.h"

#include "engine/gui/GUISoundManager.h"

namespace TheGame {

void GUISoundList::AddTo(GameTools::XMLNode<char>& root, CorvaneEngine::GUISoundManager& sounds) {
    for (size_t i = 0; i < root.GetChildCount(); ++i) {
        GameTools::XMLNode<char>& sound = *root.GetChild(i);
        // Declared inside the loop so that one element's values cannot carry over to the next.
        bool storeInMemory = false;
        sound.ReadBoolAttribute("store_in_memory", storeInMemory);
        std::string fileName;
        sound.ReadStringAttribute("file_name", fileName);
        sounds.AddSound(sound.GetName(), fileName, storeInMemory);
    }
}

}  // namespace TheGame
