-- The lantern close-up, hosted by the moor gate: a click on the close button or on the veil
-- around the panel asks the moor gate to close it.
function update(scene)
    if scene:is_clicked_on_layer("panel/close_button") or scene:is_clicked_on_layer("darkveil") then
        scene:set_var("_moor_gate_closeup", "done")
    end
end
