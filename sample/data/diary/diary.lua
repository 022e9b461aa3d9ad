-- The diary: shown while open; its close button asks the game to close it.
local function show(scene, shown)
    if _corvane_engine == nil then
        return
    end
    local book = _corvane_engine:get_layer(scene, "book")
    if not book:is_nil() then
        book:set_alpha(shown and 1 or 0)
        book:set_enabled(shown)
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
