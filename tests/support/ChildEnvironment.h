#pragma once

// What a test hands posix_spawn: this process's environment with some variables replaced,
// and the null-ended pointer lists of argument and environment texts.
#include <map>
#include <string>
#include <vector>

#include <unistd.h>  // environ

namespace TestSupport {

inline std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& replaced) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (replaced.count(text.substr(0, text.find('='))) == 0) entries.push_back(text);
    }
    for (const auto& [name, value] : replaced) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers stay valid as long as the texts are neither changed nor moved.
inline std::vector<char*> SpawnPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace TestSupport
