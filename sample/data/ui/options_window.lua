-- The options window of the scene this script runs in (the main menu or the interface): the
-- scene's own script opens it by writing "1" into the window's track variable, and the game
-- answers "track" while it runs the window. The buttons are reported here as the game
-- expects them: "ok" (button_1), "default" (button_2) or "cancel" (button_0); the game
-- empties the variable when the window is to close.

local CONTROLS = "window_options/controls/"
local ANSWERS = { button_1 = "ok", button_2 = "default", button_0 = "cancel" }
local track_variable = nil

-- Only the interface has the pause window.
local function choose_track_variable(scene)
    if scene:is_layer("window_pause") then return "_engine_track_game_logic_menu" end
    return "_engine_track_main_menu_options"
end

function update(scene)
    track_variable = track_variable or choose_track_variable(scene)
    if scene:get_var(track_variable) ~= "track" then return end
    for button, answer in pairs(ANSWERS) do
        if scene:is_clicked_on_layer(CONTROLS .. button) then
            scene:set_var(track_variable, answer)
            return
        end
    end
end
