// Encodes a video from its description:
//   corvane-video DESCRIPTION.xml OUTPUT.ogv
// Writes the Ogg Theora file and its seek table OUTPUT.vkf beside it. The description's
// elements are those of Authoring::VideoDescription.
#include "authoring/DescriptionProgram.h"
#include "authoring/VideoDescription.h"

int main(int argc, char** argv) {
    return Authoring::RunDescriptionProgram(argc, argv, "corvane-video", "OUTPUT.ogv",
                                            &Authoring::VideoDescription::WriteFile);
}
