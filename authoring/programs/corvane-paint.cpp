// Paints a picture from its description and writes it as PNG:
//   corvane-paint DESCRIPTION.xml OUTPUT.png
// The description's elements are those of Authoring::PicturePainter.
#include <cstdio>
#include <exception>

#include "authoring/PicturePainter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvane-paint DESCRIPTION.xml OUTPUT.png\n");
        return 2;
    }
    try {
        Authoring::PicturePainter::WritePng(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-paint: %s\n", error.what());
        return 1;
    }
    return 0;
}
