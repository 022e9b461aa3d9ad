/*
 * Loads an effect file and serves its emitters, textures and group rendering. Load reads strictly
 * in stream order: header, scene, shapes, emitter records, trailer. The records' layers point at
 * shapes owned here, which is why unused frames can be dropped only after the records are read and
 * why the destructor clears the records first. Texture calls walk the frames of the shapes, while
 * live emitters are made from a named record and can later be drawn together, layer by layer.
 */
#include "particles/CEmberFile.h"

#include <cstring>
#include <set>
#include <vector>

#include "particles/CEmberException.h"
#include "particles/CEmberLayerChain.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticleLibrary.h"
#include "particles/CEmberParticleRenderer.h"

namespace EmberParticles {

namespace {

constexpr int kTrailerFields = 13;

// Every shape that a layer of the record, or of its sub-emitters at any depth, draws.
void CollectUsedShapes(const CEmberParticleEmitterPrototype& record, std::set<const CEmberParticleShape*>& used) {
    for (const auto& layer : record.layers) {
        if (layer->shape != nullptr) used.insert(layer->shape);
        for (const auto& sub : layer->subEmitters) CollectUsedShapes(*sub, used);
    }
}

}  // namespace

CEmberFile::CEmberFile(CEmberParticleLibrary* library) : library_(library) {}

// Closing the sources needs the library's image provider, so the library must outlive the file.
CEmberFile::~CEmberFile() {
    emitters_.clear();
    for (const auto& shape : shapes_) shape->CloseSource(library_->GetImageProvider());
}

void CEmberFile::Load(Engine::CAbstractFile& stream) {
    Engine::CArchive archive(stream, false);
    CEmberReader reader(archive);
    ReadHeader(reader);
    scene_.Read(reader);
    reader.Each([&] {
        // The shape joins shapes_ before it is read, so if reading throws, the file still owns it
        // and its destructor closes the source. The records below are likewise stored before they
        // are read.
        auto shape = std::make_unique<CEmberParticleShape>();
        shape->file = this;
        CEmberParticleShape& read = *shape;
        shapes_.push_back(std::move(shape));
        read.Read(reader, library_->GetImageProvider());
    });
    reader.Each([&] {
        auto record = std::make_unique<CEmberParticleEmitterPrototype>(this, nullptr);
        CEmberParticleEmitterPrototype& read = *record;
        emitters_.push_back(std::move(record));
        read.Read(reader, 0);
    });
    if ((library_->GetFlags() & CEmberParticleLibrary::kKeepUnusedShapes) == 0) FreeUnusedShapeFrames();
    if (library_->GetDevice() != nullptr) scene_.CreateMeshBuffers(*library_->GetDevice());
    // The trailer's values are discarded, but reading them moves the stream to the end of the
    // effect data.
    for (int i = 0; i < kTrailerFields; ++i) reader.Int();
}

// The magic is tested before the version, so a foreign file is reported as such and not as an old
// or new one. The reader learns the version only once it is known to be in range.
void CEmberFile::ReadHeader(CEmberReader& reader) {
    if (reader.Int() != kMagic) throw CEmberException("Invalid .ember file ID");
    version_ = reader.Int();
    if (version_ < CEmberReader::kVersionMinimum) {
        throw CEmberException("File was saved using old Ember editor. Please, update this .ember file.");
    }
    if (version_ > CEmberReader::kVersionMaximum) {
        throw CEmberException(
            "File was saved using new Ember editor. Please, make sure your are using SDK from the same "
            "distribution.");
    }
    reader.SetVersion(version_);
}

// Only the frames go; the shapes stay in the list, so indices, ids and the pointers held by layers
// remain valid.
void CEmberFile::FreeUnusedShapeFrames() {
    std::set<const CEmberParticleShape*> used;
    for (const auto& record : emitters_) CollectUsedShapes(*record, used);
    for (const auto& shape : shapes_) {
        if (used.count(shape.get()) == 0) shape->FreeFrames();
    }
}

CEmberParticleShape* CEmberFile::FindShape(int32_t id) const {
    for (const auto& shape : shapes_) {
        if (shape->id == id) return shape.get();
    }
    return nullptr;
}

// When several records share a name, the first in file order is returned.
IEmberParticleEmitter* CEmberFile::FindEmitter(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& record : emitters_) {
        if (record->name == name) return record.get();
    }
    return nullptr;
}

IEmberParticleEmitter* CEmberFile::CreateEmitter(const char* name) {
    // The downcast holds because FindEmitter returns nothing but null or an entry of emitters_.
    auto* record = static_cast<CEmberParticleEmitterPrototype*>(FindEmitter(name));
    if (record == nullptr) {
        throw CEmberException(
            Engine::CString::Format("Unable to find Ember emitter '%s'", name == nullptr ? "" : name).GetString());
    }
    return new CEmberParticleEmitter(record, nullptr);
}

// The visitor gets the owning pointer by reference, which lets DestroyTextures reset it in place.
// Frames without a texture are skipped, so visitors need no null test.
template <typename Visit>
void CEmberFile::ForEachFrameTexture(Visit visit) {
    for (const auto& shape : shapes_) {
        for (CEmberParticleShapeFrame& frame : shape->frames) {
            if (frame.texture != nullptr) visit(frame.texture);
        }
    }
}

void CEmberFile::CreateTextures() {
    // Unused shapes lost their frames while loading unless the library keeps them.
    for (const auto& shape : shapes_) shape->CreateTextures();
    scene_.CreateBitmaps(*library_);
}

// This releases the shape frames' textures only. The scene's decoded bitmaps stay, and a later
// CreateTextures does not decode them again.
void CEmberFile::DestroyTextures() {
    ForEachFrameTexture([](std::unique_ptr<EmberGraphics::ITexture>& texture) { texture.reset(); });
}

void CEmberFile::RestoreTextures() {
    ForEachFrameTexture([](std::unique_ptr<EmberGraphics::ITexture>& texture) { texture->OnDeviceReset(); });
}

void CEmberFile::GetTextureMemory(int* a, int* b) {
    int totalA = 0;
    int totalB = 0;
    ForEachFrameTexture([&](std::unique_ptr<EmberGraphics::ITexture>& texture) {
        int frameA = 0;
        int frameB = 0;
        texture->GetMemoryUsage(&frameA, &frameB);
        totalA += frameA;
        totalB += frameB;
    });
    *a = totalA;
    *b = totalB;
}

// A null list counts as empty, and entries that are null or not live emitters are dropped by the
// cast. A single emitter renders itself. Several are drawn by layer index across all of them: with
// A having three layers and B two, index 0 chains A's and B's first layers, and index 2 chains A's
// third alone.
void CEmberFile::RenderEmitters(IEmberEmitterList* list) {
    std::vector<CEmberParticleEmitter*> emitters;
    const int count = list != nullptr ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (auto* live = dynamic_cast<CEmberParticleEmitter*>(list->Get(i))) emitters.push_back(live);
    }
    if (emitters.size() == 1) emitters.front()->Render();
    if (emitters.size() <= 1) return;
    for (int index = 0; index < emitters.front()->GetNumLayers(); ++index) {
        std::vector<CEmberParticleLayer*> layers;
        for (CEmberParticleEmitter* emitter : emitters) {
            if (index < emitter->GetNumLayers()) layers.push_back(emitter->GetLayer(index));
        }
        const CEmberLayerChain chain(layers);
        // A chain may have no layer to draw, in which case this index is passed over and the next
        // one still gets its turn.
        if (chain.GetDrawingLayer() != nullptr)
            CEmberParticleRenderer(*library_).Draw(*chain.GetDrawingLayer(), -1, false);
    }
}

}  // namespace EmberParticles
