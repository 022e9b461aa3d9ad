-- The map: shown while open; a place that can be entered ("1" in the availability string)
-- sends the game there by its 1-based slot index, the close button asks the game to close it.
local slots = { "moor_gate", "ferry_house", "moor_gate_dusk" }

local function show(scene, shown)
    scene:play_animation_on_layer(shown and "show" or "hide", "root_container")
end

-- Every start of the scene, a restored one too, lays the words on their labels.
function startup(scene)
    scene:play_animation_on_layer("title_words", "root_container/title")
    scene:play_animation_on_layer("help_words", "root_container/help")
end

function ON_OPEN(scene)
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
    local index = 0
    for _, name in ipairs(slots) do
        local path = "root_container/" .. name .. "/slot/opened_picture"
        if scene:is_layer(path) then
            index = index + 1
            if availability:sub(index, index) == "1" and scene:is_clicked_on_layer(path) then
                scene:set_var("_map_go_to_place", tostring(index))
            end
        end
    end
end
