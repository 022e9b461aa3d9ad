#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class SingleInstance;
}

namespace GameFramework {

class GameBase;

// The application object: everything that happens before the engine exists and around
// the game's life. The constructor fixes the locale and finds the version, the install
// folder and the distributor; Run guards the whole run against crashes, keeps the program
// a single instance, creates the game, runs its frames until "exit" fires and shuts down.
// Nothing here writes to the log, which the engine creates later.
//
// The entry point creates the game's loader, calls Run, deletes the loader and ends with
// the loader's ExitCode: 0 after a normal end, 1 after a reported fatal error or a save of
// the player's data that failed. A crash never comes back:
// once the crash report is written the process ends with Platform::kCrashExitCode, and
// nothing that the crashed code may have left half done (a lock, the heap) is touched.
class GameLoaderBase {
public:
    // Registry values are read under "SOFTWARE\<maker>\<title>": "Version" (a number as
    // text, 1 when missing) and "InstallPath", the machine's file first, then the user's.
    // The install folder is the executable's folder when "data\pack0.pak" lies beside the
    // executable, else "InstallPath", else the executable's folder. The distributor is the
    // "name" of the "distributor" element of install folder\data\distributor.xml, reduced to
    // the letters a to z after lower-casing, or "default".
    // A loader starts a run: the failed saves of an earlier one are forgotten.
    GameLoaderBase(std::u16string makerName, std::u16string title, std::string commandLine);
    // Deletes nothing but its own texts: the game goes with Shutdown.
    virtual ~GameLoaderBase();
    GameLoaderBase(const GameLoaderBase&) = delete;
    GameLoaderBase& operator=(const GameLoaderBase&) = delete;

    // Start under the crash guard. True after a normal run, whatever Start gave; a crash
    // writes the crash report and ends the process with Platform::kCrashExitCode.
    virtual bool Run();
    virtual bool IsGameCreated() const { return gameCreated_; }
    // Creates the game object from the loader's values, stores it as the loader's game,
    // sets the game-created flag and returns it.
    virtual GameBase* CreateGame() = 0;
    // Deletes the game and lets go of the single-instance lock; twice is harmless.
    virtual void Shutdown();
    // Frames until "exit" has fired; then false.
    virtual bool MainLoop();
    // True when the game was created, run and shut down; false for a second copy (which
    // asks the running one to restore its window) and after a fatal error, which is shown
    // in a "Fatal Error" message box.
    virtual bool Start();
    virtual GameBase* GetGame() const { return game_; }
    // Whether the run ended with a fatal error shown in the "Fatal Error" box.
    bool HasReportedFatalError() const { return fatalErrorReported_; }
    // The process's exit code once the run is over: 1 after a reported fatal error or when a
    // save of a profile, a place or the settings failed (CorvaneEngine::FailedSaves), else 0.
    int ExitCode() const;

    const std::u16string& GetMakerName() const { return makerName_; }
    const std::u16string& GetTitle() const { return title_; }
    int32_t GetVersion() const { return version_; }
    const std::u16string& GetRegistryKey() const { return registryKey_; }
    const std::u16string& GetInstallFolder() const { return installFolder_; }
    const std::string& GetDistributor() const { return distributor_; }
    uint32_t GetRestoreMessage() const { return restoreMessage_; }
    const std::string& GetCommandLine() const { return commandLine_; }
    // Application data \ maker \ title \ distributor: where the crash report goes.
    std::u16string GetUserFolder() const;

    // The names of the single-instance lock and of the restore request: the title trimmed
    // and lower-cased, followed by "Mutex" and "Restore".
    static std::u16string LockName(std::u16string_view title);
    static std::u16string RestoreName(std::u16string_view title);

protected:
    GameBase* game_ = nullptr;
    bool gameCreated_ = false;

private:
    void ReadVersion();
    void FindInstallFolder();
    void ReadDistributor();
    // Logs what the start had to say before the log existed, once the log exists.
    void LogStartNotes();
    // Logs the error of a failed run (the box alone would not reach the log) and shows it.
    void ReportFatalError(std::u16string_view text);

    std::string commandLine_;
    std::unique_ptr<Platform::SingleInstance> instance_;
    uint32_t restoreMessage_ = 0;
    std::u16string makerName_;
    std::u16string title_;
    int32_t version_ = 1;
    std::u16string registryKey_;
    std::u16string installFolder_;
    std::string distributor_;
    std::vector<std::u16string> startNotes_;
    bool fatalErrorReported_ = false;
};

}  // namespace GameFramework
