#include "particles/CEmberAse.h"

namespace EmberParticles {

namespace {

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
    if (reader.Flag()) material->map1 = ReadMap(reader);
    if (reader.Flag()) material->map2 = ReadMap(reader);
    materials.push_back(std::move(material));
}

std::unique_ptr<CEmberAse::CMap> CEmberAse::ReadMap(CEmberReader& reader) {
    auto map = std::make_unique<CMap>();
    map->owner = this;
    for (uint32_t& value : map->values) value = static_cast<uint32_t>(reader.Int());
    map->image = FindImage(reader.Int());
    return map;
}

void CEmberAse::ReadObject(CEmberReader& reader) {
    if (reader.Int() != kGeometryObject) CEmberReader::Corrupt();
    auto object = std::make_unique<CGeomObject>();
    object->owner = this;
    object->Read(reader);
    objects.push_back(std::move(object));
}

void CEmberAse::CGeomObject::Read(CEmberReader& reader) {
    id = reader.Int();
    name = reader.String();
    for (float& value : transform) value = reader.Float();
    ReadGroups(reader, mesh.vertices, 3, [&] { return reader.Float(); });
    ReadGroups(reader, mesh.faces, 3, [&] { return reader.Int(); });
    const int32_t channelCount = reader.Count();
    if (channelCount > kMaximumChannels) CEmberReader::Corrupt();
    for (int32_t i = 0; i < channelCount; ++i) {
        CChannel& channel = mesh.channels.emplace_back();
        ReadGroups(reader, channel.textureVertices, 2, [&] { return reader.Float(); });
        ReadGroups(reader, channel.textureFaces, 3, [&] { return reader.Int(); });
    }
    const int32_t materialId = reader.Int();
    material = materialId == 0 ? nullptr : owner->FindMaterial(materialId);
}

void CEmberAse::ReadMeshInstance(CEmberReader& reader) {
    auto instance = std::make_unique<CMeshInstance>();
    instance->id = reader.Int();
    instance->object = FindObject(reader.Int());
    for (float& value : instance->scale) value = reader.Float();
    meshInstances.push_back(std::move(instance));
}

}  // namespace EmberParticles
