#pragma once

// Quest-library objects over a scene of the scene test world: white quads as layers, the
// world's log and fatal-error path.
#include <functional>
#include <string>

#include "engine/core/FatalError.h"
#include "engine/core/MessageManager.h"
#include "platform/system/Utf8.h"
#include "tests/support/SceneWorld.h"

namespace QuestTest {

// A white quad layer at a GUI position with a size ("x y" each).
inline std::string Quad(const std::string& tag, const std::string& position, const std::string& size,
                        const std::string& more = "") {
    return "<" + tag + " shader=\"scene/white\" position=\"" + position + "\" size=\"" + size + "\" " + more + "/>";
}

inline std::string SceneOf(const std::string& layers) { return "<s><layers>" + layers + "</layers><maps/></s>"; }

// The message of the fatal error the action raises, in UTF-8, or "<no fatal error>".
inline std::string SceneFatalText(const std::function<void()>& action) {
    try {
        action();
    } catch (const CorvaneEngine::FatalError& error) {
        return Platform::ToUtf8(error.GetMessage());
    }
    return "<no fatal error>";
}

// The warning lines of the log, in UTF-8, without their leading line break and final "!".
inline std::vector<std::string> Warnings() {
    std::vector<std::string> lines;
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        if (message.kind != CorvaneEngine::MessageManager::kWarning) continue;
        std::string text = Platform::ToUtf8(message.text);
        if (!text.empty() && text.front() == '\n') text.erase(0, 1);
        if (!text.empty() && text.back() == '!') text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

}  // namespace QuestTest
