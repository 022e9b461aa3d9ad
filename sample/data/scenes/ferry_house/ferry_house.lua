-- The ferry house. The ferryman greets, the key opens the chest, and the ferry leaves once
-- the chest is open. The chest's state and the number of visits are kept in the script
-- storage, so they last across visits and saves; every arrival restores the open chest.
function init(scene)
    if _corvane_engine ~= nil then
        _corvane_engine:add_listener(scene, "on_enter")
    end
end

local function show_open_chest(scene)
    -- Read by the diary, whose entry on the chest appears once it is open.
    scene:set_var("_ferry_chest_open", "1")
    if _corvane_engine == nil then
        return
    end
    local chest_open = _corvane_engine:get_layer(scene, "chest_open")
    if not chest_open:is_nil() then
        chest_open:set_alpha(1)
        chest_open:set_enabled(true)
    end
end

function _event_listener_callback(scene, event, name)
    if event == "on_enter" then
        _storage.visits = (_storage.visits or 0) + 1
        if _storage.chest_open then
            show_open_chest(scene)
        end
    end
end

function ON_CLICK_ferryman(scene)
    scene:set_var("_start_dialog", "ferryman_greeting")
end

function ON_USE_key_ON_chest(scene)
    _storage.chest_open = true
    show_open_chest(scene)
    scene:set_var("_show_comment", "ferry_house/chest_opened")
    scene:set_var("_add_bonus_0", "chest")
    scene:set_var("_add_bonus_layer_0", "chest")
    scene:set_var("_add_bonus_0_id", "ferry_chest")
    scene:set_var("_achievment_01_id", "ferry_chest")
end

function ON_CLICK_ferry(scene)
    if _storage.chest_open then
        scene:set_var("_game_is_over", "1")
    end
end
