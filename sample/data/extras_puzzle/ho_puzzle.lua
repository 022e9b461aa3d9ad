-- The extras jigsaw's script. The game calls ON_PUZZLE_COMPLETE when the last piece is home;
-- the picture then fades in by itself, so the script only remembers it. The "?" button shows
-- how to play and hides it again; a click on the shown card hides it too. The game lets the
-- button take clicks only while no piece is carried.
local card = require("instruction_card").new("instructions", "button_instruction")
puzzle_completed = false

function init(scene)
    card:init(scene)
end

function update(scene)
    card:update(scene)
end

function ON_PUZZLE_COMPLETE(scene)
    puzzle_completed = true
end
