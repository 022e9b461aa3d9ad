/*
 * Keeps the engine's settings and commands as named records and carries the saved ones to and from
 * an .ini file with one name and value per line. Registering hands the caller a pointer into a
 * record's own storage, so code reads its setting directly while file lines and calls by name
 * change the same value. The constructor only registers the engine's variables with their
 * defaults; Load must follow to bring in the file. Lines whose names are not registered yet wait
 * in pendingLines_ until Register picks them up. In each frame Update comes first and
 * ClearChangedFlags near the end, and change flags hold between the two.
 */
#include "engine/core/Config.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/core/DiskPath.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/Folders.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "platform/system/File.h"
#include "platform/system/Folders.h"

namespace CorvaneEngine {
namespace {

// The .ini file is read whole at open; writes go through a buffer of the same size.
constexpr uint32_t kFileBufferSize = 1048576;

// The range from tab to carriage return also covers line feed, vertical tab and form feed. Plain
// comparisons accept a negative char, which std::isspace does not allow.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsNameSeparator(char c) { return IsSpace(c) || c == '\\'; }

// Removes each pair of blanks, left to right, in one pass (two blanks vanish, three leave one).
std::string WithoutBlankPairs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The line as the parser sees it: trimmed, leading backslashes gone, pairs of blanks removed.
std::string NormalizeLine(std::string_view line) {
    std::string text(line);
    TrimLeft(text);
    TrimRight(text);
    TrimLeftChar('\\', text);
    return WithoutBlankPairs(text);
}

// The first run of characters that are neither white space nor backslashes; nameEnd is
// set just past it.
std::string NameOfLine(std::string_view text, size_t& nameEnd) {
    // When the text holds nothing but separators, the name is empty and nameEnd equals the text's
    // size, so ValueOfLine can still take its substring.
    size_t start = 0;
    while (start < text.size() && IsNameSeparator(text[start])) ++start;
    nameEnd = start;
    while (nameEnd < text.size() && !IsNameSeparator(text[nameEnd])) ++nameEnd;
    return std::string(text.substr(start, nameEnd - start));
}

// The text after the name up to a pair of backslashes (a comment), trimmed.
std::string ValueOfLine(std::string_view text, size_t nameEnd) {
    std::string value(text.substr(nameEnd));
    const size_t comment = value.find("\\\\");
    if (comment != std::string::npos) value.erase(comment);
    TrimLeft(value);
    TrimRight(value);
    return value;
}

// Works with or without an installed file manager; without one, a write has to create the target's
// folders itself before the file is opened.
std::unique_ptr<FileBinary> OpenOnDisk(bool write, const std::u16string& path) {
    if (FileManager* files = FileManager::Instance()) return files->Open(write, path, kFileBufferSize);
    if (write) CreateFolderPath(path);
    return std::make_unique<FileBinary>(std::u16string_view(path), write, kFileBufferSize);
}

// Pushes a written file through to the disk, so that it can replace the old one.
bool SyncToDisk(const std::u16string& path) {
    Platform::File file;
    return file.Open(ToDiskPath(path), Platform::File::Access::Read) && file.Flush();
}

}  // namespace

// Reads nothing from the disk. The video mode text is only tested for being empty, since without
// one there is nothing to fix. An empty folder leaves a relative path, which GetFullPath resolves
// later.
Config::Config(const std::u16string& userFolder, std::u16string title, bool fixVideoMode, std::string_view videoMode,
               bool fixFullScreen, bool fullScreenDefault)
    : fixVideoMode_(fixVideoMode && !videoMode.empty()), fixFullScreen_(fixFullScreen) {
    if (title.empty()) title = u"Corvane Engine";
    path_ = userFolder.empty() ? title + u".ini" : userFolder + u"\\" + title + u".ini";
    RegisterEngineVariables(fullScreenDefault);
}

Config::~Config() = default;

void Config::RegisterEngineVariables(bool fullScreenDefault) {
    EngineVariables& v = engineVariables_;
    RegisterCommand("reset_config");
    RegisterCommand("focus_lost");
    // The two flags after the name are saved (written by WriteFile) and watched (checked by
    // Update). Defaults are given as text because they pass through the same SetValue as a line of
    // the file.
    RegisterBool(v.fullScreen, fullScreenDefault ? "1" : "0", "v_fullscreen", true, false);
    RegisterBool(v.verticalSync, "1", "v_vsync", true, false);
    RegisterFloat(v.brightness, "1.0", "v_brightness");
    RegisterFloat(v.contrast, "1.0", "v_contrast");
    RegisterFloat(v.gamma, "1.0", "v_gamma");
    RegisterCommand("v_window_change_mode");
    RegisterBool(v.useMipMapping, "1", "r_use_mip_mapping", true, false);
    RegisterBool(v.showOctreeNodes, "0", "r_show_octree_nodes", true, false);
    RegisterBool(v.showFacesEdges, "0", "r_show_faces_edges", true, false);
    RegisterBool(v.showFacesNormals, "0", "r_show_faces_normals", true, false);
    RegisterBool(v.showMipMaps, "0", "r_show_mip_maps", true, false);
    RegisterInt(v.textureAnisotropy, "1", "r_texture_anisotropy", true);
    RegisterBool(v.invertMouse, "0", "c_invert_mouse", true, false);
    RegisterCommand("sc_take_screenshot");
    RegisterCommand("sc_take_screenshot_tga");
    RegisterCommand("sc_take_screenshot_jpg");
    RegisterInt(v.screenshotFormat, "0", "sc_take_screenshot_format", true);
    RegisterCommand("sc_start_movie_record");
    RegisterCommand("sc_stop_movie_record");
    RegisterCommand("exit");
}

// Expects a name already in lower case, as the keys are, and also returns unbound records.
// FindBound lowers the name itself and treats an unbound record as absent.
ConfigVariable* Config::Find(std::string_view lowerName) const {
    auto found = variables_.find(lowerName);
    return found == variables_.end() ? nullptr : found->second.get();
}

ConfigVariable* Config::FindBound(std::string_view name) const {
    ConfigVariable* variable = Find(ToLowerCopy(name));
    return variable != nullptr && !variable->unbound ? variable : nullptr;
}

// A name that is already registered gives back the existing record: both callers then share one
// storage, and the default and flags passed the second time are ignored.
ConfigVariable& Config::Register(ConfigVariable::Kind kind, std::string_view defaultText, std::string_view name,
                                 bool saved, bool watched) {
    std::string key = ToLowerCopy(name);
    if (ConfigVariable* existing = Find(key)) {
        // Handing out storage of another type would let the caller write past it.
        if (existing->kind != kind) {
            throw Error(u"Configuration variable '" + ToWideString(key) + u"' is already registered as another kind");
        }
        if (existing->unbound) {
            existing->unbound = false;
            // A rebound variable counts as changed only if it is watched, because
            // ClearChangedFlags visits watched records only and would leave the mark on another
            // one for good.
            existing->changed = existing->watched;
            existing->SetValue(existing->detachedValueText);
        }
        return *existing;
    }
    auto record = std::make_unique<ConfigVariable>(kind, std::string(defaultText), saved, watched);
    // The record lives on the heap, so this reference, the entry in watchedVariables_ and the
    // storage pointers given to callers stay valid when the map moves its unique_ptr or grows.
    ConfigVariable& variable = *record;
    variables_.emplace(key, std::move(record));
    if (variable.watched) watchedVariables_.push_back(&variable);
    // Has to follow the insertion, as the reset finds the record by its key. It also arms a new
    // command.
    ResetToDefault(key);
    auto pending = pendingLines_.find(key);
    if (pending != pendingLines_.end()) {
        // The default is set first and the waiting line goes over it: with "g_speed 3" read by
        // Load, a later registration of g_speed with default "1" ends at 3. A waiting line that
        // names a command fires it here. The text is moved out because erasing the entry destroys
        // it.
        const std::string line = std::move(pending->second);
        pendingLines_.erase(pending);
        ParseLine(line);
    }
    return variable;
}

void Config::RegisterBool(bool*& storage, std::string_view defaultText, std::string_view name, bool saved,
                          bool watched) {
    // The record keeps ownership of the storage; the caller must not delete the pointer.
    storage = Register(ConfigVariable::kBool, defaultText, name, saved, watched).boolValue.get();
}

void Config::RegisterInt(int32_t*& storage, std::string_view defaultText, std::string_view name, bool saved) {
    storage = Register(ConfigVariable::kInt, defaultText, name, saved, false).intValue.get();
}

void Config::RegisterFloat(float*& storage, std::string_view defaultText, std::string_view name) {
    storage = Register(ConfigVariable::kFloat, defaultText, name, true, false).floatValue.get();
}

void Config::RegisterString(std::string*& storage, std::string_view name) {
    storage = Register(ConfigVariable::kString, "~", name, true, false).stringValue.get();
}

void Config::RegisterCommand(std::string_view name) { Register(ConfigVariable::kCommand, "", name, false, false); }

// The record stays in the map with its value kept as text, so saving and GetValueAsString still
// deliver it and a new registration takes it up again. A second call finds no bound record and
// leaves the kept text alone.
void Config::UnbindVariable(std::string_view name) {
    if (ConfigVariable* variable = FindBound(name)) {
        variable->detachedValueText = variable->GetValueAsString();
        variable->unbound = true;
    }
}

void Config::Load() {
    // Variables the file does not mention must not keep values from before the load, so the
    // defaults go in first. Commands are armed again as well, but firedOnce stays.
    ResetAllToDefaults();
    pendingLines_.clear();
    const std::u16string path = GetFullPath();
    if (FileManager::IsFileOnDisk(path)) {
        ReadFile(path);
    } else if (Platform::IsOtherThanFileOrFolder(ToDiskPath(path))) {
        // A pipe or a device would never give the file's end; the save puts a file there.
        if (MessageManager* log = MessageManager::Instance()) {
            log->PrintWarning(u"(Config::Load): '" + path +
                              u"' is not a regular file; the settings start from their defaults");
        }
    }
    if (fixVideoMode_) ResetToDefault("v_mode");
    // Comes after the reading so that the fixed setting wins: with a default of "1", a file line
    // "v_fullscreen 0" still ends as 1.
    if (fixFullScreen_) ResetToDefault("v_fullscreen");
}

void Config::ReadFile(const std::u16string& path) {
    try {
        FileTextual text(OpenOnDisk(false, path), FileTextual::kRead, FileTextual::kAnsi);
        std::string line;
        while (text.ReadLine(line)) {
            // Lines of registered names are applied as they come, so the last of several wins,
            // unlike the waiting ones. The raw line is stored and parsed again at registration.
            std::string name;
            // The first waiting line of a name stays.
            if (ParseLine(line, &name) == kNotRegistered) pendingLines_.emplace(std::move(name), line);
            line.clear();
        }
    } catch (const FileError&) {
        // What was read so far stays.
    }
}

// A failure is said once, by FailedSaves, with the system's reason the failing step gave.
bool Config::Save() {
    // The new content goes to a temporary file that replaces the old one only after it was written
    // and synced, so a failure in an earlier step leaves the previous settings file untouched.
    const std::u16string target = GetFullPath();
    const std::u16string temporary = target + u".tmp";
    try {
        WriteFile(temporary);
        // Cleared so that an error left by some earlier call is not reported as the reason, and
        // copied right after the failure, before building the message can change it.
        errno = 0;
        if (!SyncToDisk(temporary) || !Platform::ReplaceFile(ToDiskPath(temporary), ToDiskPathForWriting(target))) {
            const int systemError = errno;
            throw FileError(u"Failed to replace '" + target + u"' file", systemError);
        }
    } catch (const Error& error) {
        // A plain Error carries no system code, so 0 is reported for it. The code travels inside
        // the exception, which is why the unlink may overwrite errno.
        const auto* fileError = dynamic_cast<const FileError*>(&error);
        ::unlink(ToDiskPath(temporary).c_str());
        FailedSaves::Report(target, error.GetMessage(), fileError != nullptr ? fileError->GetSystemError() : 0);
        return false;
    }
    FailedSaves::Saved(target);
    return true;
}

// Unbound variables are written too, from their kept text, so a setting survives a run in which
// its owner has already let go of it.
void Config::WriteFile(const std::u16string& path) const {
    FileTextual text(OpenOnDisk(true, path), FileTextual::kWrite, FileTextual::kAnsi);
    for (const auto& [name, variable] : variables_) {
        if (!variable->saved || variable->readOnly || variable->kind == ConfigVariable::kCommand) continue;
        text.WriteString(name);
        // Exactly one blank: NormalizeLine removes pairs, so two would read back as the single
        // name "v_gamma1.2" instead of v_gamma with the value 1.2.
        text.WriteString(" ");
        text.WriteString(variable->unbound ? variable->detachedValueText : variable->GetValueAsString());
        text.WriteNewLine();
    }
    text.Finish();
}

std::u16string Config::GetFullPath() const {
    // A relative path is joined to the current folder anew at each call, so changing that folder
    // between Load and Save changes the file meant. If the folder cannot be found out, the
    // relative path is used as it is.
    if (IsAbsoluteEnginePath(path_)) return path_;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? path_ : FromNativePath(current.string()) + u"\\" + path_;
}

// Serves file lines and waiting lines alike; the result code tells what became of the line.
// parsedName receives the lower-case name, but is left untouched for an empty line.
int32_t Config::ParseLine(std::string_view line, std::string* parsedName) {
    const std::string text = NormalizeLine(line);
    if (text.empty()) return kEmptyLine;
    size_t nameEnd = 0;
    std::string name = NameOfLine(text, nameEnd);
    ToLower(name);
    ConfigVariable* variable = FindBound(name);
    if (parsedName != nullptr) *parsedName = std::move(name);
    if (variable == nullptr) return kNotRegistered;
    // Commands are dealt with before any value is looked for, so text after the name is ignored:
    // "exit now" fires exit.
    if (variable->kind == ConfigVariable::kCommand) {
        variable->commandState = ConfigVariable::kCommandFired;
        variable->firedOnce = true;
        return kApplied;
    }
    const std::string value = ValueOfLine(text, nameEnd);
    // Tested before readOnly, so a bare name gives kNoValue for a read-only variable too.
    if (value.empty()) return kNoValue;
    if (variable->readOnly) return kReadOnly;
    return variable->SetValue(value) ? kApplied : kInvalidValue;
}

// Does not look at readOnly, which stops lines in ParseLine but not calls from code. Unknown and
// unbound names are ignored.
void Config::SetValue(std::string_view name, std::string_view value) {
    if (ConfigVariable* variable = FindBound(name)) variable->SetValue(value);
}

std::string Config::GetValueAsString(std::string_view name) const {
    const ConfigVariable* variable = Find(ToLowerCopy(name));
    if (variable == nullptr) return {};
    return variable->unbound ? variable->detachedValueText : variable->GetValueAsString();
}

std::string Config::GetDefault(std::string_view name) const {
    const ConfigVariable* variable = Find(ToLowerCopy(name));
    return variable != nullptr ? variable->defaultText : std::string();
}

void Config::ResetToDefault(std::string_view name) {
    ConfigVariable* variable = FindBound(name);
    if (variable == nullptr) return;
    variable->SetValue(variable->defaultText);
    // firedOnce is deliberately not part of the reset here: a command that has fired is armed
    // again, yet HasFiredOnce still reports it, which Engine::IsExiting relies on.
    variable->commandState =
        variable->kind == ConfigVariable::kCommand ? ConfigVariable::kCommandArmed : ConfigVariable::kCommandFired;
}

void Config::ResetAllToDefaults() {
    for (const auto& [name, variable] : variables_) {
        if (!variable->readOnly) ResetToDefault(name);
    }
}

// An unknown or unbound name reads as fired, so code that polls a command must have it registered
// first. Engine::IsExiting uses this to report true when "exit" is not registered.
uint8_t Config::GetCommandState(std::string_view name) const {
    const ConfigVariable* variable = FindBound(name);
    return variable != nullptr ? variable->commandState : ConfigVariable::kCommandFired;
}

void Config::SetCommandState(std::string_view name, uint8_t state) {
    ConfigVariable* variable = FindBound(name);
    if (variable == nullptr) return;
    variable->commandState = state;
    if (variable->kind == ConfigVariable::kCommand && state == ConfigVariable::kCommandFired) {
        variable->firedOnce = true;
    }
}

bool Config::HasFiredOnce(std::string_view name) const {
    const ConfigVariable* variable = FindBound(name);
    return variable != nullptr && variable->kind == ConfigVariable::kCommand && variable->firedOnce;
}

bool Config::IsChanged(std::string_view name) const {
    const ConfigVariable* variable = FindBound(name);
    return variable != nullptr && variable->changed;
}

void Config::GetNames(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& [name, variable] : variables_) {
        if (!variable->unbound) names.push_back(name);
    }
}

void Config::Update() {
    // reset_config has to stay registered and bound, since a missing command reads as fired and
    // each update would then reset the variables. The reset runs before the check below, which
    // therefore works on the restored values.
    if (GetCommandState("reset_config") == ConfigVariable::kCommandFired) {
        SetCommandState("reset_config", ConfigVariable::kCommandArmed);
        ResetAllToDefaults();
    }
    for (ConfigVariable* variable : watchedVariables_) {
        if (!variable->unbound) variable->CheckChange();
    }
}

// Only watched records are ever marked as changed.
void Config::ClearChangedFlags() {
    for (ConfigVariable* variable : watchedVariables_) variable->changed = false;
}

void Config::ParseVideoMode(std::string_view text, uint32_t& width, uint32_t& height) {
    // Two separators are required. "800x600x32" has them at 3 and 7, giving 800 and 600, and the
    // part after the second is not read; "800x600" has only one and falls back to 640 by 480.
    const size_t first = text.find_first_of("xX");
    const size_t second = first == std::string_view::npos ? first : text.find_first_of("xX", first + 1);
    if (second == std::string_view::npos) {
        width = 640;
        height = 480;
        return;
    }
    StringToUInt(text.substr(0, first), width);
    StringToUInt(text.substr(first + 1, second - first - 1), height);
}

}  // namespace CorvaneEngine
