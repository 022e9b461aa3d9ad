// Writes the texture information table of a data folder:
//   corvane-texture-table DATA_FOLDER [OUTPUT]
// Every PNG picture under DATA_FOLDER gets a record named "data\" + its path without
// extension; OUTPUT defaults to DATA_FOLDER/textures.tsf.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "authoring/TextureTableWriter.h"
#include "authoring/WriteFile.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: corvane-texture-table DATA_FOLDER [OUTPUT]\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const std::filesystem::path output = argc == 3 ? std::filesystem::path(argv[2]) : folder / "textures.tsf";
        const auto entries = Authoring::TextureTableWriter::ScanPictures(folder, "data");
        Authoring::WriteFile(output, Authoring::TextureTableWriter::Build(entries));
        std::printf("%zu textures listed\n", entries.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-texture-table: %s\n", error.what());
        return 1;
    }
    return 0;
}
