-- The main menu's windows. The program tracks the profile windows through the
-- "_engine_track_..." variables (the script writes "1", the program answers "track", any
-- other value ends the tracking) and publishes the profile state; this script opens and
-- closes the windows, starts play, stores the difficulty choice and plays the intro. The
-- options window is opened here (options_window.lua answers its buttons); the strategy
-- guide and the credits are windows of the interface, opened through their variables, and
-- the menu comes back once they are closed. When the game has ended the menu opens on the
-- final credits. A finished gameplay starts again from its start place only once the player
-- has said yes to it (window_play_again): starting it again replaces its record. The story's
-- first button offers a start while the player has never played the story, and going on after.
-- A profile plays only with a difficulty: without one, a button that starts play opens the
-- difficulty window first, and the choice made there starts what the button asked for.

local WELCOME = "window_welcome"
local CREATE = "window_create_profile"
local DELETE = "window_delete_profile"
local PROFILES = "window_profiles"
local DIFFICULTY = "window_difficulty"
local PLAY_AGAIN = "window_play_again"
local MENU = "window_main_menu"
local OPTIONS = "window_options"
local GUIDE = "guide"
local CREDITS = "credits"

local shown = nil        -- the window on screen
local waiting = nil      -- what the last request waits for
local asked = nil        -- the finished gameplay the play-again window asks about
local first_words = nil  -- the words on the story's first button
local held_play = nil    -- the play asked for before a difficulty was chosen

-- The difficulties by the mode the program publishes; any other mode is none chosen.
local DIFFICULTY_NAMES = { ["1"] = "casual", ["2"] = "expert" }

local function open(scene, window)
    -- The guide and the credits are no layers of the menu: nothing to hide for them.
    if shown ~= nil and scene:is_layer(shown) then scene:play_animation_on_layer("hide", shown) end
    shown = window
    scene:play_animation_on_layer("show", window)
end

-- Hides the menu while a window of the interface is on screen.
local function leave_for(scene, what)
    scene:play_animation_on_layer("hide", shown)
    shown = what
end

local function clicked(scene, path)
    return scene:is_clicked_on_layer(path)
end

-- "Start" while the story was never played, "Continue" once it was.
local function show_first_words(scene)
    local words = "continue_words"
    if scene:get_var("_is_game_started_se") ~= "1" and scene:get_var("_is_game_completed_se") ~= "1" then
        words = "start_words"
    end
    if words ~= first_words then
        first_words = words
        scene:play_animation_on_layer(words, MENU .. "/controls/button_continue/title")
    end
end

local function show_profile_state(scene)
    show_first_words(scene)
    scene:play_animation_on_layer("statistics", MENU .. "/statistics")
    local name = DIFFICULTY_NAMES[scene:get_var("_engine_difficulty_level")] or "not chosen"
    scene:set_var("_difficulty_level_name", name)
    scene:play_animation_on_layer("difficulty_shown", MENU .. "/difficulty_name")
end

local function open_main(scene)
    open(scene, MENU)
    show_profile_state(scene)
end

local function start_play(scene, gameplay, anew)
    if anew then scene:set_var("_engine_set_start_location_" .. gameplay, "1") end
    scene:set_var("_gameplay_type", gameplay)
    -- The interface shows the loading screen and creates the place once its data is loaded.
    scene:set_var("_engine_loading_game_logic_data_state", "can_load")
end

-- Without a difficulty the difficulty window asks for one first. A finished gameplay asks
-- whether to play it again; any other starts (anew when asked) or goes on.
local function play(scene, gameplay, anew)
    if DIFFICULTY_NAMES[scene:get_var("_engine_difficulty_level")] == nil then
        held_play = { gameplay = gameplay, anew = anew }
        open(scene, DIFFICULTY)
    elseif scene:get_var("_is_game_completed_" .. gameplay) == "1" then
        asked = gameplay
        scene:play_animation_on_layer(gameplay == "se" and "story_again_words" or "bonus_again_words",
            PLAY_AGAIN .. "/controls/text")
        open(scene, PLAY_AGAIN)
    else
        start_play(scene, gameplay, anew)
    end
end

local function choose_difficulty(scene, mode, hint, penalty)
    scene:set_var("_difficulty_level_mode", mode)
    scene:set_var("_difficulty_level_hint", hint)
    scene:set_var("_difficulty_level_hos_penatly", penalty)
    scene:set_var("_difficulty_level_save_state_pls", "1")
    scene:set_var("_engine_difficulty_level", mode)
end

function init(scene)
    scene:set_var("_engine_is_main_menu", "")
    scene:play_animation_on_layer("name_box", WELCOME .. "/controls/edit_box/text")
    scene:play_animation_on_layer("name_box", CREATE .. "/controls/edit_box/text")
end

function startup(scene)
    shown = nil
    waiting = nil
    asked = nil
    first_words = nil
    held_play = nil
end

local function update_welcome(scene)
    if scene:get_var("_engine_track_welcome") ~= "track" then
        open_main(scene)
    elseif clicked(scene, WELCOME .. "/controls/button_ok") then
        scene:set_var("_engine_add_profile", "1")
    end
end

local function update_create(scene)
    if waiting == "create" then
        waiting = nil
        if scene:get_var("_engine_is_profile_name_conflict") == "1" then
            scene:play_animation_on_layer("conflict", CREATE .. "/controls/conflict")
        else
            scene:set_var("_engine_track_new_profile", "")
            open_main(scene)
        end
    elseif clicked(scene, CREATE .. "/controls/button_0") then
        scene:set_var("_engine_is_profile_name_conflict", "")
        scene:set_var("_engine_add_profile", "1")
        waiting = "create"
    elseif clicked(scene, CREATE .. "/controls/button_1") then
        scene:set_var("_engine_track_new_profile", "")
        open_main(scene)
    end
end

local function update_delete(scene)
    if waiting == "delete" then
        waiting = nil
        scene:set_var("_engine_track_delete_profile", "")
        if scene:get_var("_engine_is_last_profile") == "1" then
            scene:set_var("_engine_track_welcome", "1")
            open(scene, WELCOME)
        else
            open_main(scene)
        end
    elseif clicked(scene, DELETE .. "/controls/button_yes") then
        scene:set_var("_engine_delete_profile", "1")
        waiting = "delete"
    elseif clicked(scene, DELETE .. "/controls/button_no") then
        scene:set_var("_engine_track_delete_profile", "")
        open_main(scene)
    end
end

local function update_profiles(scene)
    if clicked(scene, PROFILES .. "/controls/button_0") then
        scene:set_var("_engine_track_profiles", "")
        open_main(scene)
    elseif clicked(scene, PROFILES .. "/controls/button_new") then
        scene:set_var("_engine_track_profiles", "")
        scene:set_var("_engine_track_new_profile", "1")
        open(scene, CREATE)
    elseif clicked(scene, PROFILES .. "/controls/button_delete") then
        scene:set_var("_engine_track_profiles", "")
        scene:set_var("_engine_track_delete_profile", "1")
        open(scene, DELETE)
    end
end

-- The main menu opens the difficulty window, and so does a start of play without a
-- difficulty; its Back button and Escape return to the menu without a choice, and start
-- nothing.
local function update_difficulty(scene)
    local chosen
    if clicked(scene, DIFFICULTY .. "/controls/button_casual") then
        choose_difficulty(scene, "1", "15", "off")
        chosen = true
    elseif clicked(scene, DIFFICULTY .. "/controls/button_expert") then
        choose_difficulty(scene, "2", "60", "on")
        chosen = true
    elseif clicked(scene, DIFFICULTY .. "/controls/button_back") or scene:is_key_pressed_once("ESCAPE") then
        chosen = false
    else
        return
    end
    local held = held_play
    held_play = nil
    open_main(scene)
    if chosen and held ~= nil then play(scene, held.gameplay, held.anew) end
end

-- Yes starts the finished gameplay again from its start place; No (or Escape) keeps its record.
local function update_play_again(scene)
    if clicked(scene, PLAY_AGAIN .. "/controls/button_yes") then
        open_main(scene)
        start_play(scene, asked, true)
    elseif clicked(scene, PLAY_AGAIN .. "/controls/button_no") or scene:is_key_pressed_once("ESCAPE") then
        open_main(scene)
    end
end

local function update_menu(scene)
    local controls = MENU .. "/controls/"
    if clicked(scene, controls .. "button_profile") then
        scene:set_var("_engine_track_profiles", "1")
        open(scene, PROFILES)
    elseif clicked(scene, controls .. "button_continue") then
        -- The program starts the story at its start place when it was never played.
        play(scene, "se", false)
    elseif clicked(scene, controls .. "button_new_game") then
        play(scene, "se", true)
    elseif clicked(scene, controls .. "button_bonus") then
        -- The chapter goes on where it was left; the program starts it at its start place
        -- when it was never played.
        play(scene, "ce", false)
    elseif clicked(scene, controls .. "button_difficulty") then
        open(scene, DIFFICULTY)
    elseif clicked(scene, controls .. "button_intro") then
        scene:set_var("_full_screen_video_file_name", "data\\ui\\video\\intro.ogv")
        scene:set_var("_fullscreen_video_state", "start fade")
    elseif clicked(scene, controls .. "button_options") then
        scene:set_var("_engine_track_main_menu_options", "1")
        open(scene, OPTIONS)
    elseif clicked(scene, controls .. "button_guide") then
        scene:set_var("_is_in_strategy_window", "1")
        leave_for(scene, GUIDE)
    elseif clicked(scene, controls .. "button_credits") then
        scene:set_var("_is_in_credits_wnd", "1")
        leave_for(scene, CREDITS)
    elseif clicked(scene, controls .. "button_quit") then
        scene:set_var("_engine_game_exit", "1")
    else
        show_profile_state(scene)
    end
end

-- Back to the menu once the variable that keeps a window open is empty.
local function back_when_empty(variable)
    return function(scene)
        if scene:get_var(variable) == "" then open_main(scene) end
    end
end

local updates = {
    [WELCOME] = update_welcome,
    [CREATE] = update_create,
    [DELETE] = update_delete,
    [PROFILES] = update_profiles,
    [DIFFICULTY] = update_difficulty,
    [PLAY_AGAIN] = update_play_again,
    [MENU] = update_menu,
    [OPTIONS] = back_when_empty("_engine_track_main_menu_options"),
    [GUIDE] = back_when_empty("_is_in_strategy_window"),
    [CREDITS] = back_when_empty("_is_in_credits_wnd"),
}

function update(scene)
    if shown == nil then
        local activation = scene:get_var("_activate_main_menu")
        if activation == "" then return end
        if activation ~= "ok" then scene:set_var("_activate_main_menu", "ok") end
        scene:play_animation_on_layer("show", "background")
        if scene:get_var("main_menu_credits_window_state") == "show" then
            -- The game has ended: the final credits, then the menu once they are closed.
            scene:set_var("main_menu_credits_window_state", "")
            scene:set_var("_is_in_credits_wnd", "final")
            shown = CREDITS
        elseif scene:get_var("_engine_is_any_profile") == "1" then
            open_main(scene)
        else
            scene:set_var("_engine_track_welcome", "1")
            open(scene, WELCOME)
        end
        return
    end
    updates[shown](scene)
end
