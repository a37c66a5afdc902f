-- The emulated host itself: what the carried scripts rely on of the game's INI reader, module loader,
-- luabind classes and file aliases must behave as the engine does, or the other tests prove nothing.

local function bare(ed) return gh.host { edition = ed or "soc" } end

local function ini_of(h, text, name)
    name = name or "t.ltx"
    h:write_config(name, text)
    return h.env.ini_file(name)
end

test("INI: sections lower-cased, looked up as given by section_exist/line_exist, lower-cased by r_*", function()
    local h = bare()
    local ini = ini_of(h, "[Sec_A]\nKey = 1\n")
    T.eq(ini:section_exist("sec_a"), true)
    T.eq(ini:section_exist("Sec_A"), false)
    T.eq(ini:line_exist("sec_a", "Key"), true)
    T.eq(ini:line_exist("sec_a", "key"), false, "keys keep their case")
    T.eq(ini:r_u32("SEC_A", "Key"), 1)
    T.eq(ini:line_count("Sec_A"), 1)
end)

test("INI: keys unique and in strcmp order, r_line with its two defaults", function()
    local h = bare()
    local ini = ini_of(h, "[s]\nzeta\nalpha = 1\nBeta\nalpha = 2\n_x\n")
    local keys = {}
    for i = 0, ini:line_count("s") - 1 do
        local ok, k, v = ini:r_line("s", i, "", "")
        T.eq(ok, true)
        keys[#keys + 1] = k .. "=" .. v
    end
    T.eq(keys, { "Beta=", "_x=", "alpha=2", "zeta=" })
    T.eq({ ini:r_line("s", 4, "", "") }, { false, "", "" }, "past the end")
    T.eq({ ini:r_line("s", -1, "", "") }, { false, "", "" })
    T.raises(function() ini:r_line("s", 0) end, "no matching overload")
    T.eq(ini:r_string("s", "zeta"), nil, "a key without a value reads as nil")
end)

test("INI: values lose blanks outside quotes; comments; numbers and Booleans", function()
    local cases = {
        -- edition, line, expected r_string of key v
        { "soc", 'v = a b  c', "abc" },
        { "soc", 'v = "a b" c', '"a b"c' },
        { "soc", 'v = a ; c', "a" },
        { "soc", 'v = a // c', "a" },
        { "soc", 'v = a/b // c', "a/b//c", "only the first / is looked at" },
        { "soc", 'v = "x;y"', '"x' },
        { "cs", 'v = "x;y"', '"x;y"', "CS keeps a marker inside the first quotes" },
        { "cop", 'v = "x;y" ; z', '"x;y";z', "and then cuts nothing on that line" },
        { "cop", 'v = a ; "b;"', "a" },
    }
    for _, c in ipairs(cases) do
        local h = bare(c[1])
        local ini = ini_of(h, "[s]\n" .. c[2] .. "\n")
        T.eq(ini:r_string("s", "v"), c[3], c[1] .. " " .. c[2] .. (c[4] and (" (" .. c[4] .. ")") or ""))
    end
    local h = bare("cs")
    local ini = ini_of(h, '[s]\nv = "line one\nline two"\nw = 1\n')
    T.eq(ini:r_string("s", "v"), '"line one\r\nline two"', "CS joins an open quote with the next lines")
    T.eq(ini:r_string("s", "w"), "1")
    h = bare("soc")
    ini = ini_of(h, "[s]\nb1 = true\nb2 = Yes\nb3 = on\nb4 = 1\nb5 = truex\nb6 = 0\nb7 = no\n"
        .. "u1 = 12abc\nu2 = -1\nu3 = x\nf1 = 2.5kg\nf2 = .5\nf3 = 1e2\n")
    local bools = {}
    for i = 1, 7 do bools[i] = ini:r_bool("s", "b" .. i) end
    T.eq(bools, { true, true, true, true, false, false, false })
    T.eq({ ini:r_u32("s", "u1"), ini:r_u32("s", "u2"), ini:r_u32("s", "u3") }, { 12, 4294967295, 0 })
    T.eq({ ini:r_float("s", "f1"), ini:r_float("s", "f2"), ini:r_float("s", "f3") }, { 2.5, 0.5, 100 })
end)

test("INI: base sections, includes, and the engine's fatal cases", function()
    local h = bare()
    h:write_config("sub/inc.ltx", '#include "deeper.ltx"\n[base]\na = 1\nb = 1\n')
    h:write_config("sub/deeper.ltx", "[deep]\nd = 4\n")
    local ini = ini_of(h, '[early]\n#include "sub\\inc.ltx"\nafter = 1\n[kid]:base, deep\nb = 2\n[loose] : base\nx = 1\n')
    T.eq(ini:r_string("kid", "a"), "1", "copied from the base")
    T.eq(ini:r_string("kid", "b"), "2", "own key overrides")
    T.eq(ini:r_string("kid", "d"), "4", "second base, included relative to the including file")
    T.eq(ini:line_exist("early", "after"), true, "lines after an include stay in the outer section")
    T.eq(ini:line_exist("loose", "a"), false, "a blank before the colon means no base")
    T.eq(h.env.ini_file("nothing_here.ltx"):section_exist("s"), false, "a missing file is an empty reader")

    local fatal = {
        { "[a]\n[a]\n", "Duplicate section" },
        { "[a]:nope\n", "Can't open section" },
        { '#include "gone.ltx"\n', "Can't find include file" },
        { "[a\n", "Bad ini section" },
    }
    for _, c in ipairs(fatal) do
        local hh = bare()
        T.raises(function() ini_of(hh, c[1]) end, c[2])
    end
    T.raises(function() ini:r_string("kid", "zzz") end, "Can't find variable")
    T.raises(function() ini:line_count("no_such") end, "Can't open section")
end)

test("modules: loaded on first use, namespace over the globals, missing gives nil", function()
    local h = bare()
    h:write_script("Mod_A", 'value = 1\nfunction name() return script_name() end\nfunction g() return tostring end\n'
        .. 'class "top"\nfunction top:__init() end\nfunction make() class "inner" end\n')
    local env = h.env
    T.eq(rawget(env, "Mod_A"), nil, "nothing before the first use")
    local m = env.Mod_A
    T.eq(m.value, 1)
    T.eq(m.name(), "Mod_A")
    T.eq(m.g(), tostring, "unknown reads fall back to the globals")
    T.ok(rawget(m, "top"), "a top-level class lands in the namespace")
    m.make()
    T.ok(rawget(env, "inner"), "a class made inside a function goes global")
    T.eq(env.no_such_module, nil)
    T.eq(rawget(env, "value"), nil, "module fields do not leak")
end)

test("modules: a syntax error leaves no namespace and is retried; a runtime error keeps what ran", function()
    local h = bare()
    h.expect_errors = true
    h:write_script("broken", "x = = 1")
    T.eq(h.env.broken, nil)
    T.eq(h.env.broken, nil)
    T.eq(#h.errors, 2, "tried on every use")
    h:write_script("half", "first = 1\nerror('stop')\nsecond = 2")
    T.eq(h.env.half.first, 1)
    T.eq(rawget(h.env.half, "second"), nil)
    h.env.plain = 5
    T.raises(function() h:module("plain") end, "non-table")
    local soc, cs = bare("soc"), bare("cs")
    T.eq({ rawget(soc.env, "io"), rawget(soc.env, "os") }, { nil, nil }, "SoC opens no io or os")
    T.ok(rawget(cs.env, "io") and rawget(cs.env, "os"), "CS and CoP do")
end)

test("luabind classes: super, __init, static access, copied members", function()
    local h = bare()
    h:write_script("cls", [[
class "base"
function base:__init(v) self.v = v end
function base:get() return "base " .. self.v end
class "kid" (base)
function kid:__init(v) super(v * 2) end
function kid:get() return "kid " .. base.get(self) end
function base:later() end
class "lazy" (base)
function lazy:__init() end
class "early" (base)
function early:__init() self.x = 1 super(1) end
class "noinit"
class "wnd" (CUIScriptWnd)
function wnd:__init() super() end
]])
    local c = h.env.cls
    T.eq(c.kid(3):get(), "kid base 6")
    T.eq(c.kid(3).later, nil, "a method added to the base afterwards is not inherited")
    T.raises(function() c.lazy() end, "derived class must call super on base")
    T.raises(function() c.early() end, "derived class must call super on base")
    T.raises(function() c.noinit() end, "noinit:__init is not defined")
    T.raises(function() return c.base.nothing end, "no static 'nothing' in class 'base'")
    T.raises(function() return h.env.ui_events.WINDOW_KEY_PRESSE end, "no static")
    local w = c.wnd()
    T.eq(w.__ok, true)
    T.raises(function() w.Show(true) end, "no matching overload")
    T.eq(w.missing_field, nil, "an unknown field of an instance is nil")
end)

test("file aliases, copying, strings, simulation", function()
    for _, ed in ipairs { "soc", "cs", "cop" } do
        local h = bare(ed)
        local fs = h.env.getFS()
        local p = fs:update_path("$game_config$", "Dir\\Spawn_List.LTX")
        T.eq(p, h.config_dir .. "/dir/spawn_list.ltx", ed)
        T.ok(h.config_dir:find(ed == "soc" and "/gamedata/config$" or "/gamedata/configs$"), ed)
        T.raises(function() fs:update_path("$nope$", "x") end, "Unknown path alias")
        fs:file_copy(fs:update_path("$game_scripts$", "absent.ltx"), p)
        T.eq(gh.host_module.read_file(p), nil, ed .. ": copying a missing file does nothing")
        gh.host_module.write_file(h.scripts_dir .. "/spawn_list.ltx", "new")
        gh.host_module.write_file(h.config_dir .. "/spawn_list.ltx", "old")
        fs:file_copy(fs:update_path("$game_scripts$", "spawn_list.ltx"), fs:update_path("$game_config$", "spawn_list.ltx"))
        T.eq(gh.host_module.read_file(h.config_dir .. "/spawn_list.ltx"), "new", ed .. ": target replaced")
    end
    local h = gh.host { edition = "soc", config = gh.fixtures .. "config" }
    T.eq(h.env.game.translate_string("st_medkit"), "\192\239\242\229\247\234\224")
    T.eq(h.env.game.translate_string("no id"), "no id")
    T.raises(function() h.env.game.translate_string(nil) end, "no matching overload")
    -- SoC reads only the string tables that localization.ltx lists; CS and CoP read the whole folder
    for _, ed in ipairs { "soc", "cop" } do
        local hh = gh.host { edition = ed, config = gh.fixtures .. "config" }
        hh:write_config("text/rus/st_extra.xml", '<string_table><string id="st_extra"><text>x</text></string></string_table>')
        T.eq(hh.env.game.translate_string("st_extra"), ed == "soc" and "st_extra" or "x", ed)
        T.eq(hh.env.game.translate_string("st_bandage"), "\193\232\237\242", ed)
    end
    T.eq(h.env.alife(), nil)
    h:load_game()
    T.raises(function() h.env.alife():create("no_such_section", h.env.vector(), 0, 0, 0) end, "Can't find section")
    T.raises(function() h.env.alife():create("medkit", { 0, 0, 0 }, 0, 0, 0) end, "no matching overload")
    T.eq(h.env.script_server_object_version(), 7)
    T.eq(gh.host { edition = "cop" }.env.script_server_object_version(), 12)
end)
