#pragma once

#include "engine/EngineSettings.h"

#include <string>

namespace CorvaneEngine {

// Brings the engine up and runs its part of every frame. The constructor creates every
// engine manager in a fixed order and installs each in its global holder; from then on
// the managers are reached through their holders only. The engine object deletes no
// manager: they stay in their holders until the process ends and are deleted then, in
// the reverse order of creation, the log last.
class Engine {
public:
    // Leaves the engine running or passes on the error of the manager that failed; the
    // managers made before the failure stay in their holders.
    explicit Engine(const EngineSettings& settings);
    // Sets the window's closing flag and saves the .ini file when the settings ask for it.
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The game's frame calls these once each, in this order, with its own steps between.
    // Configuration, timers, window messages, input, the GUI's input step, then the log's
    // message list is emptied.
    void BeginFrame();
    // Device check, cameras, particles, sprite groups, lights, shaders, sound.
    void UpdateSystems();
    // The GUI's visual step, render lists and drawing.
    void Render();
    // Present, the Print Screen key, end-of-frame clears and the exit notice.
    void EndFrame();

    // Fires "exit" (when it is registered).
    static void RequestExit();
    // Whether "exit" has fired; also true while it is not registered. A request is never taken
    // back: once fired (by the window, a termination signal, the console or RequestExit),
    // re-arming the command changes nothing.
    static bool IsExiting();
    // The managers outlive the engine object, as the game's shutdown expects. This deletes
    // them, the last made first, so that another engine can start in the same process.
    static void ReleaseManagers();

    // The settings' title, " v" and the version as hundreds: 105 gives "<title> v1.05".
    std::u16string GetTitle() const;
    const EngineSettings& GetSettings() const { return settings_; }

private:
    void CreateManagers();

    EngineSettings settings_;
};

}  // namespace CorvaneEngine
