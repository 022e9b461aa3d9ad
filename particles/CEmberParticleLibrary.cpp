/*
 * Creates particle libraries, ties them to a graphics device and loads .ember files and their
 * pictures. A library can load files before Init, but its vertex buffer and bitmaps need a device.
 * Both LoadEmberFile overloads wrap their source as a stream and share ReadFile, which settles the
 * error type and text. A process-wide count of libraries decides when the common particle pool is
 * released.
 */
#include "particles/CEmberParticleLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "particles/CEmberException.h"
#include "particles/CEmberFile.h"
#include "particles/CEmberFileIO.h"
#include "particles/CEmberGraphicsException.h"
#include "particles/CEmberParticlePool.h"
#include "particles/CException.h"
#include "particles/decoders/CBitmapLoader.h"
#include "particles/files/CMemoryFile.h"
#include "particles/files/CStdioFile.h"

namespace EmberParticles {

namespace {

int libraryCount = 0;

CEmberException CorruptFile(const char* path) {
    if (path == nullptr) return CEmberException("Invalid or corrupted .ember file ");
    return CEmberException(Engine::CString::Format("Invalid or corrupted .ember file '%s'", path).GetString());
}

}  // namespace

IEmberParticleLibrary* NewParticleLibrary(int version, uint32_t flags) {
    if (version != kEmberSdkVersion) {
        // Unsigned, so the shifts bring in no sign bits. 0x1010F splits into 1, 1 and 15, the same
        // numbers written out below, which must follow any change of kEmberSdkVersion.
        const auto word = static_cast<uint32_t>(version);
        throw CEmberException(
            Engine::CString::Format("Incompatible Ember.dll and SDK version (DLL = %d.%d.%d, SDK = %d.%d.%d)",
                                    static_cast<int>(word >> 16), static_cast<int>((word >> 8) & 0xFF),
                                    static_cast<int>(word & 0xFF), 1, 1, 15)
                .GetString());
    }
    return new CEmberParticleLibrary(flags);
}

void DeleteParticleLibrary(IEmberParticleLibrary* library) { delete library; }

int CEmberParticleLibrary::GetLibraryCount() { return libraryCount; }

CEmberParticleLibrary::CEmberParticleLibrary(uint32_t flags) : flags_(flags) { ++libraryCount; }

CEmberParticleLibrary::~CEmberParticleLibrary() {
    Done();
    // The pool is shared by the libraries, so only the last one to go releases it.
    if (--libraryCount == 0) CEmberParticlePool::Release();
}

int CEmberParticleLibrary::GetVertexSize() const {
    return (flags_ & kUntransformedVertices) != 0 ? kWorldVertexSize : kScreenVertexSize;
}

void CEmberParticleLibrary::Init(EmberGraphics::IDevice* device, IEmberImageProvider* provider) {
    // Drops the buffer of an earlier Init, so a second call does not leak it.
    Done();
    device_ = device;
    provider_ = provider;
    const bool world = (flags_ & kUntransformedVertices) != 0;
    // Four vertices per particle quad: 512 * 4 = 2048 vertices, which is 57344 bytes at 28 bytes
    // each or 49152 at 24.
    const int result = device_->CreateVertexBuffer2(&vertexBuffer_, batchSize_ * 4, GetVertexSize(),
                                                    world ? kWorldVertexFormat : kScreenVertexFormat, 0);
    if (result < 0) {
        // Keeps Done from deleting whatever a failed call left in the pointer.
        vertexBuffer_ = nullptr;
        throw EmberGraphics::CEmberGraphicsException("Can't particles vertex buffer", result);
    }
    // Same byte size as the vertex buffer, so a full batch fits in either.
    staging_.assign(static_cast<size_t>(batchSize_) * 4 * static_cast<size_t>(GetVertexSize()), 0);
    writePosition_ = 0;
}

void CEmberParticleLibrary::Done() {
    staging_.clear();
    // clear alone keeps the capacity; this asks for the memory back as well.
    staging_.shrink_to_fit();
    delete vertexBuffer_;
    vertexBuffer_ = nullptr;
    device_ = nullptr;
    provider_ = nullptr;
}

int CEmberParticleLibrary::LoadBitmap(EmberGraphics::CBitmap** bitmap, const std::vector<uint8_t>& bytes) {
    if (device_ == nullptr) return -1;
    const int size = static_cast<int>(bytes.size());
    if ((flags_ & kHostDecodesPictures) != 0) return device_->CreateBitmap(bitmap, bytes.data(), size, 0, 1);
    Engine::CMemoryFile memory(bytes.data(), size);
    CBitmapFile file(memory);
    CBitmapIO::CBitmapLoader loader;
    if (!loader.Load(file, 255, false, 0)) throw EmberGraphics::CEmberGraphicsException("Unable to load bitmap", -1);
    const int width = loader.GetWidth();
    const int height = loader.GetHeight();
    // Detach takes the pixels out of the loader, so they outlive it. From here they are freed only
    // when the device refuses them; on success they are left to the bitmap.
    uint8_t* pixels = loader.Detach();
    const int result = device_->CreateBitmap(bitmap, pixels, width, height, 0);
    if (result < 0) std::free(pixels);
    return result;
}

IEmberFile* CEmberParticleLibrary::LoadEmberFile(IEmberFileIO* stream) {
    CEmberFileIO file(stream);
    return ReadFile(file, nullptr);
}

IEmberFile* CEmberParticleLibrary::LoadEmberFile(const char* path) {
    // A null path never reaches fopen and is reported like a file that cannot be opened.
    std::FILE* stream = path == nullptr ? nullptr : std::fopen(path, "rb");
    if (stream == nullptr) {
        throw CEmberException(
            Engine::CString::Format("Unable to open .ember file '%s'", path == nullptr ? "" : path).GetString());
    }
    Engine::CStdioFile file(stream, true);
    return ReadFile(file, path);
}

IEmberFile* CEmberParticleLibrary::ReadFile(Engine::CAbstractFile& stream, const char* path) {
    // The unique_ptr deletes a half-read file on every throw below; release passes it to the
    // caller only after all checks.
    auto file = std::make_unique<CEmberFile>(this);
    try {
        file->Load(stream);
    } catch (const Engine::CException& error) {
        // A path load lets the archive error through unchanged, while a host stream load rewraps
        // its message as CEmberException.
        if (path != nullptr) throw;
        throw CEmberException(error.GetMessage());
    } catch (const CEmberReader::CCorrupt&) {
        throw CorruptFile(path);
    }
    // Loading must end exactly at the end of the stream, so leftover bytes count as corruption
    // even though Load succeeded.
    if (stream.Tell() != stream.GetLength()) throw CorruptFile(path);
    return file.release();
}

}  // namespace EmberParticles
