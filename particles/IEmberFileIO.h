#pragma once

namespace EmberParticles {

// The host's byte stream. The host owns and deletes it (no virtual destructor). Seek
// origins: 0 from the start, 1 from the current position, 2 from the end.
class IEmberFileIO {
public:
    // Fewer than count only at the end of the data.
    virtual int Read(void* buffer, int count) = 0;
    // A read-only stream returns 0.
    virtual int Write(const void* buffer, int count) = 0;
    // 0, or -1 on failure.
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;

protected:
    ~IEmberFileIO() = default;
};

}  // namespace EmberParticles
