#include "platform/system/Folders.h"

#include <climits>
#include <unistd.h>

namespace Platform {

std::string ExecutablePath() {
    std::string buffer(PATH_MAX, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return std::string();
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

std::string ExecutableFolder() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace Platform
