-- The tinderbox's close-up. The game asks it to close through ON_CLOSE. A click on the flint
-- strikes the tinder: the spark flies, the strike rasps and the hero says the tinder caught;
-- a moment later the close-up closes by itself. The tinderbox is used up as it closes, however
-- it is closed once struck.
local SPARK_SHOWN = "spark_shown"
local struck = false

function ON_OPEN(scene, x, y)
    struck = false
    scene:set_var("_tinderbox_open", "1")
end

function ON_CLOSE(scene, x, y)
    if struck then
        scene:set_var("_interactive_complete_tinderbox", "1")
    end
    scene:set_var("_tinderbox_open", "")
    scene:set_var("close_inventory_sub", "1")
end

local function strike(scene)
    struck = true
    scene:set_var("_tinderbox_struck", "1")
    scene:play_animation_on_layer("strike", "spark")
    scene:play_sound("sounds/flint_strike")
    scene:set_var("_show_comment", "moor_gate_dusk/tinder_struck")
    scene:create_timer(SPARK_SHOWN, 0.8)
end

function update(scene)
    if scene:get_var("_tinderbox_open") ~= "1" then return end
    if struck then
        if scene:is_timer(SPARK_SHOWN) then ON_CLOSE(scene) end
    elseif scene:is_clicked_on_layer("flint") then
        strike(scene)
    end
end
