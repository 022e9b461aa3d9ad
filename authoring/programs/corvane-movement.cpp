// Writes a sprite's movement file from its description:
//   corvane-movement DESCRIPTION.xml OUTPUT.mvf
// The description's elements are those of Authoring::MovementDescription.
#include "authoring/DescriptionProgram.h"
#include "authoring/MovementDescription.h"

int main(int argc, char** argv) {
    return Authoring::RunDescriptionProgram(argc, argv, "corvane-movement", "OUTPUT.mvf",
                                            &Authoring::MovementDescription::WriteFile);
}
