// Builds a CVPAK pack from a folder tree:
//   corvane-pack FOLDER OUTPUT.pak        writes the pack as a file of its own (OUTPUT may lie in
//                                         FOLDER: an older pack there is not packed)
//   corvane-pack --append HOST FOLDER     appends the pack to HOST with the size and "APC" trailer
#include <cstdio>
#include <exception>
#include <string>

#include "authoring/PackWriter.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: corvane-pack FOLDER OUTPUT.pak\n"
                 "       corvane-pack --append HOST FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return Usage();
    bool append = argc == 4;
    if (append && std::string(argv[1]) != "--append") return Usage();
    try {
        Authoring::PackWriter writer;
        if (append) {
            writer.AddFolder(argv[3]);
            writer.AppendTo(argv[2]);
        } else {
            writer.AddFolder(argv[1], argv[2]);
            writer.WriteTo(argv[2]);
        }
        std::printf("%zu files packed\n", writer.FileCount());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-pack: %s\n", error.what());
        return 1;
    }
    return 0;
}
