-- The shelf close-up of the ferry house. The game opens and closes it (ON_OPEN, ON_CLOSE);
-- the coin goes to the inventory and the puzzle piece to the collection when clicked.
function ON_OPEN(scene)
    scene:set_var("_ferry_shelf_open", "1")
end

function ON_CLOSE(scene)
    scene:set_var("_ferry_shelf_open", "")
end

function update(scene)
    if scene:is_clicked_on_layer("coin") then
        scene:set_var("_collect_item", "coin")
        scene:play_animation_on_layer("taken", "coin")
    end
    if scene:is_clicked_on_layer("piece_01") then
        scene:set_var("_collect_collection_piece_layer_name", "piece_01")
        scene:set_var("_collect_collection_piece_index", "1")
        scene:set_var("_extras_puzzle_piece_collected", "1")
        scene:play_animation_on_layer("taken", "piece_01")
    end
end
