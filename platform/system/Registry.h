#pragma once

#include <string>
#include <string_view>

// The registry is kept in two plain text files, one for the machine and one for the
// user, each named after the maker and the title:
//   machine: /etc/xdg/<maker>/<title>.registry (the first folder of $XDG_CONFIG_DIRS
//            that holds the file, /etc/xdg when that variable is not set)
//   user:    $XDG_CONFIG_HOME/<maker>/<title>.registry (~/.config when not set)
// Each string value is one line "key\value=text", for instance
//   SOFTWARE\Brantwell Games\Quillmoor 5 CE\InstallPath=/opt/game
// Key and value names match without regard to case; the text runs to the end of the
// line. Blank lines and lines starting with '#' or ';' are ignored. Only string values
// exist, and a missing file, key or value leaves the caller's default in place.
namespace Platform {

enum class RegistryHive { Machine, User };

// Where a hive's file for a maker and title lies ('/' in the names becomes '_').
std::string RegistryFilePath(RegistryHive hive, std::string_view maker, std::string_view title);

// Reads a string value from a registry file. False, with text untouched, when the
// file, the key or the value is missing.
bool ReadRegistryString(const std::string& filePath, std::string_view keyPath, std::string_view valueName,
                        std::string& text);

// The same, with the file found from the key: the last two components of the key
// path ("SOFTWARE\<maker>\<title>") name the maker and the title.
bool ReadRegistryString(RegistryHive hive, std::string_view keyPath, std::string_view valueName, std::string& text);

}  // namespace Platform
