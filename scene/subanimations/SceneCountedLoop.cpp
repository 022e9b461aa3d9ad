/*
 * Decides whether a loop switch is handled by counting runs or by the driven object's own looping.
 */
#include "scene/subanimations/SceneCountedLoop.h"

#include "scene/SceneVariableReaders.h"

namespace SceneTools {

bool SceneCountedLoop::TakeLoop(bool on, const char* countText, bool* drivenLoop) {
    if (on && countText != nullptr) {
        const uint32_t runs = ParseUIntValue(nullptr, countText);
        if (runs == 0) return false;
        counted = true;
        count = runs;
        // Counting starts afresh: with a count of 3, Advance restarts the run twice and stops at
        // its third end.
        done = 0;
        if (drivenLoop != nullptr) *drivenLoop = false;
        return true;
    }
    if (on) counted = false;
    if (drivenLoop != nullptr) *drivenLoop = on;
    return true;
}

}  // namespace SceneTools
