-- The inventory bar. The give-item pop-up is shown while the game has it open and asks to
-- be closed when its button is pushed; the item then flies into its slot.
local pop_up_open = false

local function show_pop_up(scene, shown)
    scene:play_animation_on_layer(shown and "show" or "hide", "give_item_pop_up")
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
