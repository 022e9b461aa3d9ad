/*
 * Ties SDL's event subsystem and the handling of termination signals to the lifetime of one
 * object.
 */
#include "platform/window/CloseRequestSignals.h"

#include "platform/system/TerminationSignals.h"
#include "platform/window/Window.h"

#include <SDL.h>

namespace Platform {

CloseRequestSignals::CloseRequestSignals() {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        throw WindowError(WindowError::Stage::VideoSystem, SDL_GetError());
    }
    TerminationSignals::TakeHangUps();
    // Comes last, so that the note goes in front of the handlers of SDL and TakeHangUps.
    TerminationSignals::Install();
}

CloseRequestSignals::~CloseRequestSignals() {
    // Goes first: ReleaseHangUps puts the earlier handling back only if it finds its own handler
    // in place, not the noting one.
    TerminationSignals::Uninstall();
    TerminationSignals::ReleaseHangUps();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace Platform
