/*
 * Keeps pictures by number in one process-wide map, made on first use.
 */
#include "platform/window/PictureResources.h"

#include <map>

namespace Platform {
namespace {

std::map<uint32_t, Picture>& Pictures() {
    static std::map<uint32_t, Picture> pictures;
    return pictures;
}

}  // namespace

// Registering a number again replaces its picture.
void RegisterPictureResource(uint32_t number, Picture picture) { Pictures()[number] = std::move(picture); }

const Picture* FindPictureResource(uint32_t number) {
    auto found = Pictures().find(number);
    if (found == Pictures().end() || !found->second.IsValid()) {
        return nullptr;
    }
    // Points into the map: adding other numbers leaves it valid, ClearPictureResources does not.
    return &found->second;
}

void ClearPictureResources() { Pictures().clear(); }

}  // namespace Platform
