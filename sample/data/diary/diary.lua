-- The diary: shown while open; its close button asks the game to close it. The left page
-- opens the story or, when "_gameplay_type" is "ce", the bonus chapter. The right page's
-- entries appear once the moor gate's list is done ("_hidden_completed-moor_gate") and once the
-- ferryman's chest is open ("_ferry_chest_open").
local entries = {
    { layer = "book/page/right/moor_gate", variable = "_hidden_completed-moor_gate", shown = false },
    { layer = "book/page/right/chest", variable = "_ferry_chest_open", shown = false },
}

local function show(scene, shown)
    scene:play_animation_on_layer(shown and "show" or "hide", "book")
end

-- Every start of the scene, a restored one too, lays the words on their labels.
function startup(scene)
    scene:play_animation_on_layer("title_words", "book/title")
    local start = scene:get_var("_gameplay_type") == "ce" and "bonus_start_words" or "start_words"
    scene:play_animation_on_layer(start, "book/page/left/text")
    scene:play_animation_on_layer("moor_gate_words", "book/page/right/moor_gate")
    scene:play_animation_on_layer("chest_words", "book/page/right/chest")
end

function update(scene)
    for _, entry in ipairs(entries) do
        if not entry.shown and scene:get_var(entry.variable) == "1" then
            entry.shown = true
            scene:play_animation_on_layer("appear", entry.layer)
        end
    end
end

function ON_OPEN(scene)
    show(scene, true)
end

function ON_CLOSE(scene)
    show(scene, false)
end

function ON_CLICK_book___close_button(scene)
    scene:set_var("_diary_close-diary", "1")
end
