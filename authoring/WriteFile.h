#pragma once

#include <filesystem>
#include <string_view>

namespace Authoring {

// Writes the bytes as the whole file, creating its folders first; throws
// std::runtime_error when the file cannot be written.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace Authoring
