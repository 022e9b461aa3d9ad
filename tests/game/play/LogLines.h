#pragma once

// The engine's log lines as a test reads them: kept apart as errors and written lines,
// since the engine empties its log every frame.
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "platform/system/Utf8.h"

namespace PlayTest {

using Lines = std::vector<std::string>;

struct LogLines {
    // Takes the log's new lines into the kept ones.
    void Collect() {
        CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance();
        for (const auto& message : log->GetMessages()) {
            const std::string text = CorvaneEngine::ToNarrowString(message.text);
            (message.kind == CorvaneEngine::MessageManager::kError ? errors : written).push_back(text);
        }
        log->ClearMessageList();
    }

    // The written lines that begin with the word; the written lines are then forgotten.
    Lines Take(const std::string& word) {
        Collect();
        Lines lines;
        for (const std::string& text : written) {
            if (text == word || text.rfind(word + " ", 0) == 0) lines.push_back(text);
        }
        written.clear();
        return lines;
    }

    bool ErrorContains(const std::string& part) const {
        for (const std::string& line : errors) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    Lines written;
    Lines errors;
};

// The error lines the engine's log holds now, in UTF-8, without taking them.
inline Lines ErrorLinesInLog() {
    Lines lines;
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        if (message.kind >= CorvaneEngine::MessageManager::kError) lines.push_back(Platform::ToUtf8(message.text));
    }
    return lines;
}

}  // namespace PlayTest
