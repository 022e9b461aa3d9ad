#pragma once

#include "particles/IEmberFileIO.h"
#include "particles/files/CAbstractFile.h"

namespace EmberParticles {

// A kit stream over a host stream: every operation forwards to it.
class CEmberFileIO : public Engine::CAbstractFile {
public:
    explicit CEmberFileIO(IEmberFileIO* stream) : stream_(stream) {}

    int Read(void* buffer, int count) override { return stream_->Read(buffer, count); }
    int Write(const void* buffer, int count) override { return stream_->Write(buffer, count); }
    int Seek(int offset, int origin) override { return stream_->Seek(offset, origin); }
    int Tell() override { return stream_->Tell(); }

private:
    IEmberFileIO* stream_;
};

}  // namespace EmberParticles
