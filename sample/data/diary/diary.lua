-- The diary: shown while open; its close button asks the game to close it.
local function show(scene, shown)
    scene:play_animation_on_layer(shown and "show" or "hide", "book")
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
