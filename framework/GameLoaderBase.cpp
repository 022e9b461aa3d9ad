#include "framework/GameLoaderBase.h"

#include "engine/Engine.h"
#include "engine/core/DiskPath.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/FatalError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/Registry.h"
#include "engine/core/StringUtils.h"
#include "framework/ExitDeadline.h"
#include "framework/GameBase.h"
#include "tools/ScriptWatchdog.h"
#include "tools/XMLParser.h"

#include "platform/system/CrashGuard.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/StandardError.h"
#include "platform/system/Utf8.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <exception>
#include <limits>

namespace GameFramework {
namespace {

constexpr char16_t kFatalErrorCaption[] = u"Fatal Error";
constexpr char16_t kUnhandledException[] = u"Unhandled exception!";
constexpr int32_t kDefaultVersion = 1;

// Machine first, then user; false when neither holds the value.
bool ReadRegistryValue(const std::u16string& key, std::u16string_view valueName, std::u16string& text) {
    using CorvaneEngine::Registry;
    return Registry::ReadString(Registry::kLocalMachine, text, valueName, key) ||
           Registry::ReadString(Registry::kCurrentUser, text, valueName, key);
}

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The C library's reading of a long from wide text: leading blanks, an optional sign and
// decimal digits; 0 when there is no number; the 32-bit limits when it is too large.
int32_t ReadLeadingInteger(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = std::min(value * 10 + (text[i] - u'0'), kLimit);
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

// Lower-cased, then only the letters a to z in their order; "default" when none is left.
std::string NormaliseDistributor(std::string name) {
    CorvaneEngine::ToLower(name);
    std::string letters;
    for (char c : name) {
        if (c >= 'a' && c <= 'z') letters += c;
    }
    return letters.empty() ? "default" : letters;
}

// The system's window messages have no registry of numbers here; the number is made from
// the name in the range such registries hand out, so the same name gives the same number.
uint32_t RestoreMessageNumber(std::u16string_view name) {
    uint32_t hash = 2166136261u;
    for (char16_t c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    return 0xC000u + hash % 0x4000u;
}

std::u16string TitleForNames(std::u16string_view title) {
    return CorvaneEngine::ToLowerCopy(CorvaneEngine::TrimCopy(title));
}

void ShowFatalError(std::u16string_view text) { CorvaneEngine::ShowErrorBox(kFatalErrorCaption, text); }

}  // namespace

GameLoaderBase::GameLoaderBase(std::u16string makerName, std::u16string title, std::string commandLine)
    : commandLine_(std::move(commandLine)) {
    // Numbers are always written with a decimal point; the engine's own text conversions
    // use fixed tables and no locale, so every category is the neutral one.
    std::setlocale(LC_ALL, "C");
    CorvaneEngine::FailedSaves::Clear();
    makerName_ = std::move(makerName);
    title_ = std::move(title);
    version_ = kDefaultVersion;
    registryKey_ = u"SOFTWARE\\" + makerName_ + u"\\" + title_;
    ReadVersion();
    FindInstallFolder();
    ReadDistributor();
}

GameLoaderBase::~GameLoaderBase() = default;

void GameLoaderBase::ReadVersion() {
    std::u16string text = CorvaneEngine::IntToWString(kDefaultVersion);
    ReadRegistryValue(registryKey_, u"Version", text);
    version_ = ReadLeadingInteger(text);
}

void GameLoaderBase::FindInstallFolder() {
    const std::u16string executableFolder = CorvaneEngine::GetExecutableFolder();
    installFolder_ = executableFolder;
    if (CorvaneEngine::FileManager::IsFileOnDisk(executableFolder + u"\\data\\pack0.pak")) return;
    std::u16string registered;
    if (ReadRegistryValue(registryKey_, u"InstallPath", registered)) {
        // The registry holds a path of this system; the engine writes it with backslashes.
        installFolder_ = CorvaneEngine::FromNativePath(Platform::ToUtf8(registered));
    }
}

void GameLoaderBase::ReadDistributor() {
    const std::u16string path = installFolder_ + u"\\data\\distributor.xml";
    std::string name;
    std::u16string problem;
    if (!CorvaneEngine::FileManager::IsFileOnDisk(path)) {
        problem = u"'" + path + u"' is not found";
    } else {
        try {
            // Straight from disk: no file manager exists yet, and none is made.
            auto root = GameTools::XMLParser().ParseDiskFile(path);
            // The document's "distributor" element: the root itself or a child of it.
            GameTools::XMLNode<char>* distributor =
                root == nullptr || root->GetName() == "distributor" ? root.get() : root->FindChild("distributor");
            if (distributor == nullptr) {
                problem = u"'" + path + u"' has no \"distributor\" element";
            } else if (!distributor->HasAttribute("name")) {
                problem = u"'" + path + u"' has no \"name\" of the distributor";
            } else {
                distributor->ReadStringAttribute("name", name);
            }
        } catch (const CorvaneEngine::Error& error) {
            problem = error.GetMessage();
        } catch (const std::exception& error) {
            problem = CorvaneEngine::ToWideString(error.what());
        }
    }
    distributor_ = NormaliseDistributor(name);
    if (problem.empty() && distributor_ == "default" && name != "default") {
        problem = u"the distributor name '" + CorvaneEngine::ToWideString(name) + u"' has no letter a to z";
    }
    // The log does not exist yet: the reason is logged once the game has made it.
    if (!problem.empty()) startNotes_.push_back(u"(GameLoaderBase): distributor \"default\": " + problem);
}

std::u16string GameLoaderBase::GetUserFolder() const {
    return CorvaneEngine::GetAppDataFolder() + u"\\" + makerName_ + u"\\" + title_ + u"\\" +
           CorvaneEngine::ToWideString(distributor_);
}

std::u16string GameLoaderBase::LockName(std::u16string_view title) { return TitleForNames(title) + u"Mutex"; }

std::u16string GameLoaderBase::RestoreName(std::u16string_view title) { return TitleForNames(title) + u"Restore"; }

bool GameLoaderBase::Run() {
    // No dump is written on this system: the report alone describes a crash.
    Platform::CrashReportSettings report;
    report.reportPath = CorvaneEngine::ToNativePath(GetUserFolder() + u"\\error_report.txt");
    report.headerLines.push_back("Game Version: " + std::to_string(version_) + "\tDistributor: " + distributor_);
    report.programName = Platform::ToUtf8(title_);
    Platform::CrashGuard guard(report);
    // A crash ends the process inside the guard, once the report is written.
    guard.Run([this] { Start(); });
    return true;
}

int GameLoaderBase::ExitCode() const { return fatalErrorReported_ || CorvaneEngine::FailedSaves::Any() ? 1 : 0; }

bool GameLoaderBase::Start() {
    const std::u16string restoreName = RestoreName(title_);
    restoreMessage_ = RestoreMessageNumber(restoreName);
    Platform::SingleInstanceFolders folders;
    folders.userFolder = CorvaneEngine::ToDiskPathForWriting(GetUserFolder());
    instance_ = std::make_unique<Platform::SingleInstance>(Platform::ToUtf8(LockName(title_)),
                                                           Platform::ToUtf8(restoreName), std::move(folders));
    if (!instance_->Acquire()) {
        // There is no log yet, and the running copy's must not be touched: the reason goes
        // to standard error, and the running copy logs the restore request it gets.
        Platform::StandardError::WriteLine(Platform::ToUtf8(title_) + ": not started: " + instance_->Problem());
        instance_.reset();
        return false;
    }
    if (!instance_->Problem().empty()) {
        startNotes_.push_back(u"(GameLoaderBase::Start): single instance: " + Platform::FromUtf8(instance_->Problem()));
    }
    try {
        CreateGame();
        LogStartNotes();
        MainLoop();
        Shutdown();
        return true;
    } catch (const CorvaneEngine::FatalError& error) {
        // Raised through the log, which holds it already.
        fatalErrorReported_ = true;
        ShowFatalError(error.GetMessage());
    } catch (const CorvaneEngine::Error& error) {
        ReportFatalError(error.GetMessage());
    } catch (const std::exception& error) {
        ReportFatalError(CorvaneEngine::ToWideString(error.what()));
    } catch (...) {
        ReportFatalError(kUnhandledException);
    }
    Shutdown();
    return false;
}

void GameLoaderBase::LogStartNotes() {
    for (const std::u16string& note : startNotes_) {
        if (CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) log->PrintWarning(note);
    }
    startNotes_.clear();
}

// The players' log gets the error before the box. The log lives until the program ends,
// also when the error took the game and its engine down.
void GameLoaderBase::ReportFatalError(std::u16string_view text) {
    fatalErrorReported_ = true;
    LogStartNotes();
    CorvaneEngine::LogError(text);
    ShowFatalError(text);
}

// From the end of the loop on, a script call (the place's "on_exit" listeners, say) that
// cannot be ended is ended with the program, and so is a way out that does not end.
bool GameLoaderBase::MainLoop() {
    for (;;) {
        game_->Frame();
        if (CorvaneEngine::Engine::IsExiting()) {
            GameTools::ScriptWatchdog::NoteExitRequest();
            ExitDeadline::NoteExitRequest();
            return false;
        }
    }
}

void GameLoaderBase::Shutdown() {
    // The way out also after a fatal error, which did not end the loop.
    ExitDeadline::NoteExitRequest();
    if (game_ != nullptr) {
        delete game_;
        game_ = nullptr;
    }
    if (instance_) {
        instance_->Release();
        instance_.reset();
    }
}

}  // namespace GameFramework
