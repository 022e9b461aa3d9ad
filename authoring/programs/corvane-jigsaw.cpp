// Cuts a generated picture into a jigsaw's texture pack:
//   corvane-jigsaw DESCRIPTION.xml OUTPUT.gtp
// Writes OUTPUT.gtp, its material OUTPUT.srf and the page beside them; the description's
// elements are those of Authoring::JigsawCutter.
#include "authoring/DescriptionProgram.h"
#include "authoring/JigsawCutter.h"

int main(int argc, char** argv) {
    return Authoring::RunDescriptionProgram(argc, argv, "corvane-jigsaw", "OUTPUT.gtp",
                                            &Authoring::JigsawCutter::WriteFiles);
}
