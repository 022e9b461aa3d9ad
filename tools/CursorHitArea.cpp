/*
 * The per-frame step returns at once while the area is disabled.
 */
#include "tools/CursorHitArea.h"

namespace GameTools {

void CursorHitArea::Update() {
    if (!enabled) return;
}

}  // namespace GameTools
