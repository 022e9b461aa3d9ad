-- The moor gate. The lamp is lit a second after the player arrives. The game asks once to
-- close each finished list; the script allows it at once. Closing the first list brings out
-- the card table, where a click deals the second list as card pairs; once the place is done
-- the way to the ferry house shows and the played table takes no more clicks. Both stay
-- shown on later visits.
local PLACE = "moor_gate"
local TABLE_SHOWN = "_moor_gate_card_table_shown"

function init(scene)
    scene:create_timer("light_lamp", 1)
end

-- Shows the layer; it takes the pointer only when `takes_input` is not false.
local function show(scene, name, takes_input)
    local layer = _corvane_engine:get_layer(scene, name)
    if not layer:is_nil() then
        layer:set_alpha(1)
        layer:set_enabled(takes_input ~= false)
    end
end

local function answer_close_request(scene)
    local request = scene:get_var("_request_close_ho_list_" .. PLACE)
    if request == "" then return end
    scene:set_var("_request_close_ho_list_" .. PLACE, "")
    scene:set_var("_can_close_ho_list_on_" .. PLACE, request)
    if request == "0" then scene:set_var(TABLE_SHOWN, "1") end
end

function update(scene)
    if scene:is_timer("light_lamp") then
        scene:fire_event("LIGHT_LAMP")
    end
    answer_close_request(scene)
    local done = scene:get_var("_hidden_completed-" .. PLACE) == "1"
    -- The played table stays on view but no longer offers itself to the pointer.
    if scene:get_var(TABLE_SHOWN) == "1" then show(scene, "card_table", not done) end
    if done then show(scene, "to_ferry_house") end
end

function ON_CLICK_card_table(scene)
    if scene:get_var("_hidden_completed-" .. PLACE) == "" then
        scene:set_var("_ho_alternative_minigame_active", "1")
    end
end
