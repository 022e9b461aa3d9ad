/*
 * Keeps the listener's position and axes as plain values; a reset goes through the two virtual
 * setters, so a subclass that overrides them receives it too.
 */
#include "engine/core/SoundSystem.h"

namespace CorvaneEngine {

void SoundSystem::SetListenerPosition(const Vector3& position) { listenerPosition_ = position; }

void SoundSystem::SetListenerOrientation(const Vector3& front, const Vector3& top) {
    listenerFront_ = front;
    listenerTop_ = top;
}

void SoundSystem::ResetListener() {
    SetListenerPosition({0.0f, 0.0f, 0.0f});
    SetListenerOrientation({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
}

}  // namespace CorvaneEngine
