// The PNG reader over arbitrary bytes.
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPictureReader(data, size, &CorvaneEngine::Image::ReadPNG, u"fuzz.png");
    return 0;
}
