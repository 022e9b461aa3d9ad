-- The moor gate. A click on the lantern opens its close-up; the close-up asks to be closed by
-- setting _moor_gate_closeup to "done".
function update(scene)
    local closeup = scene:get_var("_moor_gate_closeup")
    if closeup == "" and scene:is_clicked_on_layer("lantern") then
        scene:set_var("_moor_gate_closeup", "open")
        scene:fire_event("OPEN_CLOSEUP")
    elseif closeup == "done" then
        scene:set_var("_moor_gate_closeup", "")
        scene:fire_event("CLOSE_CLOSEUP")
    end
end
