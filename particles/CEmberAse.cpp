/*
 * Reads a mesh scene into records linked by pointers, then makes device buffers and bitmaps from
 * them. Images, materials, objects and mesh instances are read in that order because each later
 * kind looks up the one before it by id. The records are held through unique_ptr, so those links
 * stay valid while the vectors grow. CreateMeshBuffers and CreateBitmaps work on what Read has
 * filled in.
 */
#include "particles/CEmberAse.h"

#include <cstring>

#include "particles/CEmberGraphicsException.h"
#include "particles/CEmberParticleLibrary.h"

namespace EmberParticles {

namespace {

// Searches in reading order: of records sharing an id the first wins, and an unknown id gives
// null.
template <typename Record>
Record* FindById(const std::vector<std::unique_ptr<Record>>& records, int32_t id) {
    for (const auto& record : records) {
        if (record->id == id) return record.get();
    }
    return nullptr;
}

// `width` values per element, read one element at a time.
template <typename T, typename Read>
void ReadGroups(CEmberReader& reader, std::vector<T>& values, int width, Read read) {
    // The values land in one flat list: two elements of width 3 append six values.
    reader.Each([&] {
        for (int i = 0; i < width; ++i) values.push_back(read());
    });
}

}  // namespace

CEmberAse::CImage* CEmberAse::FindImage(int32_t id) const { return FindById(images, id); }
CEmberAse::CMaterial* CEmberAse::FindMaterial(int32_t id) const { return FindById(materials, id); }
CEmberAse::CObject* CEmberAse::FindObject(int32_t id) const { return FindById(objects, id); }
CEmberAse::CMeshInstance* CEmberAse::FindMeshInstance(int32_t id) const { return FindById(meshInstances, id); }

void CEmberAse::Read(CEmberReader& reader) {
    reader.Each([&] { ReadImage(reader); });
    reader.Each([&] { ReadMaterial(reader); });
    reader.Each([&] { ReadObject(reader); });
    reader.Each([&] { ReadMeshInstance(reader); });
}

void CEmberAse::ReadImage(CEmberReader& reader) {
    auto image = std::make_unique<CImage>();
    image->owner = this;
    image->id = reader.Int();
    image->name = reader.String();
    reader.Bytes(image->bytes);
    images.push_back(std::move(image));
}

void CEmberAse::ReadMaterial(CEmberReader& reader) {
    auto material = std::make_unique<CMaterial>();
    material->owner = this;
    material->id = reader.Int();
    for (uint32_t& value : material->values) value = static_cast<uint32_t>(reader.Int());
    // Each map has a flag in front of it, and its fields are in the stream only when that flag is
    // set.
    if (reader.Flag()) material->map1 = ReadMap(reader);
    if (reader.Flag()) material->map2 = ReadMap(reader);
    materials.push_back(std::move(material));
}

std::unique_ptr<CEmberAse::CMap> CEmberAse::ReadMap(CEmberReader& reader) {
    auto map = std::make_unique<CMap>();
    map->owner = this;
    for (uint32_t& value : map->values) value = static_cast<uint32_t>(reader.Int());
    // An id that matches no image read so far leaves the map without an image and is not treated
    // as corrupt.
    map->image = FindImage(reader.Int());
    return map;
}

void CEmberAse::ReadObject(CEmberReader& reader) {
    // The kind comes before the object's own fields. Any other kind is treated as corrupt, since
    // nothing read here tells how long its data is.
    if (reader.Int() != kGeometryObject) CEmberReader::Corrupt();
    auto object = std::make_unique<CGeomObject>();
    // Has to be set before Read, which finds the material through the owner.
    object->owner = this;
    object->Read(reader);
    objects.push_back(std::move(object));
}

void CEmberAse::CGeomObject::Read(CEmberReader& reader) {
    id = reader.Int();
    name = reader.String();
    for (float& value : transform) value = reader.Float();
    // Vertex i occupies values 3i to 3i + 2. Face indices are not checked while reading;
    // CreateVertexBuffer does that before it uses them.
    ReadGroups(reader, mesh.vertices, 3, [&] { return reader.Float(); });
    ReadGroups(reader, mesh.faces, 3, [&] { return reader.Int(); });
    const int32_t channelCount = reader.Count();
    if (channelCount > kMaximumChannels) CEmberReader::Corrupt();
    for (int32_t i = 0; i < channelCount; ++i) {
        // This reference holds only until the next emplace_back, which may move the channels, so
        // it is not used past its own round.
        CChannel& channel = mesh.channels.emplace_back();
        ReadGroups(reader, channel.textureVertices, 2, [&] { return reader.Float(); });
        ReadGroups(reader, channel.textureFaces, 3, [&] { return reader.Int(); });
    }
    const int32_t materialId = reader.Int();
    // Id 0 stands for no material and is never looked up; an unknown id gives null as well.
    material = materialId == 0 ? nullptr : owner->FindMaterial(materialId);
}

void CEmberAse::ReadMeshInstance(CEmberReader& reader) {
    auto instance = std::make_unique<CMeshInstance>();
    instance->id = reader.Int();
    instance->object = FindObject(reader.Int());
    for (float& value : instance->scale) value = reader.Float();
    meshInstances.push_back(std::move(instance));
}

void CEmberAse::CreateMeshBuffers(EmberGraphics::IDevice& device) {
    for (const auto& instance : meshInstances) {
        // Instances whose object id was not found have a null object and are skipped. The type
        // test is what makes the cast below valid.
        if (instance->object == nullptr || instance->object->GetType() != kGeometryObject) continue;
        CMesh& mesh = static_cast<CGeomObject*>(instance->object)->mesh;
        // Several instances can share one object, whose buffer is then made only once.
        if (mesh.vertexBuffer == nullptr) mesh.CreateVertexBuffer(device);
    }
}

void CEmberAse::CreateBitmaps(CEmberParticleLibrary& library) {
    for (const auto& image : images) {
        // Finished images are passed over, so the call can be repeated after more images were
        // read.
        if (image->texture != nullptr || image->bitmap != nullptr) continue;
        const int result = library.LoadBitmap(&image->bitmap, image->bytes);
        if (result < 0) {
            // Cleared so that a later call does not take the failed image for a finished one;
            // bitmaps made earlier in the loop are kept.
            image->bitmap = nullptr;
            throw EmberGraphics::CEmberGraphicsException("Can't create mesh bitmap", result);
        }
    }
}

void CEmberAse::CMesh::TextureCoordinates(int face, int corner, float* uv) const {
    // These zeros are the answer for a mesh without channels, a missing face entry or an index out
    // of range. Only the first channel is ever used.
    uv[0] = uv[1] = 0.0f;
    if (channels.empty()) return;
    const CChannel& channel = channels.front();
    // Three entries per face: corner 1 of face 2 is slot 2 * 3 + 1 = 7.
    const size_t slot = static_cast<size_t>(face) * 3 + static_cast<size_t>(corner);
    if (slot >= channel.textureFaces.size()) return;
    const int32_t index = channel.textureFaces[slot];
    // Coordinates are stored in pairs, so ten floats allow the indices 0 to 4.
    if (index < 0 || static_cast<size_t>(index) >= channel.textureVertices.size() / 2) return;
    uv[0] = channel.textureVertices[static_cast<size_t>(index) * 2];
    uv[1] = channel.textureVertices[static_cast<size_t>(index) * 2 + 1];
}

void CEmberAse::CMesh::CreateVertexBuffer(EmberGraphics::IDevice& device) {
    const int vertexCount = GetVertexCount();
    // All indices are checked before anything is copied, because the loop below reads the vertices
    // without a bounds check.
    for (const int32_t index : faces) {
        if (index < 0 || index >= vertexCount) CEmberReader::Corrupt();
    }
    // Each face gets three vertices of its own, as corners sharing a position may differ in
    // texture coordinates. Two faces make six vertices, even when they share an edge.
    const int cornerCount = GetFaceCount() * 3;
    std::vector<uint8_t> data(static_cast<size_t>(cornerCount) * kVertexSize);
    for (int corner = 0; corner < cornerCount; ++corner) {
        float position[3];
        std::memcpy(position, &vertices[static_cast<size_t>(faces[static_cast<size_t>(corner)]) * 3], sizeof position);
        float uv[2];
        // Corner 4 is corner 1 of face 1.
        TextureCoordinates(corner / 3, corner % 3, uv);
        const uint32_t colour = 0xFFFFFFFF;
        // Position fills bytes 0 to 11, colour 12 to 15 and texture coordinates 16 to 23.
        // kVertexSize and kVertexFormat must agree with these offsets.
        uint8_t* vertex = &data[static_cast<size_t>(corner) * kVertexSize];
        std::memcpy(vertex, position, sizeof position);
        std::memcpy(vertex + 12, &colour, sizeof colour);
        std::memcpy(vertex + 16, uv, sizeof uv);
    }
    EmberGraphics::IVertexBuffer2* buffer = nullptr;
    int result = device.CreateVertexBuffer2(&buffer, cornerCount, kVertexSize, kVertexFormat, 0);
    if (result < 0) throw EmberGraphics::CEmberGraphicsException("Unable to create mesh vertex buffer", result);
    // From here the mesh owns the buffer; on a failed creation the exception leaves before this
    // point and vertexBuffer is untouched.
    vertexBuffer.reset(buffer);
    result = vertexBuffer->SetData(data.data(), 0, static_cast<int>(data.size()), true);
    if (result < 0) {
        throw EmberGraphics::CEmberGraphicsException("Can't copy buffer data to mesh vertex buffer", result);
    }
}

}  // namespace EmberParticles
