/*
 * Keeps the set of paths whose last save failed, and a flag for a failure the player has not been
 * told of. Report adds a path and Saved removes it; both write to standard error and, when there
 * is one, to the log. A path already in the set is not announced again until it has been saved.
 */
#include "engine/core/FailedSaves.h"

#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "platform/system/StandardError.h"
#include "platform/system/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace CorvaneEngine {
namespace {

// The transparent comparison lets Saved look up a string view without building a string. Paths
// match exactly, so Report and Saved must be given the same spelling.
std::set<std::u16string, std::less<>> g_failed;
// Set only when the set goes from empty to not empty. If A fails and is told, a failure of B
// raises nothing new; once both are saved, the next failure raises it again.
bool g_untold = false;

// Without a log there is no title, so the C library's short name of the running program stands in.
std::string ProgramName() {
    const MessageManager* log = MessageManager::Instance();
    return log != nullptr ? Platform::ToUtf8(log->GetTitle()) : std::string(program_invocation_short_name);
}

}  // namespace

void FailedSaves::Report(std::u16string_view path, std::u16string_view reason, int systemError) {
    // Taken before the insert, after which the set is no longer empty.
    const bool first = g_failed.empty();
    if (!g_failed.insert(std::u16string(path)).second) return;
    if (first) g_untold = true;
    // Standard error gets the system's reason in place of the engine's when there is one; the log
    // line below gives both.
    const std::string why = systemError != 0 ? std::strerror(systemError) : Platform::ToUtf8(reason);
    Platform::StandardError::WriteLine(ProgramName() + ": the file '" + ToNativePath(path) + "' was not saved (" + why +
                                       "); it stays as it was, and the game ends with exit code 1");
    if (MessageManager* log = MessageManager::Instance()) {
        std::u16string line = u"The file '" + std::u16string(path) + u"' was not saved: " + std::u16string(reason);
        if (systemError != 0) line += u" (" + Platform::FromUtf8(std::strerror(systemError)) + u")";
        log->PrintError(line + u"; it stays as it was, and the game ends with exit code 1");
    }
}

void FailedSaves::Saved(std::u16string_view path) {
    const auto failed = g_failed.find(path);
    if (failed == g_failed.end()) return;
    g_failed.erase(failed);
    // With no failure left there is nothing to tell the player, even if the game had not asked
    // yet. While others remain, the flag stays as it is.
    if (g_failed.empty()) g_untold = false;
    Platform::StandardError::WriteLine(ProgramName() + ": the file '" + ToNativePath(path) +
                                       "' was saved after all; its earlier failure no longer stands and no longer "
                                       "makes the game end with exit code 1");
    if (MessageManager* log = MessageManager::Instance()) {
        log->Print(u"The file '" + std::u16string(path) +
                   u"' was saved after all; its earlier failure no longer stands");
    }
}

bool FailedSaves::Any() { return !g_failed.empty(); }

// Reading the flag also lowers it, so call this only where the player will really be told.
bool FailedSaves::TakeUntold() {
    const bool untold = g_untold;
    g_untold = false;
    return untold;
}

void FailedSaves::Clear() {
    g_failed.clear();
    g_untold = false;
}

}  // namespace CorvaneEngine
