-- The moor gate at dusk. The oar's three parts and the tinderbox are layers named after
-- their items: the game hands them over when clicked. The tinderbox's close-up strikes the
-- tinder ("_tinderbox_struck"); after that the lantern post opens the lantern's close-up,
-- where the lantern mini-game runs.
function update(scene)
    if scene:is_clicked_on_layer("lantern_post") then
        if scene:get_var("_tinderbox_struck") == "1" then
            scene:set_var("_open_subscreen", "lantern_close_up")
        else
            scene:set_var("_show_comment", "moor_gate_dusk/no_flame")
        end
    end
end
