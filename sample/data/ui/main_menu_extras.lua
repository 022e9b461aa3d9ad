-- The extras window of the main menu. The menu's "+" button opens it over the hidden menu
-- and tells the program through "_is_in_extras_window"; the program counts the puzzle
-- pieces into the puzzle button's title and runs the music player. The puzzle button asks
-- for the jigsaw ("_extras_puzzle_state_var" = "1"), which the program opens over the
-- window and empties again when it closes; "Back" returns to the menu.

local EXTRAS = "window_extras"
local MENU = "window_main_menu"
local is_open = false

function startup(scene)
    is_open = false
end

local function open_extras(scene)
    is_open = true
    scene:play_animation_on_layer("hide", MENU)
    scene:play_animation_on_layer("show", EXTRAS)
    scene:set_var("_is_in_extras_window", "1")
end

local function close_extras(scene)
    is_open = false
    scene:play_animation_on_layer("hide", EXTRAS)
    scene:play_animation_on_layer("show", MENU)
    scene:set_var("_is_in_extras_window", "")
end

function update(scene)
    if not is_open then
        if scene:is_clicked_on_layer(MENU .. "/controls/button_extras") then open_extras(scene) end
        return
    end
    -- While the jigsaw runs over the window, its own veil and buttons take the clicks.
    if scene:get_var("_extras_puzzle_state_var") ~= "" then return end
    if scene:is_clicked_on_layer(EXTRAS .. "/controls/button_close") then
        close_extras(scene)
    elseif scene:is_clicked_on_layer(EXTRAS .. "/controls/button_puzzle") then
        scene:set_var("_extras_puzzle_state_var", "1")
    end
end
