// Writes a particle effect file from a description:
//   corvane-ember DESCRIPTION.xml OUT.ember
// The description's elements are those of Authoring::EmberDescription.
#include "authoring/DescriptionProgram.h"
#include "authoring/EmberDescription.h"

int main(int argc, char** argv) {
    return Authoring::RunDescriptionProgram(argc, argv, "corvane-ember", "OUT.ember",
                                            &Authoring::EmberDescription::WriteFiles);
}
