-- A card of instructions over a mini-game: its button shows the card and hides it again; a
-- click on the shown card hides it too. The card's layer holds a "text" layer, and plays
-- "show", "hide" and (on the text) "words".
local instruction_card = {}
instruction_card.__index = instruction_card

function instruction_card.new(layer, button)
    return setmetatable({ layer = layer, button = button, shown = false, put_away_next_frame = false },
        instruction_card)
end

function instruction_card:show(scene, on)
    self.shown = on
    scene:play_animation_on_layer(on and "show" or "hide", self.layer)
end

function instruction_card:init(scene)
    scene:play_animation_on_layer("words", self.layer .. "/text")
end

function instruction_card:update(scene)
    if self.put_away_next_frame then
        self.put_away_next_frame = false
        self:show(scene, false)
    end
    if scene:is_clicked_on_layer(self.button) then
        self:show(scene, not self.shown)
    elseif self.shown and scene:is_clicked_on_layer(self.layer) then
        -- Put away on the next frame: gone at once, the card would hand this very click on to
        -- the veil beneath it, and a click on the veil leaves the mini-game.
        self.put_away_next_frame = true
    end
end

return instruction_card
