-- The lantern's close-up at dusk. A click on the wick fills the mini-game's complete
-- variable. However the lantern is lit, played or skipped, the flame and the lit glass show
-- and burn a moment, alone on the screen without the panel and the bar, before the chapter
-- ends; the close-up then stays open to the end, without its close button.
local FLAME_SHOWN = "flame_shown"

function update(scene)
    if scene:is_timer(FLAME_SHOWN) and scene:get_var("_game_is_over") == "" then
        scene:set_var("_game_is_over", "1")
    end
    if scene:is_clicked_on_layer("lantern_game/wick") then
        scene:set_var("_lantern_lit", "1")
    end
end

-- "_mini_game_skipped" holds "1" only while a skipped game completes: it is kept for the
-- chapter's record.
function ON_MINI_GAME_COMPLETE_light_lantern(scene)
    if scene:get_var("_mini_game_skipped") == "1" then
        scene:set_var("_lantern_lit_by", "skip")
    else
        scene:set_var("_lantern_lit_by", "wick")
    end
    scene:play_animation_on_layer("light", "lantern_game/flame")
    scene:play_animation_on_layer("light", "lantern_game/lantern_lit")
    -- The lit wick offers nothing more to the pointer.
    scene:play_animation_on_layer("spent", "lantern_game/wick")
    scene:set_var("_allow_to_close_mini_game", "no")
    scene:play_animation_on_layer("gone", "close_button")
    -- The lit lantern is the chapter's last sight: the panel and the bar stay away from it.
    scene:set_var("_hide_ui", "1")
    scene:create_timer(FLAME_SHOWN, 1.5)
end
