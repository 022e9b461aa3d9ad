/*
 * Defines the pop-up window base's destructor out of line, as defaulted.
 */
#include "quest/GiveItemPopUpWindowBase.h"

namespace Ostrel {

GiveItemPopUpWindowBase::~GiveItemPopUpWindowBase() = default;

}  // namespace Ostrel
