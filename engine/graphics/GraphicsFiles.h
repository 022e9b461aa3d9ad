#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace CorvaneEngine {

class FileBinary;

// Opens a graphics data file for reading through the file manager (a loose file wins over
// pack entries), or straight from disk when there is no file manager.
std::unique_ptr<FileBinary> OpenGraphicsFile(std::string_view path);
// Whether the file can be opened that way.
bool GraphicsFileExists(std::string_view path);
// The material (".srf") file beside a model, particle or texture-pack file: its path with
// the extension replaced by "srf".
std::string MaterialPathBeside(std::string_view path);

}  // namespace CorvaneEngine
