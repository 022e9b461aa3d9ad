// The texture information table's parser over arbitrary bytes, then lookups of the names
// it read.
#include "engine/graphics/TextureInfoBox.h"
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static CorvaneEngine::TextureInfoBox* table = new CorvaneEngine::TextureInfoBox();
    CorvaneEngine::MemoryPictureSource source(data, size, u"data\\textures.tsf");
    try {
        table->ReadTable(source);
        for (const auto& record : table->GetRecords()) table->FindTexture(record.name, nullptr, nullptr);
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
