-- The inventory bar. The give-item pop-up is shown while the game has it open and asks to
-- be closed when its button is pushed; the item then flies into its slot.
local pop_up_open = false

local function show_pop_up(scene, shown)
    if _corvane_engine == nil then
        return
    end
    local pop_up = _corvane_engine:get_layer(scene, "give_item_pop_up")
    if not pop_up:is_nil() then
        pop_up:set_alpha(shown and 1 or 0)
        pop_up:set_enabled(shown)
    end
end

function ON_OPEN_GIVE_ITEM_POPUP(scene)
    pop_up_open = true
    show_pop_up(scene, true)
end

function ON_CLOSE_GIVE_ITEM_POPUP(scene)
    pop_up_open = false
    show_pop_up(scene, false)
end

function update(scene)
    if pop_up_open and scene:is_button_pushed("give_item_pop_up/window/background/close_button") then
        scene:set_var("_is_give_item_popup_window_close", "1")
    end
end
