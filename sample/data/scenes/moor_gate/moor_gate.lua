-- The moor gate. The lamp is lit a second after the player arrives. A click on the lantern
-- opens its close-up; the close-up asks to be closed by setting _moor_gate_closeup to "done".
function init(scene)
    scene:create_timer("light_lamp", 1)
end

function update(scene)
    if scene:is_timer("light_lamp") then
        scene:fire_event("LIGHT_LAMP")
    end
    local closeup = scene:get_var("_moor_gate_closeup")
    if closeup == "" and scene:is_clicked_on_layer("lantern") then
        scene:set_var("_moor_gate_closeup", "open")
        scene:fire_event("OPEN_CLOSEUP")
    elseif closeup == "done" then
        scene:set_var("_moor_gate_closeup", "")
        scene:fire_event("CLOSE_CLOSEUP")
    end
end
