-- The extras jigsaw's script: the game calls ON_PUZZLE_COMPLETE when the last piece is home;
-- the picture then fades in by itself, so the script only remembers it.
puzzle_completed = false

function ON_PUZZLE_COMPLETE(scene)
  puzzle_completed = true
end
