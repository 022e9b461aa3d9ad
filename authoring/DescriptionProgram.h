#pragma once

#include <filesystem>

namespace Authoring {

// Writes the output of a description file (and whatever the writer puts beside it).
using DescriptionWriter = void (*)(const std::filesystem::path& description, const std::filesystem::path& output);

// The main of a program called as `program DESCRIPTION.xml OUTPUT`: a wrong argument count
// prints the usage ("usage: <program> DESCRIPTION.xml <outputUsage>") and gives 2, an error
// while writing is printed as "<program>: <what>" and gives 1; 0 when the output was written.
int RunDescriptionProgram(int argc, char** argv, const char* program, const char* outputUsage, DescriptionWriter write);

}  // namespace Authoring
