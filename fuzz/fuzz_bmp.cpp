// The BMP reader over arbitrary bytes.
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPictureReader(data, size, &CorvaneEngine::Image::ReadBMP, u"fuzz.bmp");
    return 0;
}
