#pragma once

#include "platform/window/Picture.h"

#include <cstdint>
#include <memory>

struct SDL_Cursor;

namespace Platform {

// The shapes of the system's own cursors.
enum class CursorShape : uint8_t {
    Picture,  // not a system cursor: made from a picture
    Arrow,
    IBeam,
    Wait,
    Crosshair,
    WaitArrow,
    SizeNwSe,
    SizeNeSw,
    SizeWe,
    SizeNs,
    SizeAll,
    No,
    Hand,
};

// A mouse cursor shape. Made while a window exists (the video system must be running).
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The system's arrow.
    static std::unique_ptr<Cursor> Arrow();
    // The system's cursor of that shape; null for Picture or when the system has no cursors.
    static std::unique_ptr<Cursor> System(CursorShape shape);
    // A cursor of the picture with its hot spot; null when the picture is not valid or the
    // system refuses it.
    static std::unique_ptr<Cursor> FromPicture(const Picture& picture);
    // A fully transparent cursor: the window shows it when given no cursor.
    static std::unique_ptr<Cursor> Blank();
    // The cursor a resource number stands for: the picture registered under it
    // (PictureResources), otherwise the system cursor of the shape the number names.
    static std::unique_ptr<Cursor> OfResource(uint32_t number);
    // The system shape a cursor resource number names: the standard cursor numbers name
    // their shapes (32512 the arrow, 32513 the text beam, ...); any other number is one of
    // the program's own pointers and shows the arrow.
    static CursorShape ShapeOfResource(uint32_t number);

    SDL_Cursor* Handle() const { return cursor_; }
    CursorShape Shape() const { return shape_; }

private:
    Cursor(SDL_Cursor* cursor, CursorShape shape) : cursor_(cursor), shape_(shape) {}
    static std::unique_ptr<Cursor> Wrap(SDL_Cursor* cursor, CursorShape shape);

    SDL_Cursor* cursor_;
    CursorShape shape_;
};

}  // namespace Platform
