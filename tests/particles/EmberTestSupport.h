/*
 * Plays the host for the particle kit without any graphics: files are read from strings, and
 * vertex buffers are accepted but their contents are dropped. A library is initialised on a device
 * and then loads files through a stream, so the device has to outlive the library. Tests steer the
 * device through createResult and read back the requests it collected.
 */
#pragma once

// Host objects for the particle kit's tests: a memory stream, a device that records what
// the kit asks of it, and a library bound to that device.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "particles/CEmberParticleLibrary.h"
#include "particles/IDevice.h"
#include "particles/IEmberFileIO.h"

namespace EmberTest {

using namespace EmberParticles;
using namespace EmberParticles::EmberGraphics;

// A read-only host stream over bytes.
class MemoryStream : public IEmberFileIO {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    int Read(void* buffer, int count) override {
        const size_t left = bytes_.size() - position_;
        // A negative count reads nothing, and a count past the end is cut to what is left: 5 bytes
        // asked for at position 8 of 10 gives 2. Seek and Read keep position_ within the size, so
        // the subtraction above cannot wrap.
        const size_t n = count < 0 ? 0 : std::min(left, static_cast<size_t>(count));
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<int>(n);
    }
    int Write(const void*, int) override { return 0; }
    int Seek(int offset, int origin) override {
        // Origin 1 counts from the current position, 2 from the end and any other value from the
        // start. The sum is made in long long so that a large offset cannot overflow.
        const long long base = origin == 1   ? static_cast<long long>(position_)
                               : origin == 2 ? static_cast<long long>(bytes_.size())
                                             : 0;
        const long long target = base + offset;
        // The end itself is a valid target. A refused seek leaves the position as it was.
        if (target < 0 || target > static_cast<long long>(bytes_.size())) return -1;
        position_ = static_cast<size_t>(target);
        return 0;
    }
    int Tell() override { return static_cast<int>(position_); }

private:
    std::string bytes_;
    size_t position_ = 0;
};

class RecordingBuffer : public IVertexBuffer2 {
public:
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    int SetData(const void*, int, int, bool) override { return 0; }
};

struct VertexBufferRequest {
    int vertexCount, vertexSize, formatCode, flags;
};

// Records the vertex buffers asked for; `createResult` is what CreateVertexBuffer2 answers.
class RecordingDevice : public IDevice {
public:
    void SetState(int, int) override {}
    void SetBlendFunc(int, int) override {}
    int CreateVertexBuffer2(IVertexBuffer2** out, int vertexCount, int vertexSize, int formatCode, int flags) override {
        // Recorded before the result is checked, so refused requests are listed too. On a negative
        // createResult, out is left unwritten.
        requests.push_back({vertexCount, vertexSize, formatCode, flags});
        if (createResult < 0) return createResult;
        *out = new RecordingBuffer;
        return createResult;
    }
    // Textures and bitmaps are refused, and their out pointers stay untouched.
    int CreateTexture(ITexture**, CBitmap*, int) override { return -1; }
    int CreateBitmap(CBitmap**, const void*, int, int, int) override { return -1; }
    void SetTransform(const float*) override {}
    void SetTexture(int, ITexture*) override {}
    bool UsesRGBAVertexColor() override { return false; }

    std::vector<VertexBufferRequest> requests;
    int createResult = 0;
};

struct LibraryDeleter {
    void operator()(IEmberParticleLibrary* library) const {
        // Done has to come before the library is deleted.
        library->Done();
        DeleteParticleLibrary(library);
    }
};
using LibraryPtr = std::unique_ptr<IEmberParticleLibrary, LibraryDeleter>;

// A library with the given flags, initialised on its own recording device.
class LibraryOnDevice {
public:
    explicit LibraryOnDevice(uint32_t flags = 0, IEmberImageProvider* provider = nullptr)
        : library(NewParticleLibrary(kEmberSdkVersion, flags)) {
        library->Init(&device, provider);
    }

    std::unique_ptr<IEmberFile> Load(const std::string& bytes) {
        // The stream ends with this call, so the returned file must not read from it later.
        MemoryStream stream(bytes);
        return std::unique_ptr<IEmberFile>(library->LoadEmberFile(&stream));
    }

    // Declared before library, so it is destroyed after it and is still there when the deleter
    // calls Done.
    RecordingDevice device;
    LibraryPtr library;
};

}  // namespace EmberTest
