// Paints a picture from its description and writes it as PNG (JPEG for a .jpg output):
//   corvane-paint DESCRIPTION.xml OUTPUT.png
// The description's elements are those of Authoring::PicturePainter.
#include "authoring/DescriptionProgram.h"
#include "authoring/PicturePainter.h"

int main(int argc, char** argv) {
    return Authoring::RunDescriptionProgram(argc, argv, "corvane-paint", "OUTPUT.png",
                                            &Authoring::PicturePainter::WritePng);
}
