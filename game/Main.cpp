// The program's entry point.
#include "framework/ExitDeadline.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/GameLoader.h"
#include "platform/system/WriteSignals.h"

#include <memory>
#include <string>

namespace {

// The arguments as one line; the loader keeps it and reads no options from it.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    // A line to a standard error whose reader has gone fails, and the game goes on.
    Platform::WriteSignals::Ignore();
    // Once asked to end, the program ends within the deadline's grace, also when its way out
    // stops somewhere (its shutdown, a static destructor, a process-exit handler).
    GameFramework::ExitDeadline::Enable();
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    auto loader = std::make_unique<TheGame::GameLoader>(CommandLine(argc, argv));
    // A crash does not come back here: the guard ends the process with
    // Platform::kCrashExitCode once the report is written.
    loader->Run();
    const int exitCode = loader->ExitCode();
    loader.reset();
    return exitCode;
}
