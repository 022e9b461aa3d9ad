-- The interface panel: the book asks the game to open the diary, the map button tells it the
-- map was clicked; the hint and skip buttons swap with the mode the game asks for.
local function show(scene, path, shown)
    if scene:is_layer(path) then
        scene:play_animation_on_layer(shown and "show" or "hide", path)
    end
end

local function take(scene, name)
    local value = scene:get_var(name)
    if value ~= "" then
        scene:set_var(name, "")
    end
    return value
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
        local skip = mode == "skip"
        show(scene, "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button", not skip)
        show(scene, "right_part_parent/hint_skip_button_parent/skip_button_parent/skip_button", skip)
    end
    take(scene, "_hint_used")
    take(scene, "_skip_used")
end
