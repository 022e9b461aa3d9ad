#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/FileError.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "platform/system/ManualClock.h"

// The little of the engine the scene data needs without sound or pictures: a log that keeps
// its lines, and the timer manager on a manual clock.
namespace SceneTest {

// The text of the fatal error that running ends with, or "(no fatal error)".
inline std::u16string FatalText(const std::function<void()>& run) {
    try {
        run();
    } catch (const CorvaneEngine::FatalError& error) {
        return error.GetMessage();
    }
    return u"(no fatal error)";
}

// The text of the file error that running fails with; a fatal error is "(fatal) " + its text.
inline std::u16string FileErrorText(const std::function<void()>& run) {
    try {
        run();
    } catch (const CorvaneEngine::FatalError& error) {
        return u"(fatal) " + error.GetMessage();
    } catch (const CorvaneEngine::FileError& error) {
        return error.GetMessage();
    }
    return u"(no file error)";
}

class LogAndClock {
public:
    LogAndClock() {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"test", u"", false, false, u""));
        CorvaneEngine::TimerManager::Instance(new CorvaneEngine::TimerManager());
    }
    ~LogAndClock() {
        CorvaneEngine::TimerManager::Reset();
        CorvaneEngine::MessageManager::Reset();
    }
    LogAndClock(const LogAndClock&) = delete;
    LogAndClock& operator=(const LogAndClock&) = delete;

    // One game frame of that many milliseconds.
    void Frame(uint32_t milliseconds) {
        clock_.Advance(milliseconds);
        CorvaneEngine::TimerManager::Instance()->Update();
    }
    std::vector<std::u16string> Log() const {
        std::vector<std::u16string> lines;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages())
            lines.push_back(message.text);
        return lines;
    }

private:
    Platform::ManualClock clock_{1000};
    Platform::ScopedClock scopedClock_{clock_};
};

}  // namespace SceneTest
