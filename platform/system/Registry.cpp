/*
 * Looks up one string value by scanning a text file from the top on each call, with nothing cached
 * in between. The overload that takes a hive draws the maker and title from the key path, has
 * RegistryFilePath turn them into a file path, and passes the whole key on to the overload that
 * scans.
 */
#include "platform/system/Registry.h"

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace Platform {
namespace {

std::string SafeName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '/') c = '_';
    }
    return out;
}

// A relative XDG_CONFIG_HOME is passed over in favour of HOME. When neither is absolute the result
// is empty, RegistryFilePath then returns an empty path, and ReadRegistryString takes that as a
// missing file.
std::string HomeConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? std::string(home) + "/.config" : std::string();
}

std::vector<std::string> MachineConfigFolders() {
    std::vector<std::string> folders;
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string_view list = dirs != nullptr ? dirs : "";
    while (!list.empty()) {
        size_t colon = list.find(':');
        // Without a colon, substr(0, npos) takes the whole rest and the list is then emptied,
        // which ends the loop. "/a::b:/c" gives "/a" and "/c", since empty and relative entries
        // are dropped.
        std::string_view entry = list.substr(0, colon);
        if (!entry.empty() && entry[0] == '/') folders.emplace_back(entry);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    // RegistryFilePath calls front() on the result, so the list must not be empty.
    if (folders.empty()) folders.emplace_back("/etc/xdg");
    return folders;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::string_view TrimBackslashes(std::string_view key) {
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    return key;
}

}  // namespace

std::string RegistryFilePath(RegistryHive hive, std::string_view maker, std::string_view title) {
    std::string relative = "/" + SafeName(maker) + "/" + SafeName(title) + ".registry";
    if (hive == RegistryHive::User) {
        std::string folder = HomeConfigFolder();
        return folder.empty() ? std::string() : folder + relative;
    }
    std::vector<std::string> folders = MachineConfigFolders();
    for (const std::string& folder : folders) {
        if (FileExists(folder + relative)) return folder + relative;
    }
    return folders.front() + relative;
}

bool ReadRegistryString(const std::string& filePath, std::string_view keyPath, std::string_view valueName,
                        std::string& text) {
    // Only a regular file is read: a pipe in its place would never give an end.
    if (filePath.empty() || !FileExists(filePath)) return false;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return false;
    // Compared with everything before a line's first '=', so a key or value name holding '='
    // cannot match, while the text may hold more of them.
    const std::string wanted = std::string(TrimBackslashes(keyPath)) + "\\" + std::string(valueName);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // A UTF-8 byte order mark left in place would count as part of the first key and keep it
        // from matching.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        if (SameIgnoringCase(std::string_view(line).substr(0, equals), wanted)) {
            text = line.substr(equals + 1);
            return true;
        }
    }
    return false;
}

bool ReadRegistryString(RegistryHive hive, std::string_view keyPath, std::string_view valueName, std::string& text) {
    std::string_view key = TrimBackslashes(keyPath);
    // For "SOFTWARE\Brantwell Games\Quillmoor 5 CE" the last backslash splits off "Quillmoor 5
    // CE", and the last one in the rest leaves "Brantwell Games". In a key of two parts the whole
    // rest is the maker.
    size_t titleStart = key.rfind('\\');
    if (titleStart == std::string_view::npos) return false;
    std::string_view title = key.substr(titleStart + 1);
    std::string_view rest = key.substr(0, titleStart);
    size_t makerStart = rest.rfind('\\');
    std::string_view maker = makerStart == std::string_view::npos ? rest : rest.substr(makerStart + 1);
    if (maker.empty() || title.empty()) return false;
    return ReadRegistryString(RegistryFilePath(hive, maker, title), keyPath, valueName, text);
}

}  // namespace Platform
