#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/CBitmap.h"
#include "particles/CEmberReader.h"
#include "particles/CString.h"
#include "particles/IDevice.h"
#include "particles/ITexture.h"
#include "particles/IVertexBuffer2.h"

namespace EmberParticles {

class CEmberParticleLibrary;

// The small 3D scene an effect file carries: pictures, materials, geometry objects and
// the mesh instances that particle layers refer to. References between its records are
// resolved by id while reading (first match in file order; none when no record has it).
class CEmberAse {
public:
    static constexpr int kMaximumChannels = 128;
    static constexpr int32_t kGeometryObject = 1;

    struct CImage {
        CEmberAse* owner = nullptr;
        int32_t id = 0;
        Engine::CString name;
        std::vector<uint8_t> bytes;  // the embedded picture file
        std::unique_ptr<EmberGraphics::ITexture> texture;
        EmberGraphics::CBitmap* bitmap = nullptr;  // decoded once, released with the image

        CImage() = default;
        ~CImage() { EmberGraphics::ReleaseBitmap(bitmap, bytes.data()); }
        CImage(const CImage&) = delete;
        CImage& operator=(const CImage&) = delete;
    };

    struct CMap {
        CEmberAse* owner = nullptr;
        uint32_t values[5] = {};  // carried as read
        CImage* image = nullptr;
    };

    struct CMaterial {
        CEmberAse* owner = nullptr;
        int32_t id = 0;
        uint32_t values[13] = {};  // carried as read
        std::unique_ptr<CMap> map1;
        std::unique_ptr<CMap> map2;
    };

    struct CChannel {
        std::vector<float> textureVertices;  // u, v per vertex
        std::vector<int32_t> textureFaces;   // three texture-vertex indices per face
    };

    struct CMesh {
        std::vector<float> vertices;  // x, y, z per vertex
        std::vector<int32_t> faces;   // three vertex indices per face
        std::vector<CChannel> channels;
        std::unique_ptr<EmberGraphics::IVertexBuffer2> vertexBuffer;

        static constexpr int kVertexSize = 24;  // x, y, z, colour, u, v
        static constexpr int kVertexFormat = 0x10009;

        int GetVertexCount() const { return static_cast<int>(vertices.size() / 3); }
        int GetFaceCount() const { return static_cast<int>(faces.size() / 3); }
        // One vertex per face corner, in face order, with the corner's channel-0 texture
        // coordinates (0, 0 where the channel has no such face or vertex), copied into a
        // new device buffer. Throws CEmberReader::CCorrupt for a face corner past the
        // vertices, CEmberGraphicsException "Unable to create mesh vertex buffer" or
        // "Can't copy buffer data to mesh vertex buffer" with the device's code.
        void CreateVertexBuffer(EmberGraphics::IDevice& device);

    private:
        void TextureCoordinates(int face, int corner, float* uv) const;
    };

    class CObject {
    public:
        virtual ~CObject() = default;
        virtual int32_t GetType() const = 0;
        // The record after its type field.
        virtual void Read(CEmberReader& reader) = 0;

        CEmberAse* owner = nullptr;
        int32_t id = 0;
        Engine::CString name;
        float transform[12] = {};  // 3 × 4, row after row
    };

    class CGeomObject : public CObject {
    public:
        int32_t GetType() const override { return kGeometryObject; }
        void Read(CEmberReader& reader) override;

        CMesh mesh;
        CMaterial* material = nullptr;
    };

    struct CMeshInstance {
        int32_t id = 0;
        float scale[3] = {1.0f, 1.0f, 1.0f};
        CObject* object = nullptr;
    };

    void Read(CEmberReader& reader);
    // The vertex buffer of every geometry object that a mesh instance shows (once each).
    void CreateMeshBuffers(EmberGraphics::IDevice& device);
    // Decodes every picture that has neither a texture nor a bitmap with the library's
    // picture loading; a negative result throws CEmberGraphicsException
    // "Can't create mesh bitmap" with the result.
    void CreateBitmaps(CEmberParticleLibrary& library);

    CImage* FindImage(int32_t id) const;
    CMaterial* FindMaterial(int32_t id) const;
    CObject* FindObject(int32_t id) const;
    CMeshInstance* FindMeshInstance(int32_t id) const;

    std::vector<std::unique_ptr<CImage>> images;
    std::vector<std::unique_ptr<CMaterial>> materials;
    std::vector<std::unique_ptr<CObject>> objects;
    std::vector<std::unique_ptr<CMeshInstance>> meshInstances;

private:
    void ReadImage(CEmberReader& reader);
    void ReadMaterial(CEmberReader& reader);
    std::unique_ptr<CMap> ReadMap(CEmberReader& reader);
    void ReadObject(CEmberReader& reader);
    void ReadMeshInstance(CEmberReader& reader);
};

}  // namespace EmberParticles
