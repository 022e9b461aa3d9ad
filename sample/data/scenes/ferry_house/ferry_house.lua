-- The ferry house. The ferryman greets, the key opens the chest, and the ferry leaves once
-- the chest is open; until then a ferry that only says why it waits stands in its place, so
-- that no click before the chest counts as boarding. The chest's state and the number of visits are kept in the script
-- storage, so they last across visits and saves; every arrival restores the open chest.
-- Boarding the ferry ends the story: the hero says a last line, the scene takes no more
-- clicks, and once the line has been read the game is over.
local LAST_LINE_READ = "last_line_read"
-- Long enough to read the last line: the comment's own time and its fade.
local LAST_LINE_SECONDS = 7
function init(scene)
    if _corvane_engine ~= nil then
        _corvane_engine:add_listener(scene, "on_enter")
    end
end

local function set_shown(scene, name, shown)
    local layer = _corvane_engine:get_layer(scene, name)
    if not layer:is_nil() then
        layer:set_alpha(shown and 1 or 0)
        layer:set_enabled(shown)
    end
end

-- The open chest shows, and the ferry that waited for it (which only says why it waits)
-- gives way to the ferry that leaves, in the same place and picture.
local function show_open_chest(scene)
    -- Read by the diary, whose entry on the chest appears once it is open.
    scene:set_var("_ferry_chest_open", "1")
    if _corvane_engine == nil then
        return
    end
    set_shown(scene, "chest_open", true)
    set_shown(scene, "ferry_waiting", false)
    set_shown(scene, "ferry", true)
end

function _event_listener_callback(scene, event, name)
    if event == "on_enter" then
        -- A story left through the pause window while the last line was read goes on here.
        scene:set_var("_lock_scene", "")
        _storage.visits = (_storage.visits or 0) + 1
        if _storage.chest_open then
            show_open_chest(scene)
        end
    end
end

function ON_CLICK_ferryman(scene)
    scene:set_var("_start_dialog", "ferryman_greeting")
end

function ON_USE_key_ON_chest(scene)
    _storage.chest_open = true
    show_open_chest(scene)
    scene:set_var("_show_comment", "ferry_house/chest_opened")
    scene:set_var("_add_bonus_0", "chest")
    scene:set_var("_add_bonus_layer_0", "chest")
    scene:set_var("_add_bonus_0_id", "ferry_chest")
    scene:set_var("_achievment_01_id", "ferry_chest")
end

function update(scene)
    if scene:is_timer(LAST_LINE_READ) and scene:get_var("_game_is_over") == "" then
        scene:set_var("_game_is_over", "1")
    end
end

function ON_CLICK_ferry(scene)
    if _storage.chest_open and scene:get_var("_lock_scene") == "" then
        scene:set_var("_lock_scene", "1")
        scene:set_var("_disable_comment_skip", "1")
        scene:set_var("_show_comment", "ferry_house/ferry_leaves")
        scene:create_timer(LAST_LINE_READ, LAST_LINE_SECONDS)
    end
end
