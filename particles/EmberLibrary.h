#pragma once

#include <memory>
#include <string_view>

#include "particles/IEmberFile.h"
#include "particles/IEmberParticleLibrary.h"

namespace SceneTools {

// Holds one kit library: made with the kit's version word, finished (Done) and released
// through the kit when the holder goes.
class EmberLibrary {
public:
    // A library made with `flags`; the kit's version check may throw.
    explicit EmberLibrary(uint32_t flags);
    ~EmberLibrary();
    EmberLibrary(const EmberLibrary&) = delete;
    EmberLibrary& operator=(const EmberLibrary&) = delete;

    EmberParticles::IEmberParticleLibrary* Get() const { return library_; }
    // The effect file at the path (file manager, packs included), owned by the caller; null
    // without a library. The stream is closed whatever happens; an unreadable file is fatal
    // (EmberFileIO) and the kit's exceptions pass.
    EmberParticles::IEmberFile* LoadFile(std::string_view path) const;

private:
    EmberParticles::IEmberParticleLibrary* library_;
};

}  // namespace SceneTools
