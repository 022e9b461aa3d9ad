#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ConfigVariable.h"
#include "engine/core/GlobalPointerHolder.h"

namespace CorvaneEngine {

// The engine's registry of named configuration variables and commands, kept in the
// title's .ini file in the per-user folder.
//
// A part registers a variable by name and receives a pointer to its storage, owned by the
// registry for its whole life; from then on it reads and writes the value through that
// pointer. Names are case-insensitive (kept in lower case). A command is a one-shot flag:
// armed (1) while idle, fired (0) by one part, re-armed by the part that consumes it.
// Lines of the .ini file that name a variable nobody registered yet wait as pending
// lines and apply when the name registers.
class Config : public GlobalPointerHolder<Config> {
public:
    // Results of ParseLine.
    enum ParseResult : int32_t {
        kApplied = 0,        // the value was stored, or the command fired
        kInvalidValue = 1,   // a float value beyond the float range; nothing stored
        kReadOnly = 2,       // nothing stored
        kNoValue = 3,        // the line names a variable but gives no value
        kNotRegistered = 4,  // no bound variable of that name
        kEmptyLine = 5,
    };

    // The storage of the engine's own variables, for the parts that read several of them.
    struct EngineVariables {
        bool* fullScreen = nullptr;            // v_fullscreen
        bool* verticalSync = nullptr;          // v_vsync
        float* brightness = nullptr;           // v_brightness
        float* contrast = nullptr;             // v_contrast
        float* gamma = nullptr;                // v_gamma
        bool* useMipMapping = nullptr;         // r_use_mip_mapping
        bool* showOctreeNodes = nullptr;       // r_show_octree_nodes
        bool* showFacesEdges = nullptr;        // r_show_faces_edges
        bool* showFacesNormals = nullptr;      // r_show_faces_normals
        bool* showMipMaps = nullptr;           // r_show_mip_maps
        int32_t* textureAnisotropy = nullptr;  // r_texture_anisotropy
        bool* invertMouse = nullptr;           // c_invert_mouse
        int32_t* screenshotFormat = nullptr;   // sc_take_screenshot_format
    };

    // The .ini file is userFolder\title.ini (title.ini when the folder is empty; "Corvane
    // Engine" stands for an empty title). An empty video mode text clears fixVideoMode.
    // Registers the engine's own variables and commands.
    Config(const std::u16string& userFolder, std::u16string title, bool fixVideoMode, std::string_view videoMode,
           bool fixFullScreen, bool fullScreenDefault);
    virtual ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Registration. The first registration of a name creates its storage, sets the default
    // and applies a pending line of that name; registering an unbound name binds it again
    // with its detached value; registering a bound name only hands out its storage. A name
    // already registered with another kind of storage throws Error.
    void RegisterBool(bool*& storage, std::string_view defaultText, std::string_view name, bool saved, bool watched);
    void RegisterInt(int32_t*& storage, std::string_view defaultText, std::string_view name, bool saved);
    // Always saved.
    void RegisterFloat(float*& storage, std::string_view defaultText, std::string_view name);
    // Saved, with the default "~".
    void RegisterString(std::string*& storage, std::string_view name);
    void RegisterCommand(std::string_view name);
    // For an owner that goes before the registry: the value is kept as text, still saved,
    // and restored when the name registers again. Until then lookups treat the name as not
    // registered.
    void UnbindVariable(std::string_view name);

    // Resets every variable, then reads the .ini file: each line applies, and a line that
    // names a variable not registered yet waits until the name registers (the first such
    // line of a name wins). A missing file leaves the defaults; a file error ends the
    // reading quietly. Finally the start settings' fixed values win over the file.
    void Load();
    // Writes one line "name value" for every saved variable, unbound ones included, in
    // byte order of the names. The file is written beside the .ini file and renamed over
    // it, so a failed save keeps the old file; the failure is logged and gives false.
    bool Save();

    // Applies one line "name value"; the lower-case name goes to parsedName.
    int32_t ParseLine(std::string_view line, std::string* parsedName = nullptr);
    // Converts and stores by kind (no read-only test); nothing for a command or a name not
    // bound.
    void SetValue(std::string_view name, std::string_view value);
    // The value in the file's formats; the detached text when unbound; "" when unknown.
    std::string GetValueAsString(std::string_view name) const;
    // The default text, also of an unbound variable; "" when unknown.
    std::string GetDefault(std::string_view name) const;
    // Sets the default again; re-arms a command.
    void ResetToDefault(std::string_view name);
    // ResetToDefault of every variable that is not read-only.
    void ResetAllToDefaults();

    // 0 (fired) also when the name is not registered or is unbound.
    uint8_t GetCommandState(std::string_view name) const;
    // 0 fires a command, 1 re-arms it.
    void SetCommandState(std::string_view name, uint8_t state);
    // Whether the command has fired since it first registered, also when it was re-armed
    // since (a request that must not be taken back, such as "exit"); false for a name that
    // is not a bound command.
    bool HasFiredOnce(std::string_view name) const;

    // Whether a watched variable changed in this frame.
    bool IsChanged(std::string_view name) const;
    // The names of all bound variables, in byte order.
    void GetNames(std::vector<std::string>& names) const;

    // First step of every frame: a fired "reset_config" resets every variable, then the
    // watched variables are compared with their values of the last check.
    void Update();
    // End of every frame.
    void ClearChangedFlags();

    // "1366x768x32" gives 1366 by 768 (separators 'x' or 'X'); a text without two
    // separators gives 640 by 480.
    static void ParseVideoMode(std::string_view text, uint32_t& width, uint32_t& height);

    const EngineVariables* GetEngineVariables() const { return &engineVariables_; }
    const std::u16string& GetPath() const { return path_; }
    // The path on disk: a relative path is taken from the current folder.
    std::u16string GetFullPath() const;

private:
    using VariableTable = std::map<std::string, std::unique_ptr<ConfigVariable>, std::less<>>;

    ConfigVariable* Find(std::string_view lowerName) const;
    // The bound variable of a name in any case, or null.
    ConfigVariable* FindBound(std::string_view name) const;
    // The record of a name after registration: created, bound again or found.
    ConfigVariable& Register(ConfigVariable::Kind kind, std::string_view defaultText, std::string_view name, bool saved,
                             bool watched);
    void RegisterEngineVariables(bool fullScreenDefault);
    void ReadFile(const std::u16string& path);
    void WriteFile(const std::u16string& path) const;

    std::u16string path_;
    VariableTable variables_;
    // The watched records, kept apart so that the per-frame checks walk no map (records
    // are never removed, so the pointers stay valid).
    std::vector<ConfigVariable*> watchedVariables_;
    std::map<std::string, std::string, std::less<>> pendingLines_;
    bool fixVideoMode_;
    bool fixFullScreen_;
    EngineVariables engineVariables_;
};

}  // namespace CorvaneEngine
