/*
 * Names a subscreen by its element's tag and loads its paths.
 */
#include "quest/SubscreenInfo.h"

namespace Ostrel {

SubscreenInfo::SubscreenInfo(GameTools::XMLNode<char>& element) : name_(element.GetName()) { Load(element); }

SubscreenInfo::~SubscreenInfo() = default;

}  // namespace Ostrel
