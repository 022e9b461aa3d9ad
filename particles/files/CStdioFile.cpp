/*
 * Maps the stream interface onto C stdio, with fread and fwrite using an item size of 1 so that
 * their results are byte counts. StdioOrigin translates the numeric origins for fseek.
 */
#include "particles/files/CStdioFile.h"

namespace Engine {

namespace {

int StdioOrigin(int origin) {
    switch (origin) {
        case 1:
            return SEEK_CUR;
        case 2:
            return SEEK_END;
        // Any other origin counts from the start.
        default:
            return SEEK_SET;
    }
}

}  // namespace

CStdioFile::~CStdioFile() {
    if (owned_ && stream_ != nullptr) std::fclose(stream_);
}

int CStdioFile::Read(void* buffer, int count) {
    // Keeps a negative count from becoming a huge size_t.
    if (count <= 0) return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), stream_));
}

int CStdioFile::Write(const void* buffer, int count) {
    if (count <= 0) return 0;
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(count), stream_));
}

int CStdioFile::Seek(int offset, int origin) { return std::fseek(stream_, offset, StdioOrigin(origin)); }

int CStdioFile::Tell() { return static_cast<int>(std::ftell(stream_)); }

}  // namespace Engine
