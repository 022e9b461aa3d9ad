-- The tinderbox's close-up. The game asks it to close through ON_CLOSE; a click on the flint
-- strikes the tinder: the tinderbox is used up and the close-up closes.
function ON_OPEN(scene, x, y)
    scene:set_var("_tinderbox_open", "1")
end

function ON_CLOSE(scene, x, y)
    scene:set_var("_tinderbox_open", "")
    scene:set_var("close_inventory_sub", "1")
end

function update(scene)
    if scene:get_var("_tinderbox_open") == "1" and scene:is_clicked_on_layer("flint") then
        scene:set_var("_tinderbox_struck", "1")
        scene:set_var("_interactive_complete_tinderbox", "1")
        ON_CLOSE(scene)
    end
end
