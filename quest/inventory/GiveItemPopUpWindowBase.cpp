/*
 * Gives the abstract pop-up window base its out-of-line virtual destructor.
 */
#include "quest/inventory/GiveItemPopUpWindowBase.h"

namespace Ostrel {

GiveItemPopUpWindowBase::~GiveItemPopUpWindowBase() = default;

}  // namespace Ostrel
