#pragma once

#include <cstdint>
#include <vector>

#include "particles/IEmberParticleLibrary.h"
#include "particles/files/CAbstractFile.h"

namespace EmberParticles {

// The kit's version word: 1.1.15.
constexpr int kEmberSdkVersion = 0x1010F;

// A library for the version word the host was built against; another word throws
// CEmberException "Incompatible Ember.dll and SDK version (DLL = %d.%d.%d, SDK = %d.%d.%d)".
IEmberParticleLibrary* NewParticleLibrary(int version, uint32_t flags);
// Destroys a library made by NewParticleLibrary (null is ignored).
void DeleteParticleLibrary(IEmberParticleLibrary* library);

class CEmberParticleLibrary : public IEmberParticleLibrary {
public:
    // Creation flags.
    static constexpr uint32_t kHostDecodesPictures = 1u << 0;
    static constexpr uint32_t kUntransformedVertices = 1u << 1;
    static constexpr uint32_t kKeepUnusedShapes = 1u << 2;

    static constexpr int kBatchSize = 512;
    static constexpr int kScreenVertexSize = 28;
    static constexpr int kScreenVertexFormat = 0x1000D;
    static constexpr int kWorldVertexSize = 24;
    static constexpr int kWorldVertexFormat = 0x10009;

    explicit CEmberParticleLibrary(uint32_t flags);
    ~CEmberParticleLibrary() override;
    CEmberParticleLibrary(const CEmberParticleLibrary&) = delete;
    CEmberParticleLibrary& operator=(const CEmberParticleLibrary&) = delete;

    // Reads a whole file from the host stream; archive errors become CEmberException with
    // the same text, data after the file "Invalid or corrupted .ember file ".
    IEmberFile* LoadEmberFile(IEmberFileIO* stream) override;
    // Reads the file at the path (C stdio, "rb"): "Unable to open .ember file '%s'" when it
    // cannot be opened, archive errors pass as Engine::CException, data after the file
    // "Invalid or corrupted .ember file '%s'".
    IEmberFile* LoadEmberFile(const char* path) override;
    // Keeps the device and the provider and asks the device for the particle vertex
    // buffer; a negative result throws CEmberGraphicsException "Can't particles vertex buffer".
    void Init(EmberGraphics::IDevice* device, IEmberImageProvider* provider) override;
    void Done() override;
    int GetBatchSize() override { return batchSize_; }

    uint32_t GetFlags() const { return flags_; }
    EmberGraphics::IDevice* GetDevice() const { return device_; }
    IEmberImageProvider* GetImageProvider() const { return provider_; }
    EmberGraphics::IVertexBuffer2* GetParticleVertexBuffer() const { return vertexBuffer_; }
    int GetVertexSize() const;
    // Turns an embedded picture file into a device bitmap. With kHostDecodesPictures the
    // device gets the file itself (CreateBitmap with is-file 1) and its result is returned;
    // otherwise the kit decodes it (a picture it cannot decode throws
    // CEmberGraphicsException "Unable to load bitmap" with -1) and hands the pixels over.
    // Without a device the result is -1.
    int LoadBitmap(EmberGraphics::CBitmap** bitmap, const std::vector<uint8_t>& bytes);
    std::vector<unsigned char>& GetStaging() { return staging_; }
    int& WritePosition() { return writePosition_; }

    // Libraries alive in the process.
    static int GetLibraryCount();

private:
    IEmberFile* ReadFile(Engine::CAbstractFile& stream, const char* path);

    EmberGraphics::IDevice* device_ = nullptr;
    IEmberImageProvider* provider_ = nullptr;
    EmberGraphics::IVertexBuffer2* vertexBuffer_ = nullptr;
    std::vector<unsigned char> staging_;
    int batchSize_ = kBatchSize;
    int writePosition_ = 0;
    uint32_t flags_;
};

}  // namespace EmberParticles
