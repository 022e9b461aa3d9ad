#pragma once

#include <cstdint>
#include <string>

#include "tools/XMLNode.h"

namespace Ostrel {

// One findable object of a hidden-object list. Its name is the tag of its element in the
// item file and equals the name of its layer in the scene; clicks are matched by it.
class Item {
public:
    // Reads "layer_full_name", "silhouette_name" and "hint_position" (0, 0 when absent).
    explicit Item(GameTools::XMLNode<char>& element);
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    const std::string& GetName() const { return name_; }
    const std::string& GetLayerFullName() const { return layerFullName_; }
    const std::string& GetSilhouetteName() const { return silhouetteName_; }
    float GetHintX() const { return hintX_; }
    float GetHintY() const { return hintY_; }

    // Written by the game logic and the found-item flight; clear at creation.
    bool IsFound() const { return found_ != 0; }
    void SetFound(bool found) { found_ = found ? 1 : 0; }

private:
    std::string name_;
    std::string layerFullName_;
    uint8_t found_ = 0;
    float hintX_ = 0.0f;
    float hintY_ = 0.0f;
    std::string silhouetteName_;
};

}  // namespace Ostrel
