// Arbitrary bytes as a scene's ".sif": the read ends in a FileError with the record as it
// was, or gives records that save and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "quest/saves/ProfileScene.h"

namespace {

bool SameRecords(const Ostrel::ProfileScene& a, const Ostrel::ProfileScene& b) {
    if (a.GetCurrentIndex() != b.GetCurrentIndex() || a.GetRecordList().size() != b.GetRecordList().size())
        return false;
    for (size_t i = 0; i < a.GetRecordList().size(); ++i) {
        const Ostrel::ProfileScene::Record& left = a.GetRecordList()[i];
        const Ostrel::ProfileScene::Record& right = b.GetRecordList()[i];
        if (left.groups != right.groups || left.items.size() != right.items.size()) return false;
        for (size_t k = 0; k < left.items.size(); ++k) {
            if (left.items[k].name != right.items[k].name || left.items[k].found != right.items[k].found) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    Ostrel::ProfileScene scene("hall");
    scene.GetRecord(0).groups = {"kept"};
    Ostrel::ProfileScene before("hall");
    before.GetRecord(0).groups = {"kept"};
    try {
        CorvaneEngine::FileBinary file(folder.Write("hall.sif", data, size), false, 1 << 20);
        scene.Read(file);
    } catch (const CorvaneEngine::FileError&) {
        if (!SameRecords(scene, before)) std::abort();
        return 0;
    }
    const std::u16string saved = folder.FreshPath("saved.sif");
    {
        CorvaneEngine::FileBinary file(saved, true, 0);
        scene.Write(file);
        file.Flush();
    }
    // Read into a record of the same size with no groups or items: the same records.
    Ostrel::ProfileScene again("hall");
    again.GetRecordList().resize(scene.GetRecordList().size());
    CorvaneEngine::FileBinary file(saved, false, 1 << 20);
    again.Read(file);
    if (!SameRecords(again, scene)) std::abort();
    return 0;
}
