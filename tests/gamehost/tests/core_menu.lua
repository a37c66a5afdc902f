-- The menu core (ui_cheat_main.script) in the emulated host, with stand-in main menus and spawn windows so
-- that the core is seen on its own. The real windows are tried in the mainmenu_ tests.

local CORE = gh.payload_dir .. "ui_cheat_main.script"
local FIX = gh.fixtures

-- A spawn window module that records how it was made.
local STUB_WINDOW = [[
made = 0
function cheat_menu()
	made = made + 1
	local w = { shown = 0, list_ready = ui_cheat_main.cheat_list ~= nil }
	w.btn_spawn = { Enable = function(b, on) b.enabled = on end }
	function w:ShowDialog(hide) self.shown = self.shown + 1 end
	return w
end
]]

local function new_host(o)
    o = o or {}
    local files = { ["ui_cheat_main.script"] = CORE }
    if o.spawn_list ~= false then files["spawn_list.ltx"] = o.spawn_list or (FIX .. "spawn_list.ltx") end
    local h = gh.host { edition = o.edition or "soc", version = o.version, config = FIX .. "config", files = files }
    if o.window ~= false then
        for _, ed in ipairs { "soc", "cs", "cop" } do h:write_script("ui_cheat_" .. ed, STUB_WINDOW) end
    end
    return h
end

-- A main-menu window as far as the core uses it; every call is recorded.
local function fake_menu()
    local calls = {}
    local m = { calls = calls }
    local holder = {}
    function holder:start_stop_menu(dlg, hide) calls[#calls + 1] = { "start_stop_menu", dlg, hide } end
    function m:GetHolder() return holder end
    function m:HideDialog() calls[#calls + 1] = { "HideDialog" } end
    function m:Show(on) calls[#calls + 1] = { "Show", on } end
    return m
end

local function core(h) return h:module("ui_cheat_main") end

local function logged(h)
    local out = {}
    for _, c in ipairs(h.console) do
        local text = c:match("^load ~cheat~ (.*)$")
        T.ok(text, "every console line of the core is a load ~cheat~ command: " .. c)
        out[#out + 1] = text
    end
    return out
end

test("edition detection for server object versions 5 to 12", function()
    local want = { [5] = "soc", [6] = "soc", [7] = "soc", [8] = "cs", [9] = "cs", [10] = "cs", [11] = "cs", [12] = "cop" }
    for v = 5, 12 do
        local h = new_host { version = v }
        local menu = fake_menu()
        core(h).start_menu(menu)
        local ed = want[v]
        T.eq(h.env["ui_cheat_" .. ed].made, 1, "version " .. v .. " makes the " .. ed .. " window")
        for _, other in ipairs { "soc", "cs", "cop" } do
            if other ~= ed then T.eq(rawget(h.env, "ui_cheat_" .. other), nil, "version " .. v .. " leaves " .. other) end
        end
        local dlg = menu.spawn_dlg
        T.eq(dlg.owner, menu, "the window returns to the main menu")
        if ed == "cop" then
            T.eq(dlg.shown, 1, "CoP shows the window itself")
            T.eq(menu.calls, { { "HideDialog" }, { "Show", false } })
        else
            T.eq(menu.calls, { { "start_stop_menu", dlg, true }, { "start_stop_menu", menu, true }, { "Show", false } })
        end
    end
end)

test("spawn list copied and cheat_list built once per module lifetime, before the window", function()
    for _, ed in ipairs { "soc", "cs", "cop" } do
        local h = new_host { edition = ed }
        -- a stale copy in the configuration folder is replaced
        h:write_config("spawn_list.ltx", "[weapons]\nmedkit\n")
        h:load_game()
        local m = core(h)
        m.start_menu(fake_menu())
        local list = m.cheat_list
        T.ok(h.env["ui_cheat_" .. ed].cheat_menu and true)
        T.eq(h.copies and #h.copies, 1, ed .. ": one copy")
        T.ok(h.copies[1][2]:find("/gamedata/" .. (ed == "soc" and "config/" or "configs/") .. "spawn_list.ltx", 1, true),
            ed .. ": copied into the configuration folder " .. h.copies[1][2])
        T.eq(gh.host_module.read_file(h.config_dir .. "/spawn_list.ltx"),
            gh.host_module.read_file(FIX .. "spawn_list.ltx"), ed .. ": copy equals the scripts-folder file")
        T.eq(list.weapons[1], "wpn_9x39")

        -- edits to the scripts-folder file no longer count; a second main menu gets its own window
        h:install(FIX .. "config/localization.ltx", "spawn_list.ltx")
        local second = fake_menu()
        m.start_menu(second)
        m.start_menu(second)
        T.ok(m.cheat_list == list, ed .. ": the same cheat_list table")
        T.eq(#h.copies, 1, ed .. ": still one copy")
        local log = logged(h)
        local copies, builds = 0, 0
        for _, l in ipairs(log) do
            if l == "ui_cheat_main: copy ini file" then copies = copies + 1 end
            if l == "ui_cheat_main: create spawn array" then builds = builds + 1 end
        end
        T.eq({ copies, builds }, { 1, 1 }, ed .. ": logged once each")
        T.eq(log[1], "ui_cheat_main: copy ini file")
        T.eq(log[2], "ui_cheat_main: create spawn array")
        T.eq(h.env["ui_cheat_" .. ed].made, 2, ed .. ": one window per main-menu object")
        T.eq(second.spawn_dlg.list_ready, true, ed .. ": the list exists while the window is made")
    end
end)

test("cheat_list: checked, sorted by display name, keys once each, missing blocks empty", function()
    local h = new_host {}
    h:load_game()
    local m = core(h)
    m.start_menu(fake_menu())
    -- The game's INI reader keeps each key of a block once, so the twice-listed 9x18 rounds are offered once
    -- (the spawn list cannot say otherwise through it), and keys come in strcmp order before the sort.
    T.eq(m.cheat_list, {
        weapons = { "wpn_9x39", "wpn_0x39", "wpn_ak74", "wpn_pm" },
        ammo = { "ammo_545_fmj", "ammo_9x18_fmj" },
        addons = {}, outfits = {},
        artefacts = { "af_medusa" },
        items = { "medkit", "bandage" },
        quest_items = { "quest_flash" },
        unique = {},
    })
    local log = logged(h)
    T.eq({ log[3], log[4], log[5] }, {
        "ERROR! Incorrect section for spawn [wpn_broken]",
        "ERROR! Section not found: [wpn_missing]",
        "ERROR! Incorrect section for spawn [wpn_mounted]",
    })
    T.eq(#log, 5, "nothing else is logged")
end)

test("before a game is loaded the first opening leaves no trace in the log, and is not redone", function()
    local h = new_host {}
    local m = core(h)
    local menu = fake_menu()
    m.start_menu(menu)
    T.eq(h.console, {}, "nothing logged without a game")
    T.eq(#m.cheat_list.weapons, 4, "the list is built all the same")
    T.eq(menu.spawn_dlg.btn_spawn.enabled, false, "spawn button off without a game")
    h:load_game()
    m.start_menu(fake_menu())
    T.eq(h.console, {}, "the rejected sections are not logged later either")
end)

test("spawn button follows the game each time the window is shown", function()
    local h = new_host {}
    local m = core(h)
    local menu = fake_menu()
    m.start_menu(menu)
    local btn = menu.spawn_dlg.btn_spawn
    T.eq(btn.enabled, false)
    h:load_game()
    m.start_menu(menu)
    T.eq(btn.enabled, true, "same window, game now running")
    h:kill_actor()
    m.start_menu(menu)
    T.eq(btn.enabled, false, "player dead")
    T.eq(h.env.ui_cheat_soc.made, 1, "the window is reused")
end)

test("missing window module: logged with a game, nothing opened, looked for again next time", function()
    for _, case in ipairs { { "soc", 7 }, { "cs", 8 }, { "cop", 12 } } do
        local ed, v = case[1], case[2]
        local h = new_host { edition = ed, version = v, window = false }
        h:load_game()
        local m = core(h)
        local menu = fake_menu()
        m.start_menu(menu)
        m.start_menu(menu)
        local want = "ui_cheat_main: can't find module 'ui_cheat_" .. ed .. "' for version " .. v .. " (" .. ed .. ")"
        local log = logged(h)
        T.eq({ log[#log - 1], log[#log] }, { want, want }, ed)
        T.eq(menu.calls, {}, ed .. ": the main menu stays and nothing is shown")
        T.eq(menu.spawn_dlg, nil)
    end
    -- a script that fails to compile gives no namespace either
    local h = new_host { window = false }
    h.expect_errors = true
    h:write_script("ui_cheat_soc", "function cheat_menu( ")
    h:load_game()
    local menu = fake_menu()
    core(h).start_menu(menu)
    T.eq(logged(h)[#h.console], "ui_cheat_main: can't find module 'ui_cheat_soc' for version 7 (soc)")
    T.eq(menu.calls, {})
end)

test("spawn_item: one item into the inventory and one sound per call, only with a live player", function()
    local h = new_host {}
    local m = core(h)
    m.spawn_item("wpn_ak74")
    T.eq(#h.spawned, 0, "no game")
    h:load_game { actor = false }
    m.spawn_item("wpn_ak74")
    T.eq(#h.spawned, 0, "no player object")
    h:unload_game()
    h:load_game()
    m.spawn_item(nil)
    T.eq(#h.spawned, 0, "no section")
    m.spawn_item("wpn_ak74")
    m.spawn_item("medkit")
    T.eq(h.spawned, {
        { section = "wpn_ak74", pos = { 0, 0, 0 }, lvid = 0, gvid = 0, parent = 0 },
        { section = "medkit", pos = { 0, 0, 0 }, lvid = 0, gvid = 0, parent = 0 },
    })
    T.eq(#h.sounds, 2)
    T.eq(h.sounds[1], { path = "detectors\\contact_1", obj = h.actor, delay = 0, flags = 2 })
    -- a name the game does not know would end the game in the engine: logged, nothing made
    m.spawn_item("no_such_item")
    T.eq(#h.spawned, 2, "unknown section")
    T.eq(h.console[#h.console], "load ~cheat~ ERROR! Section not found: [no_such_item]")
    h:kill_actor()
    m.spawn_item("wpn_ak74")
    T.eq(#h.spawned, 2, "dead player")
    T.eq(#h.sounds, 2)
    T.eq(m.check_game(), false)
end)

test("sort_sections: collation alphabet, case, prefixes and unknown characters", function()
    local h = new_host {}
    local lines = {}
    local names = {
        d9 = "9mm", d0 = "0mm", j_up = "Jar", j_lo = "jam", i = "ivy", k = "kit",
        pre = "abc", long = "abcd", cap = "ABD", ru_e = "ель", ru_yo = "ёж", ru_zh = "жук",
        sp = "a b", un = "a~b", q = "\"q", star = "*q",
    }
    for sec, name in pairs(names) do
        -- the reader drops blanks outside quotes, so only a name with a space needs them
        if name:find(" ") then name = '"' .. name .. '"' end
        lines[#lines + 1] = "[" .. sec .. "]\ninv_name = " .. name .. "\n"
    end
    -- "ё" and the Russian words must be Windows-1251 bytes, as in the game's files
    local text = table.concat(lines):gsub("ель", "\229\235\252"):gsub("ёж", "\184\230"):gsub("жук", "\230\243\234")
    h.strings = { st_sp = "a b", st_tab = "a\tb", st_bang = "a!b" }
    text = text .. "[t_sp]\ninv_name = st_sp\n[t_tab]\ninv_name = st_tab\n[t_bang]\ninv_name = st_bang\n"
    h:write_config("system.ltx", text)
    local s = core(h).sort_sections
    local translate = h.env.game.translate_string
    local function before(a, b) return s(a, b) end
    local cases = {
        { "d9", "d0", true }, { "d0", "d9", false },
        { "i", "j_up", true }, { "j_up", "k", true }, { "i", "j_lo", true }, { "j_lo", "k", true },
        { "pre", "long", true }, { "long", "pre", false }, { "pre", "pre", false },
        { "long", "cap", true }, { "cap", "long", false },
        { "ru_e", "ru_yo", true }, { "ru_yo", "ru_zh", true },
        { "k", "ru_e", true },
        { "q", "star", true },
    }
    for _, c in ipairs(cases) do
        T.eq(before(c[1], c[2]), c[3], c[1] .. " before " .. c[2])
    end
    -- a space ranks 0, below every character of the alphabet ("a b" is read with its quotes)
    T.eq(before("sp", "un"), false, "quote (71) after a")
    T.eq(before("un", "long"), false, "~ after b")
    T.eq(translate("9mm"), "9mm")
    -- through the string table: a space and a tab rank 0, below "!", and equal to each other
    T.eq(before("t_sp", "t_bang"), true)
    T.eq(before("t_bang", "t_sp"), false)
    T.eq({ before("t_sp", "t_tab"), before("t_tab", "t_sp") }, { false, false })
    -- a section without inv_name sorts by its own name
    T.eq(before("d9", "zzz_no_section"), true)
end)

test("sort of one category works out each display name once", function()
    local h = new_host { spawn_list = false }
    local lines, list = {}, { "[weapons]" }
    for i = 1, 60 do
        lines[#lines + 1] = string.format("[s%02d]\nclass = X\nvisual = v\ndescription = d\ninv_name = n%s\n", i,
            string.rep("z", 61 - i))
        list[#list + 1] = string.format("s%02d", i)
    end
    h:write_config("system.ltx", table.concat(lines))
    gh.host_module.write_file(h.scripts_dir .. "/spawn_list.ltx", table.concat(list, "\n"))
    local m = core(h)
    h.translations = 0
    m.start_menu(fake_menu())
    T.eq(h.translations, 60)
    T.eq(m.cheat_list.weapons[1], "s60")
    T.eq(m.cheat_list.weapons[60], "s01")
end)

test("string_lower: Latin and Russian capitals with Ё, every other byte kept", function()
    local h = new_host {}
    local lower = core(h).string_lower
    local up, low = {}, {}
    for c = 65, 90 do up[#up + 1] = string.char(c) low[#low + 1] = string.char(c + 32) end
    for c = 192, 223 do up[#up + 1] = string.char(c) low[#low + 1] = string.char(c + 32) end
    up[#up + 1] = "\168" low[#low + 1] = "\184"
    T.eq(lower(table.concat(up)), table.concat(low))
    local others = {}
    for c = 0, 255 do
        if not (c >= 65 and c <= 90) and not (c >= 192 and c <= 223) and c ~= 168 then others[#others + 1] = string.char(c) end
    end
    T.eq(lower(table.concat(others)), table.concat(others))
end)

test("read_if_exist and give_icon_params", function()
    local h = new_host {}
    local m = core(h)
    local r = m.read_if_exist
    T.eq(r("flt", "wpn_ak74", "inv_weight", 0), 3.5)
    T.eq(r("u32", "wpn_ak74", "cost", 0), 1000)
    T.eq(r("str", "wpn_ak74", "inv_name", "x"), "st_wpn_ak74")
    T.eq(r("bln", "wpn_mounted", "can_take", true), false)
    T.eq(r("bln", "quest_flash", "quest_item", false), true)
    T.eq(r("int", "wpn_ak74", "cost", "def"), "def", "unknown kind")
    T.eq(r("str", "wpn_ak74", "no_key", "def"), "def")
    T.eq(r("str", "no_section", "cost", "def"), "def")
    T.eq(r("str", nil, "cost", "def"), "def")
    T.eq(r("str", "WPN_AK74", "cost", "def"), "def", "section names are looked up as given")
    local other = h.env.ini_file("localization.ltx")
    T.eq(r("str", "string_table", "files", nil, other), "st_items")
    T.eq(m.give_icon_params("wpn_ak74"), { width = 250, height = 100, x = 0, y = 500 })
    T.eq(m.give_icon_params("wpn_pm"), { width = 100, height = 50, x = 400, y = 650 }, "grid position defaults 8, 13")
    T.eq(m.give_icon_params("medkit"), { width = 50, height = 50, x = 400, y = 650 })
end)

test("tolog formats only with a game loaded", function()
    local h = new_host {}
    local m = core(h)
    m.tolog("x %s %d", "a", 3)
    T.eq(h.console, {})
    h:load_game()
    m.tolog("x %s %d", "a", 3)
    m.tolog("line\nbreak")
    T.eq(h.console, { "load ~cheat~ x a 3", "load ~cheat~ line?break" })
end)
