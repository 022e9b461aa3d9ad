#pragma once

#include <cstdio>

#include "particles/files/CAbstractFile.h"

namespace Engine {

// A C stream; closed on destruction when the file owns it.
class CStdioFile : public CAbstractFile {
public:
    CStdioFile(std::FILE* stream, bool owned) : stream_(stream), owned_(owned) {}
    ~CStdioFile() override;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int Seek(int offset, int origin) override;
    int Tell() override;

private:
    std::FILE* stream_;
    bool owned_;
};

}  // namespace Engine
