-- The card game's instructions: the "i" button shows them and hides them again; a click on
-- the shown card of instructions hides it too.
local INSTRUCTIONS = "instructions"
local shown = false
local put_away_next_frame = false

local function show(scene, on)
    shown = on
    scene:play_animation_on_layer(on and "show" or "hide", INSTRUCTIONS)
end

function init(scene)
    scene:play_animation_on_layer("words", INSTRUCTIONS .. "/text")
end

function update(scene)
    if put_away_next_frame then
        put_away_next_frame = false
        show(scene, false)
    end
    if scene:is_clicked_on_layer("button_instruction") then
        show(scene, not shown)
    elseif shown and scene:is_clicked_on_layer(INSTRUCTIONS) then
        -- Put away on the next frame: gone at once, the card would hand this very click on to
        -- the dark veil beneath it, and a click on the veil ends the game.
        put_away_next_frame = true
    end
end
