// The library entry points, the host device contract, the particle pool and emitters.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "particles/CEmberException.h"
#include "particles/CEmberFile.h"
#include "particles/CEmberGraphicsException.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticlePool.h"
#include "particles/CVertexBuffer2Adaptor.h"
#include "tests/particles/EmberTestSupport.h"

namespace {

using namespace EmberTest;

TEST(EmberLibrary, RefusesAnotherVersionWord) {
    try {
        // Wrapping the creation in the delete call frees the library if the version is accepted,
        // before FAIL leaves the test.
        DeleteParticleLibrary(NewParticleLibrary(0x1010E, 0));
        FAIL() << "a wrong version was accepted";
    } catch (const CEmberException& error) {
        EXPECT_STREQ(error.GetMessage(), "Incompatible Ember.dll and SDK version (DLL = 1.1.14, SDK = 1.1.15)");
    }
    DeleteParticleLibrary(nullptr);
}

TEST(EmberLibrary, AsksTheDeviceForTheParticleVertexBuffer) {
    struct Case {
        uint32_t flags;
        int vertexSize, formatCode;
    };
    // Flag 2 selects the smaller vertex, 24 bytes instead of 28, with its own format code.
    for (const Case& c : {Case{0, 28, 0x1000D}, Case{2, 24, 0x10009}}) {
        LibraryOnDevice host(c.flags);
        ASSERT_EQ(host.device.requests.size(), 1u);
        const VertexBufferRequest& request = host.device.requests[0];
        EXPECT_EQ(request.vertexCount, 2048);
        EXPECT_EQ(request.vertexSize, c.vertexSize);
        EXPECT_EQ(request.formatCode, c.formatCode);
        EXPECT_EQ(request.flags, 0);
        auto& library = static_cast<CEmberParticleLibrary&>(*host.library);
        // The staging memory holds one batch of 512 quads with four vertices each, the same 2048
        // vertices as the device buffer. That is 57344 bytes at 28 bytes a vertex and 49152 at 24.
        EXPECT_EQ(library.GetStaging().size(), 512u * 4 * static_cast<size_t>(c.vertexSize));
        EXPECT_EQ(library.GetBatchSize(), 512);
        library.Done();
        library.Done();  // twice is harmless
        EXPECT_EQ(library.GetParticleVertexBuffer(), nullptr);
    }
}

TEST(EmberLibrary, DeviceFailureThrowsWithItsCode) {
    RecordingDevice device;
    device.createResult = -7;
    LibraryPtr library(NewParticleLibrary(kEmberSdkVersion, 0));
    try {
        library->Init(&device, nullptr);
        FAIL() << "the failure was not reported";
    } catch (const CEmberGraphicsException& error) {
        EXPECT_STREQ(error.GetMessage(), "Can't particles vertex buffer");
        EXPECT_EQ(error.GetCode(), -7);
    }
}

// A host that only makes lockable buffers.
class LockingBuffer : public IVertexBuffer {
public:
    // Plain memory behind the lock interface. The counters show whether locks and unlocks are
    // paired, and lockResult lets a test make the lock fail.
    explicit LockingBuffer(int bytes) : data(static_cast<size_t>(bytes)) {}
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    int Lock() override { return ++locks, lockResult; }
    int Unlock() override { return ++unlocks, 0; }
    void* GetData() override { return data.data(); }

    std::vector<unsigned char> data;
    int locks = 0, unlocks = 0, lockResult = 0;
};

class LockingDevice : public RecordingDevice {
public:
    int CreateVertexBuffer(IVertexBuffer** out, int vertexCount, int vertexSize, int, int) override {
        made = new LockingBuffer(vertexCount * vertexSize);
        *out = made;
        return 0;
    }
    int CreateVertexBuffer2(IVertexBuffer2** out, int vertexCount, int vertexSize, int formatCode, int flags) override {
        // The qualified call skips RecordingDevice's override and runs the interface's own
        // version. That one builds on CreateVertexBuffer and wraps the result in the adaptor under
        // test.
        return IDevice::CreateVertexBuffer2(out, vertexCount, vertexSize, formatCode, flags);
    }
    int RenderQuads(IVertexBuffer* buffer, int firstQuad, int quadCount, int) override {
        drawn = buffer;
        // Returning the sum shows that both numbers arrived: 2 and 3 must give 5.
        return firstQuad + quadCount;
    }
    LockingBuffer* made = nullptr;
    IVertexBuffer* drawn = nullptr;
};

TEST(EmberLibrary, LockOnlyHostWorksThroughTheAdaptor) {
    LockingDevice device;
    LibraryPtr library(NewParticleLibrary(kEmberSdkVersion, 0));
    library->Init(&device, nullptr);
    IVertexBuffer2* buffer = static_cast<CEmberParticleLibrary&>(*library).GetParticleVertexBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(device.made, nullptr);
    EXPECT_EQ(device.made->data.size(), 2048u * 28);

    const unsigned char vertex[4] = {1, 2, 3, 4};
    // The second argument is a byte offset, so the four bytes land at 28, the start of the second
    // vertex.
    EXPECT_EQ(buffer->SetData(vertex, 28, 4, false), 0);
    EXPECT_EQ(std::memcmp(device.made->data.data() + 28, vertex, 4), 0);
    EXPECT_EQ(device.made->locks, 1);
    EXPECT_EQ(device.made->unlocks, 1);
    device.made->lockResult = -3;
    EXPECT_EQ(buffer->SetData(vertex, 0, 4, true), -3) << "a failed lock is returned at once";
    // The count is still 1, because a lock that failed must not be followed by an unlock.
    EXPECT_EQ(device.made->unlocks, 1);

    // The adaptor is unwrapped before drawing, so the device receives the buffer it made itself. A
    // buffer that is not an adaptor is refused below with -1.
    EXPECT_EQ(device.RenderQuads2(buffer, 2, 3, 0), 5);
    EXPECT_EQ(device.drawn, device.made);
    RecordingBuffer other;
    EXPECT_EQ(device.RenderQuads2(&other, 0, 1, 0), -1);
    EXPECT_EQ(RecordingDevice().CreateVertexBuffer(nullptr, 4, 24, 0x10009, 0), -1);
}

TEST(EmberLibrary, LastLibraryReleasesTheParticlePool) {
    LibraryPtr first(NewParticleLibrary(kEmberSdkVersion, 0));
    LibraryPtr second(NewParticleLibrary(kEmberSdkVersion, 0));
    // Freeing the record returns it to the pool but keeps its block, so the count is 1 afterwards.
    // The pool is shared between libraries, and this count also needs it to be empty when the test
    // starts.
    CEmberParticlePool::Free(CEmberParticlePool::Allocate());
    EXPECT_EQ(CEmberParticlePool::GetBlockCount(), 1u);
    first.reset();
    EXPECT_EQ(CEmberParticlePool::GetBlockCount(), 1u) << "another library is alive";
    second.reset();
    EXPECT_EQ(CEmberParticlePool::GetBlockCount(), 0u);

    LibraryPtr third(NewParticleLibrary(kEmberSdkVersion, 0));
    std::vector<CEmberParticle*> particles;
    // One record more than a block holds forces a second block.
    for (int i = 0; i < CEmberParticlePool::kBlockRecords + 1; ++i) particles.push_back(CEmberParticlePool::Allocate());
    EXPECT_EQ(CEmberParticlePool::GetBlockCount(), 2u);
    for (CEmberParticle* particle : particles) CEmberParticlePool::Free(particle);
    // The pool hands out the record freed last, and the loop above frees the back of the vector
    // last.
    EXPECT_EQ(CEmberParticlePool::Allocate(), particles.back()) << "freed records are reused first";
}

}  // namespace
