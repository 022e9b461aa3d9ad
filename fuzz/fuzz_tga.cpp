// The TGA reader over arbitrary bytes.
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPictureReader(data, size, &CorvaneEngine::Image::ReadTGA, u"fuzz.tga");
    return 0;
}
