-- First opening of the spawn menu over a spawn list of generated item sections, in the emulated game host.
-- Prints the Lua time of the opening (copy, checks, sorting, window) and how many display names were worked out.
--   lua5.1 bench/gamehost/bench_menu.lua [count] [edition]     (also runs under luajit)
local HERE = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local ROOT = HERE .. "../../"
local host = dofile(ROOT .. "tests/gamehost/host/init.lua")

local count = tonumber(arg[1]) or 2000
local edition = arg[2] or "soc"
local categories = { "weapons", "ammo", "addons", "outfits", "artefacts", "items", "quest_items", "unique" }

-- Display names from a string table, in random order, with Russian and Latin letters, digits and punctuation.
math.randomseed(20261216)
local letters = { "\192", "\225", "\194", "\227", "\196", "\229", "a", "b", "k", "z", "9", "0", "-", " ", "(", "." }
local function random_name()
    local t = {}
    for i = 1, math.random(6, 24) do t[i] = letters[math.random(#letters)] end
    return table.concat(t)
end

local sections, strings, list = {}, {}, {}
for _, c in ipairs(categories) do list[c] = {} end
for i = 1, count do
    local sec = string.format("gen_item_%05d", i)
    sections[#sections + 1] = string.format("[%s]\r\nclass = II_ITEM\r\nvisual = dynamics\\gen.ogf\r\n"
        .. "description = st_gen_descr\r\ninv_name = st_%s\r\ncost = %d\r\ninv_weight = 0.5\r\n", sec, sec, i)
    strings[#strings + 1] = string.format('<string id="st_%s"><text>%s</text></string>', sec, random_name())
    table.insert(list[categories[(i - 1) % #categories + 1]], sec)
end

local config = os.tmpname()
os.remove(config)
os.execute("mkdir -p '" .. config .. "/text/rus'")
host.write_file(config .. "/system.ltx", table.concat(sections, "\r\n"))
host.write_file(config .. "/localization.ltx", "[string_table]\r\nlanguage = rus\r\nfiles = st_gen\r\n")
host.write_file(config .. "/text/rus/st_gen.xml", "<string_table>\r\n" .. table.concat(strings, "\r\n") .. "\r\n</string_table>\r\n")
local spawn = {}
for _, c in ipairs(categories) do
    spawn[#spawn + 1] = "[" .. c .. "]"
    for _, s in ipairs(list[c]) do spawn[#spawn + 1] = s end
end
local spawn_file = config .. "/spawn_list.source"
host.write_file(spawn_file, table.concat(spawn, "\r\n") .. "\r\n")

local function run(with_window)
    local files = { ["ui_cheat_main.script"] = ROOT .. "src/payload/files/ui_cheat_main.script",
                    ["spawn_list.ltx"] = spawn_file }
    local window = ROOT .. "src/payload/files/ui_cheat_" .. edition .. ".script"
    if with_window then
        files["ui_cheat_" .. edition .. ".script"] = window
        files["config:ui/ui_cheat_" .. edition .. ".xml"] = ROOT .. "src/payload/files/ui_cheat_" .. edition .. ".xml"
    end
    local h = host.new { edition = edition, config = config, files = files }
    if not with_window then h:write_script("ui_cheat_" .. edition, "function cheat_menu() return { ShowDialog = function() end, "
        .. "btn_spawn = { Enable = function() end } } end") end
    h:load_game()
    -- warm the configuration and string table so that the figure is the menu's own work
    h.env.system_ini()
    h.env.game.translate_string("x")
    local holder = { start_stop_menu = function() end }
    local menu = { GetHolder = function() return holder end, HideDialog = function() end, Show = function() end }
    if with_window and h.ui.show_main then
        menu = nil
    end
    local core = h:module("ui_cheat_main")
    h.translations = 0
    local t0 = os.clock()
    if menu then
        core.start_menu(menu)
    else
        local w = h.ui.make("CUIScriptWnd")
        h.ui.show_main(w)
        core.start_menu(w)
    end
    local t1 = os.clock()
    local names = h.translations
    local n = 0
    for _, c in ipairs(categories) do n = n + #core.cheat_list[c] end
    -- for comparison: the same sort with a display name worked out in every comparison
    h.translations = 0
    local t2 = os.clock()
    for _, c in ipairs(categories) do
        local copy = {}
        for i, sec in ipairs(list[c]) do copy[i] = sec end
        table.sort(copy, core.sort_sections)
    end
    local per_compare = { secs = os.clock() - t2, names = h.translations }
    h:close()
    return t1 - t0, names, n, per_compare
end

local secs, names, n, pc = run(false)
print(string.format("%s, %d sections, menu core alone: first opening %.3f s of Lua time, %d display names worked out, %d listed",
    edition, count, secs, names, n))
print(string.format("%s, %d sections, sorting with a display name per comparison instead: %.3f s, %d display names",
    edition, count, pc.secs, pc.names))
if host.read_file(ROOT .. "src/payload/files/ui_cheat_" .. edition .. ".script") then
    secs, names = run(true)
    print(string.format("%s, %d sections, with the carried window (fills its first tab): %.3f s, %d display names",
        edition, count, secs, names))
end
os.execute("rm -rf '" .. config .. "'")
