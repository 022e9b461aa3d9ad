/*
 * Ties a kit library's lifetime to a C++ object and feeds it engine files as streams.
 */
#include "particles/EmberLibrary.h"

#include "particles/CEmberParticleLibrary.h"
#include "particles/EmberFileIO.h"

namespace SceneTools {

EmberLibrary::EmberLibrary(uint32_t flags)
    : library_(EmberParticles::NewParticleLibrary(EmberParticles::kEmberSdkVersion, flags)) {}

EmberLibrary::~EmberLibrary() {
    if (library_ == nullptr) return;
    library_->Done();
    EmberParticles::DeleteParticleLibrary(library_);
}

EmberParticles::IEmberFile* EmberLibrary::LoadFile(std::string_view path) const {
    if (library_ == nullptr) return nullptr;
    // The stream lives only for this call, so the kit has to finish reading before LoadEmberFile
    // returns.
    EmberFileIO stream(path);
    return library_->LoadEmberFile(&stream);
}

}  // namespace SceneTools
