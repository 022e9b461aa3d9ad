-- The interface of the whole game.
--
-- Loading a place: whoever starts play (the main menu) writes "can_load" into
-- _engine_loading_game_logic_data_state. While the place's data loads the loading plaque is
-- shown; once it has loaded the place is created, and the plaque goes when the place reports
-- that it has loaded. A place that has finished is destroyed; when the game goes on in
-- another place, that place's data starts loading once the game logic reports "loading".
--
-- Menu button: shown while a place is on screen (playing or paused), hidden otherwise.
--
-- Pause: Escape and the menu button pause a running place and show the pause window; a click
-- on it (on its veil or on the board under its words, not on a button) resumes. A pause the
-- game makes itself (the window lost the focus) shows it too. Its main-menu button ends the
-- place (which saves what it changed on the way) and brings the main menu back.
--
-- Options in play: the pause window's options button opens the options window; the game
-- empties _engine_track_game_logic_menu when it is to close.
--
-- Strategy guide: whoever opens it (the main menu) writes "1" into _is_in_strategy_window;
-- the guide shows its chapter buttons while sg_is_first_page is "1" and its pages
-- otherwise; its close button empties the variable.
--
-- Credits: while _is_in_credits_wnd is set a veil hides what lies behind the roll; when the
-- roll has finished, or the veil is clicked, the credits window is closed.
--
-- Failed save: while the game has _save_failed set (a save of the player's progress or
-- settings failed), a window over everything says so; its button empties the variable. At
-- "1" its words point at the game's log, which names the file; at "no_log" no log is
-- written, and the words without it are shown.

local menu_button_shown = false
local loading_shown = false
local pause_shown = false
local options_shown = false
local guide_shown = false
local guide_pages_shown = false
local credits_shown = false
local save_failed_shown = false

-- Shows or hides a layer once its wanted state changes; gives the new state.
local function follow(scene, layer, was, wanted)
    if was ~= wanted then scene:play_animation_on_layer(wanted and "show" or "hide", layer) end
    return wanted
end

local function show_loading(scene, shown)
    if loading_shown ~= shown then
        loading_shown = shown
        scene:fire_event(shown and "SHOW_LOADING" or "HIDE_LOADING")
    end
end

local function show_pause(scene, shown)
    if pause_shown ~= shown then
        pause_shown = shown
        scene:fire_event(shown and "SHOW_PAUSE" or "HIDE_PAUSE")
    end
end

local function take(scene, name, value)
    if scene:get_var(name) == value then
        scene:set_var(name, "")
        return true
    end
    return false
end

local function update_loading(scene)
    local data_state = scene:get_var("_engine_loading_game_logic_data_state")
    if data_state == "can_load" or data_state == "loading" then
        show_loading(scene, true)
    elseif data_state == "loaded" then
        scene:set_var("_engine_loading_game_logic_data_state", "")
        scene:set_var("_engine_create_game_logic", "1")
    end
    if take(scene, "_engine_is_game_logic_loaded", "1") then
        show_loading(scene, false)
    end
    if take(scene, "_engine_game_logic_destroying_state", "start") then
        scene:set_var("_engine_destroy_game_logic", "1")
    end
    if scene:get_var("_engine_recreate_game_logic") == "1" and scene:get_var("_engine_game_logic_state") == "loading" then
        scene:set_var("_engine_recreate_game_logic", "")
        scene:set_var("_engine_loading_game_logic_data_state", "can_load")
        show_loading(scene, true)
    end
end

-- The menu button belongs to play: the logos, the menu and its videos cover the game and
-- the button with it.
local function update_menu_button(scene)
    local state = scene:get_var("_engine_game_logic_state")
    menu_button_shown = follow(scene, "window_menu_button", menu_button_shown, state == "game" or state == "pause")
end

local function update_pause(scene)
    local state = scene:get_var("_engine_game_logic_state")
    local asked = take(scene, "_gl_is_escape_pressed", "1")
    if scene:get_var("_disable_menu") == "" and scene:is_clicked_on_layer("window_menu_button/button") then
        asked = true
    end
    if asked and state == "game" and not pause_shown then
        scene:set_var("_engine_game_logic_state", "pause")
        show_pause(scene, true)
    end
    if take(scene, "_engine_pause_window_state", "instant_show") then
        show_pause(scene, true)
    end
    if pause_shown and scene:is_clicked_on_layer("window_pause/button_main_menu") then
        scene:set_var("_engine_is_main_menu", "1")
        scene:set_var("_activate_main_menu", "1")
        scene:set_var("_engine_destroy_game_logic", "1")
        show_pause(scene, false)
    end
    if pause_shown and (scene:is_clicked_on_layer("window_pause/veil") or scene:is_clicked_on_layer("window_pause/board")) then
        scene:set_var("_engine_game_logic_state", "game")
        show_pause(scene, false)
    end
end

local function update_options(scene)
    if pause_shown and not options_shown and scene:is_clicked_on_layer("window_pause/button_options") then
        scene:set_var("_engine_track_game_logic_menu", "1")
    end
    options_shown = follow(scene, "window_options", options_shown, scene:get_var("_engine_track_game_logic_menu") ~= "")
end

local function update_guide(scene)
    if guide_shown and scene:is_clicked_on_layer("window_strategy/button_close") then
        scene:set_var("_is_in_strategy_window", "")
    end
    guide_shown = follow(scene, "window_strategy", guide_shown, scene:get_var("_is_in_strategy_window") ~= "")
    local pages = scene:get_var("sg_is_first_page") == "0"
    if guide_pages_shown ~= pages then
        guide_pages_shown = pages
        scene:play_animation_on_layer(pages and "hide" or "show", "window_strategy/chapters_menu")
        scene:play_animation_on_layer(pages and "show" or "hide", "window_strategy/inner_menu")
    end
end

local function update_credits(scene)
    if take(scene, "_need_to_close_credits", "1") or (credits_shown and scene:is_clicked_on_layer("window_credits_veil/veil")) then
        scene:set_var("_is_in_credits_wnd", "")
    end
    credits_shown = follow(scene, "window_credits_veil", credits_shown, scene:get_var("_is_in_credits_wnd") ~= "")
end

local function update_save_failed(scene)
    if save_failed_shown and scene:is_clicked_on_layer("window_save_failed/button_ok") then
        scene:set_var("_save_failed", "")
    end
    local told = scene:get_var("_save_failed")
    if told ~= "" and not save_failed_shown then
        local logged = told ~= "no_log"
        scene:play_animation_on_layer(logged and "visible_at_once" or "invisible_at_once", "window_save_failed/text")
        scene:play_animation_on_layer(logged and "invisible_at_once" or "visible_at_once",
                                      "window_save_failed/text_without_log")
    end
    save_failed_shown = follow(scene, "window_save_failed", save_failed_shown, told ~= "")
end

function update(scene)
    update_loading(scene)
    update_menu_button(scene)
    update_pause(scene)
    update_options(scene)
    update_guide(scene)
    update_credits(scene)
    update_save_failed(scene)
end
