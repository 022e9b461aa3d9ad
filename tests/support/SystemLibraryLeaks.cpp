// Compiled into every test program. The system's display and graphics libraries keep some of
// their memory until the process ends (a D-Bus connection, the state of the OpenGL driver a
// renderer loads), and which of them do so differs from machine to machine. The leak checker
// forgives blocks allocated inside them, and only those:
// - a library loaded while the program runs (the drivers SDL loads for a window or a renderer)
//   stays loaded to the end, because the code of an unloaded library has no name left that a
//   rule could match; every such library is named in the rules when the checker asks for them;
// - the display libraries a program is linked with are named by family.
// A block allocated by the program's own code, outside these libraries, is still reported.
#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <cstring>

namespace {

// Display and session-bus libraries a test program may be linked with (through SDL).
constexpr const char* kLinkedDisplayLibraries[] = {
    "libdbus-1.so",    "libX11",        "libxcb",       "libXau.so",    "libXdmcp.so",   "libXext.so",
    "libXi.so",        "libXcursor.so", "libXfixes.so", "libXrandr.so", "libXrender.so", "libXss.so",
    "libxkbcommon.so", "libwayland-",   "libdecor-",    "libdrm.so",    "libgbm.so",
};

int CountModule(dl_phdr_info*, size_t, void* count) {
    ++*static_cast<int*>(count);
    return 0;
}

// Libraries are listed in the order they were loaded: those after the first modulesAtStart were
// loaded while the program ran.
int modulesAtStart = 0;
const bool kStartCounted = [] {
    dl_iterate_phdr(CountModule, &modulesAtStart);
    return true;
}();

// The rules, built without allocating: the checker asks for them while it reports.
class Rules {
public:
    void Clear() { length_ = 0, text_[0] = '\0'; }
    void AddLeak(const char* pattern) {
        const size_t size = std::strlen(pattern);
        if (size == 0 || length_ + size + 7 >= sizeof(text_)) return;
        std::memcpy(text_ + length_, "leak:", 5);
        std::memcpy(text_ + length_ + 5, pattern, size);
        length_ += 5 + size;
        text_[length_++] = '\n';
        text_[length_] = '\0';
    }
    const char* Text() const { return text_; }

private:
    char text_[64 * 1024] = {};
    size_t length_ = 0;
};

Rules rules;

int AddLoadedLater(dl_phdr_info* info, size_t, void* index) {
    int& module = *static_cast<int*>(index);
    if (module++ < modulesAtStart || info->dlpi_name == nullptr) return 0;
    const char* slash = std::strrchr(info->dlpi_name, '/');
    rules.AddLeak(slash != nullptr ? slash + 1 : info->dlpi_name);
    return 0;
}

}  // namespace

// Keeps every library loaded to the end of the program (see above).
extern "C" int dlclose(void*) { return 0; }

extern "C" const char* __lsan_default_suppressions() {
    rules.Clear();
    for (const char* library : kLinkedDisplayLibraries) rules.AddLeak(library);
    int module = 0;
    dl_iterate_phdr(AddLoadedLater, &module);
    return rules.Text();
}
