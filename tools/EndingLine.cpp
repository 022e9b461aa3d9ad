/*
 * Formats each message into a stack buffer and hands it to a raw descriptor, the log first and
 * standard error second, then ends the process. A log that cannot be opened is skipped.
 */
#include "tools/EndingLine.h"

#include <unistd.h>

#include <cstdio>

#include "platform/system/RegularFile.h"
#include "platform/system/StandardError.h"

namespace GameTools {
namespace {

// write may take fewer bytes than asked, so the loop goes on from where it stopped; an error or
// zero drops the rest.
void WriteAll(int fd, const char* text, size_t size) {
    size_t written = 0;
    while (written < size) {
        const ssize_t count = write(fd, text + written, size - written);
        if (count <= 0) return;
        written += static_cast<size_t>(count);
    }
}

// How much of a formatted text the buffer holds.
size_t Held(int formatted, size_t bufferSize) {
    // snprintf returns the untruncated length: 3000 in a 2048-byte buffer means 2047 characters
    // held.
    if (formatted < 0) return 0;
    return static_cast<size_t>(formatted) < bufferSize ? static_cast<size_t>(formatted) : bufferSize - 1;
}

}  // namespace

void EndingLine::WriteAndEnd(const char* logPath, std::string_view markedUp, std::string_view plain, int exitCode) {
    char line[2048];
    const int log =
        logPath[0] != '\0' ? Platform::RegularFile::OpenForWriting(logPath, Platform::RegularFile::Mode::Append) : -1;
    if (log >= 0) {
        // The precision bounds the read, since a string_view need not end in a null.
        const int size = std::snprintf(line, sizeof line, "<FONT color=\"#FF0000\"><BR>%.*s!<BR></FONT>",
                                       static_cast<int>(markedUp.size()), markedUp.data());
        WriteAll(log, line, Held(size, sizeof line));
        close(log);
    }
    const int size = std::snprintf(line, sizeof line, "%.*s\n", static_cast<int>(plain.size()), plain.data());
    Platform::StandardError::Write({line, Held(size, sizeof line)});
    _exit(exitCode);
}

}  // namespace GameTools
