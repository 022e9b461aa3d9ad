/*
 * Replaces a file's whole content, with one check at the end for all stream failures.
 */
#include "authoring/WriteFile.h"

#include <fstream>
#include <stdexcept>

namespace Authoring {

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close because buffered bytes may fail there.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace Authoring
