// Arbitrary bytes as a profile file beside a finished lock: the load must end in a
// FileError or give a profile that saves and loads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/FileError.h"
#include "fuzz/FuzzProfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path user = FuzzBase() / "user";
    std::filesystem::remove_all(user);
    WriteFuzzFile(user / "profiles" / "fuzz.upf", data, size);
    const uint8_t lock[8] = {};
    WriteFuzzFile(user / "profiles" / "fuzz" / ".lock", lock, sizeof(lock));
    FuzzProfile profile(FuzzEnginePath(user), GameFramework::ProfileBase::kOpenExisting, u"fuzz.upf", false);
    profile.Reset(false);
    try {
        profile.Load();
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    }
    if (!profile.Save()) std::abort();
    FuzzProfile again(FuzzEnginePath(user), GameFramework::ProfileBase::kOpenExisting, u"fuzz.upf", false);
    again.Load();
    if (again.GetDisplayName() != profile.GetDisplayName() || again.GetValueA() != profile.GetValueA() ||
        again.GetValueB() != profile.GetValueB() || again.GetBlockD() != profile.GetBlockD()) {
        std::abort();
    }
    return 0;
}
