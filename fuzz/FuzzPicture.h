#pragma once

// Shared body of the picture fuzz targets: one reader over arbitrary bytes, header only
// and with pixels, with a log that writes no file.
#include <cstddef>
#include <cstdint>

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PictureSource.h"

inline void EnsureFuzzLog() {
    if (CorvaneEngine::MessageManager::Instance() == nullptr) {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Fuzz", u"", false, false, u""));
    }
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
}

template <typename Reader>
void FuzzPictureReader(const uint8_t* data, size_t size, Reader reader, const char16_t* name) {
    EnsureFuzzLog();
    for (bool pixels : {false, true}) {
        CorvaneEngine::MemoryPictureSource source(data, size, name);
        CorvaneEngine::Image image;
        try {
            (image.*reader)(source, pixels);
        } catch (const CorvaneEngine::Error&) {}
    }
}
