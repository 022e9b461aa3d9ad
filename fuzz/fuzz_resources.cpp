// Arbitrary bytes as a "resources.xml" file: parsed into resource records, which are
// queued and put through the frame pre-pass and a full load that creates nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Error.h"
#include "engine/core/TimerManager.h"
#include "fuzz/FuzzFile.h"
#include "tools/ResourceFileParser.h"
#include "tools/ResourceQueue.h"
#include "tools/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static bool timers = (CorvaneEngine::TimerManager::Instance(new CorvaneEngine::TimerManager), true);
    (void)timers;
    try {
        auto root = GameTools::XMLParser().ParseMemory(data, size, u"resources.xml");
        size_t created = 0;
        GameTools::ResourceQueue queue([&created](GameTools::ResourceRecord&) { ++created; },
                                       [](int32_t) { return true; });
        GameTools::ResourceFileParser parser("data\\resources.xml", [&queue](GameTools::ResourceRecord&& record) {
            if (record.name.empty()) std::abort();
            queue.Add(std::move(record));
        });
        parser.ParseNode(*root, "");
        queue.timeBudget = 1000.0f;
        queue.LoadNextStep();
        const size_t queued = queue.GetQueueLength();
        queue.LoadAll();
        if (created != queued || !queue.IsLoaded()) std::abort();
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
