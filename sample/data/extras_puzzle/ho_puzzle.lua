-- The extras jigsaw's script. The game calls ON_PUZZLE_COMPLETE when the last piece is home;
-- the picture then fades in by itself, so the script only remembers it. The "?" button shows
-- how to play and hides it again; a click on the shown card hides it too. The game lets the
-- button take clicks only while no piece is carried.
local INSTRUCTIONS = "instructions"
puzzle_completed = false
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
    -- the veil beneath it, and a click on the veil closes the puzzle.
    put_away_next_frame = true
  end
end

function ON_PUZZLE_COMPLETE(scene)
  puzzle_completed = true
end
