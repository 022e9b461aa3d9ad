-- The map: shown while open; a place that can be entered ("1" in the availability string)
-- sends the game there by its 1-based slot index, the close button asks the game to close it.
-- The place the player stands in (_engine_map_current_place, the slot index the game writes
-- before each opening) is marked with a frame and "You are here".
local slots = { "moor_gate", "ferry_house", "moor_gate_dusk" }

-- The paths of the slots this map has, in the order of the slot indices.
local function present_slots(scene)
    local present = {}
    for _, name in ipairs(slots) do
        local path = "root_container/" .. name .. "/slot"
        if scene:is_layer(path) then present[#present + 1] = path end
    end
    return present
end

local function mark_current_place(scene)
    local current = scene:get_var("_engine_map_current_place")
    for index, path in ipairs(present_slots(scene)) do
        scene:play_animation_on_layer(tostring(index) == current and "mark" or "unmark", path .. "/here")
    end
end

local function show(scene, shown)
    scene:play_animation_on_layer(shown and "show" or "hide", "root_container")
end

-- Every start of the scene, a restored one too, lays the words on their labels.
function startup(scene)
    scene:play_animation_on_layer("title_words", "root_container/title")
    scene:play_animation_on_layer("help_words", "root_container/help")
    for _, path in ipairs(present_slots(scene)) do
        scene:play_animation_on_layer("here_words", path .. "/here/words")
    end
end

function ON_OPEN(scene)
    mark_current_place(scene)
    show(scene, true)
end

function ON_CLOSE(scene)
    show(scene, false)
end

function update(scene)
    if scene:get_var("_map_state") ~= "opened" then
        return
    end
    if scene:is_clicked_on_layer("root_container/close_button") then
        scene:set_var("_map_close_button_pressed", "1")
    end
    local availability = scene:get_var("_engine_map_availabled_scenes")
    for index, path in ipairs(present_slots(scene)) do
        local picture = path .. "/opened_picture"
        if availability:sub(index, index) == "1" and scene:is_clicked_on_layer(picture) then
            scene:set_var("_map_go_to_place", tostring(index))
        end
    end
end
