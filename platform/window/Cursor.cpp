#include "platform/window/Cursor.h"

#include <SDL.h>

namespace Platform {

Cursor::~Cursor() { SDL_FreeCursor(cursor_); }

std::unique_ptr<Cursor> Cursor::Wrap(SDL_Cursor* cursor) {
    if (cursor == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Cursor>(new Cursor(cursor));
}

std::unique_ptr<Cursor> Cursor::Arrow() {
    return Wrap(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
}

std::unique_ptr<Cursor> Cursor::FromPicture(const Picture& picture) {
    if (!picture.IsValid()) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture.rgba.data()), static_cast<int>(picture.width),
        static_cast<int>(picture.height), 32, static_cast<int>(picture.width) * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
    SDL_FreeSurface(surface);
    return Wrap(cursor);
}

std::unique_ptr<Cursor> Cursor::Blank() {
    Picture clear;
    clear.width = 1;
    clear.height = 1;
    clear.rgba.assign(4, 0);
    return FromPicture(clear);
}

}  // namespace Platform
