#pragma once

#include "platform/window/Picture.h"

#include <memory>

struct SDL_Cursor;

namespace Platform {

// A mouse cursor shape. Made while a window exists (the video system must be running).
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The system's arrow.
    static std::unique_ptr<Cursor> Arrow();
    // A cursor of the picture with its hot spot; null when the picture is not valid or the
    // system refuses it.
    static std::unique_ptr<Cursor> FromPicture(const Picture& picture);
    // A fully transparent cursor: the window shows it when given no cursor.
    static std::unique_ptr<Cursor> Blank();

    SDL_Cursor* Handle() const { return cursor_; }

private:
    explicit Cursor(SDL_Cursor* cursor) : cursor_(cursor) {}
    static std::unique_ptr<Cursor> Wrap(SDL_Cursor* cursor);

    SDL_Cursor* cursor_;
};

}  // namespace Platform
