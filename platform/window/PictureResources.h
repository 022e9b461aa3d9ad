#pragma once

#include "platform/window/Picture.h"

#include <cstdint>

namespace Platform {

// The program's icon and cursor pictures by resource number. The game registers them at
// start; the window looks an icon or cursor number up here.
void RegisterPictureResource(uint32_t number, Picture picture);
// Null when no valid picture has this number.
const Picture* FindPictureResource(uint32_t number);
void ClearPictureResources();

}  // namespace Platform
