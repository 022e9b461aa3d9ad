// Arbitrary bytes as "profiles.pmf" beside two profiles: whatever it holds, the list
// ends with one of them current and a readable file naming it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzProfiles.h"

namespace {

FuzzProfileManager& Manager() {
    static FuzzProfileManager* manager = [] {
        auto* made = new FuzzProfileManager(FuzzEnginePath(FuzzBase() / "user"));
        made->Load(true);
        made->CreateProfile(u"Alice");
        made->CreateProfile(u"bob");
        return made;
    }();
    return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProfileManager& manager = Manager();
    WriteFuzzFile(FuzzBase() / "user" / "profiles.pmf", data, size);
    manager.SetCurrentProfile(nullptr);
    manager.Load(false);
    GameFramework::ProfileBase* current = manager.GetCurrentProfile();
    if (current != manager.GetProfile(0) && current != manager.GetProfile(1)) std::abort();
    manager.SetCurrentProfile(manager.GetProfile(1));
    manager.Load(false);
    if (manager.GetCurrentProfile() != current) std::abort();  // the file was rewritten naming it
    return 0;
}
