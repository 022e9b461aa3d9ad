#pragma once

#include <string>

namespace Platform {

// Opens a file that only a regular file may stand for (the log, the fatal-error lines): a
// symbolic link of its name is not followed, so whatever it leads to stays as it is, and a
// FIFO or a device of its name is refused at once instead of holding the program. The file
// is made (mode 0644) when missing.
class RegularFile {
public:
    enum class Mode {
        Truncate,  // emptied once known to be a regular file
        Append,    // every write goes to the end
    };

    // The descriptor, open for writing and blocking as usual, or -1. Where `problem` is
    // given it receives the reason on failure ("not a regular file" or the system's).
    // Without `problem` nothing is allocated, so a watching thread may call it.
    static int OpenForWriting(const char* path, Mode mode, std::string* problem = nullptr);
};

}  // namespace Platform
