-- The card game's instructions: the "i" button shows them and hides them again; a click on
-- the shown card of instructions hides it too.
local card = require("instruction_card").new("instructions", "button_instruction")

function init(scene)
    card:init(scene)
end

function update(scene)
    card:update(scene)
end
