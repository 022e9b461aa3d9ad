#pragma once

#include "particles/files/CAbstractFile.h"

namespace CBitmapIO {

// The stream a picture is decoded from. Seek origins: 0 start, 1 current, 2 end.
class CFile {
public:
    virtual ~CFile() = default;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int GetLength() = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;
};

}  // namespace CBitmapIO

namespace EmberParticles {

// A picture stream over one of the kit's streams; it does not write.
class CBitmapFile : public CBitmapIO::CFile {
public:
    explicit CBitmapFile(Engine::CAbstractFile& stream) : stream_(stream) {}

    int Read(void* buffer, int count) override { return stream_.Read(buffer, count); }
    int Write(const void* /*buffer*/, int /*count*/) override { return 0; }
    int GetLength() override { return stream_.GetLength(); }
    int Seek(int offset, int origin) override { return stream_.Seek(offset, origin); }
    int Tell() override { return stream_.Tell(); }

private:
    Engine::CAbstractFile& stream_;
};

}  // namespace EmberParticles
