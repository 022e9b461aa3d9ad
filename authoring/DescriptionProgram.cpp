/*
 * Runs a writer on two command-line paths and turns its standard exceptions into an error line and
 * an exit code, so the writer can simply throw.
 */
#include "authoring/DescriptionProgram.h"

#include <cstdio>
#include <exception>

namespace Authoring {

int RunDescriptionProgram(int argc, char** argv, const char* program, const char* outputUsage,
                          DescriptionWriter write) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION.xml %s\n", program, outputUsage);
        return 2;
    }
    try {
        write(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return 1;
    }
    return 0;
}

}  // namespace Authoring
