/*
 * Fills an item from its element, using the tag as its name; the found flag is not read here.
 */
#include "quest/Item.h"

namespace Ostrel {

Item::Item(GameTools::XMLNode<char>& element) : name_(element.GetName()) {
    element.ReadStringAttribute("layer_full_name", layerFullName_);
    element.ReadStringAttribute("silhouette_name", silhouetteName_);
    element.ReadPointAttribute("hint_position", hintX_, hintY_);
}

Item::~Item() = default;

}  // namespace Ostrel
