/*
 * Makes SDL mouse cursors from system shapes, pictures or resource numbers, and frees each SDL
 * cursor with the object that owns it. The factories end in Wrap, which turns a null from SDL into
 * a null pointer, so no object holds a null handle. A resource number is tried as a registered
 * picture first and falls back to a system shape.
 */
#include "platform/window/Cursor.h"

#include "platform/window/PictureResources.h"

#include <SDL.h>

namespace Platform {
namespace {

struct ResourceShape {
    uint32_t number;
    CursorShape shape;
};

// The standard cursor resource numbers and the shapes they name.
constexpr ResourceShape kStandardCursors[] = {
    {32512, CursorShape::Arrow},     {32513, CursorShape::IBeam},    {32514, CursorShape::Wait},
    {32515, CursorShape::Crosshair}, {32516, CursorShape::Arrow},    {32640, CursorShape::SizeAll},
    {32641, CursorShape::Arrow},     {32642, CursorShape::SizeNwSe}, {32643, CursorShape::SizeNeSw},
    {32644, CursorShape::SizeWe},    {32645, CursorShape::SizeNs},   {32646, CursorShape::SizeAll},
    {32648, CursorShape::No},        {32649, CursorShape::Hand},     {32650, CursorShape::WaitArrow},
    {32651, CursorShape::Arrow},
};

// Arrow and Picture have no case of their own and come out as the arrow; System turns Picture away
// before it gets here.
SDL_SystemCursor SdlShape(CursorShape shape) {
    switch (shape) {
        case CursorShape::IBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case CursorShape::Wait:
            return SDL_SYSTEM_CURSOR_WAIT;
        case CursorShape::Crosshair:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case CursorShape::WaitArrow:
            return SDL_SYSTEM_CURSOR_WAITARROW;
        case CursorShape::SizeNwSe:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case CursorShape::SizeNeSw:
            return SDL_SYSTEM_CURSOR_SIZENESW;
        case CursorShape::SizeWe:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case CursorShape::SizeNs:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case CursorShape::SizeAll:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case CursorShape::No:
            return SDL_SYSTEM_CURSOR_NO;
        case CursorShape::Hand:
            return SDL_SYSTEM_CURSOR_HAND;
        default:
            return SDL_SYSTEM_CURSOR_ARROW;
    }
}

}  // namespace

Cursor::~Cursor() { SDL_FreeCursor(cursor_); }

std::unique_ptr<Cursor> Cursor::Wrap(SDL_Cursor* cursor, CursorShape shape) {
    if (cursor == nullptr) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Cursor>(new Cursor(cursor, shape));
}

std::unique_ptr<Cursor> Cursor::Arrow() { return System(CursorShape::Arrow); }

std::unique_ptr<Cursor> Cursor::System(CursorShape shape) {
    if (shape == CursorShape::Picture) {
        return nullptr;
    }
    return Wrap(SDL_CreateSystemCursor(SdlShape(shape)), shape);
}

std::unique_ptr<Cursor> Cursor::FromPicture(const Picture& picture) {
    if (!picture.IsValid()) {
        return nullptr;
    }
    // The surface borrows the picture's pixels instead of copying them, so the picture must stay
    // alive until the surface is freed below. A row takes four bytes a pixel, 128 for a width of
    // 32, and RGBA32 means the byte order red, green, blue, alpha on any processor.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture.rgba.data()), static_cast<int>(picture.width), static_cast<int>(picture.height),
        32, static_cast<int>(picture.width) * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    // SDL refuses a hot spot outside the picture; the null it returns then passes through Wrap to
    // the caller.
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
    // The cursor no longer needs the surface, which is freed whether or not the cursor could be
    // made.
    SDL_FreeSurface(surface);
    return Wrap(cursor, CursorShape::Picture);
}

std::unique_ptr<Cursor> Cursor::Blank() {
    Picture clear;
    clear.width = 1;
    clear.height = 1;
    // One pixel of four zero bytes has alpha 0, and it is exactly the size IsValid asks of a 1 by
    // 1 picture.
    clear.rgba.assign(4, 0);
    return FromPicture(clear);
}

std::unique_ptr<Cursor> Cursor::OfResource(uint32_t number) {
    if (const Picture* picture = FindPictureResource(number)) {
        // A registered picture that SDL refuses does not end the search: the number then gets its
        // system shape.
        if (std::unique_ptr<Cursor> cursor = FromPicture(*picture)) {
            return cursor;
        }
    }
    return System(ShapeOfResource(number));
}

CursorShape Cursor::ShapeOfResource(uint32_t number) {
    for (const ResourceShape& standard : kStandardCursors) {
        if (standard.number == number) {
            return standard.shape;
        }
    }
    return CursorShape::Arrow;
}

}  // namespace Platform
