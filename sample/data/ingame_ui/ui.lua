-- The interface panel: the book asks the game to open the diary, the map button tells it the
-- map was clicked; the hint and skip buttons swap with the mode the game asks for. A used
-- hint or skip button recharges: it stays dimmed and takes no clicks for the seconds the
-- game wrote ("_hint_used" for the hint, "_SKIP_CHARGE_TIME" for the skip).
local HINT_BUTTON = "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button"
local SKIP_BUTTON = "right_part_parent/hint_skip_button_parent/skip_button_parent/skip_button"
local HINT_TIMER = "hint_recharge"
local SKIP_TIMER = "skip_recharge"
local DEFAULT_SKIP_SECONDS = 30

local skip_face = false
local charging = {}

local function take(scene, name)
    local value = scene:get_var(name)
    if value ~= "" then
        scene:set_var(name, "")
    end
    return value
end

local function play(scene, path, animation)
    if scene:is_layer(path) then
        scene:play_animation_on_layer(animation, path)
    end
end

-- A button on the face shows charged or recharging; the other one is hidden.
local function show_button(scene, path, on_face)
    if not on_face then
        play(scene, path, "hide")
    elseif charging[path] then
        play(scene, path, "recharge")
    else
        play(scene, path, "show")
    end
end

local function show_face(scene)
    show_button(scene, HINT_BUTTON, not skip_face)
    show_button(scene, SKIP_BUTTON, skip_face)
end

local function start_recharge(scene, path, timer, seconds)
    if seconds == nil or seconds <= 0 then
        return
    end
    charging[path] = true
    scene:create_timer(timer, seconds)
    show_face(scene)
end

local function finish_recharge(scene, path, timer)
    if charging[path] and scene:is_timer(timer) then
        charging[path] = nil
        show_face(scene)
    end
end

function update(scene)
    if scene:is_clicked_on_layer("left_part_parent/diary_ui_parent/book_selection") then
        scene:set_var("_ui_open_diary", "1")
    end
    if scene:is_clicked_on_layer("left_part_parent/map_ui_parent/map_button") then
        scene:set_var("_click_on_map", "1")
    end
    local mode = take(scene, "_change_hint_button_mode")
    if mode ~= "" then
        skip_face = mode == "skip"
        show_face(scene)
    end
    local hint_seconds = take(scene, "_hint_used")
    if hint_seconds ~= "" then
        start_recharge(scene, HINT_BUTTON, HINT_TIMER, tonumber(hint_seconds))
    end
    if take(scene, "_skip_used") ~= "" then
        local charge_time = scene:get_var("_SKIP_CHARGE_TIME")
        local skip_seconds = tonumber(charge_time) or DEFAULT_SKIP_SECONDS
        start_recharge(scene, SKIP_BUTTON, SKIP_TIMER, skip_seconds)
    end
    finish_recharge(scene, HINT_BUTTON, HINT_TIMER)
    finish_recharge(scene, SKIP_BUTTON, SKIP_TIMER)
end
