-- The spawn windows (ui_cheat_soc/cs/cop.script) built from their real layouts in the emulated host, opened
-- by the real menu core from a stand-in main menu, and used as a player uses them: tabs, list, preview,
-- spawning, closing, search.

local FIX = gh.fixtures .. "window/"
local EDITIONS = { "soc", "cs", "cop" }

-- A main menu as far as the spawn window needs one: a shown dialog whose Show calls are recorded.
local MENU = [[
class "main_menu" (CUIScriptWnd)
function main_menu:__init() super()
	self.shows = {}
end
function main_menu:Show(f)
	table.insert(self.shows, f)
end
]]

-- The edition's carried files but its main menu (the stand-in above takes that place), and a spawn list.
local function payload(ed)
    local files = gh.payload(ed)
    files["ui_main_menu.script"] = nil
    files["spawn_list.ltx"] = FIX .. "spawn_list.ltx"
    return files
end

-- Opens the spawn window with F1's core call; the game is loaded with a live player unless o.game is false.
local function open(ed, o)
    o = o or {}
    local h = gh.host { edition = ed, config = FIX .. "config", files = payload(ed) }
    -- the game's language, as localization.ltx sets it
    if o.lang then
        h:write_config("localization.ltx", "[string_table]\r\nlanguage = " .. o.lang .. "\r\nfiles = st_window\r\n")
        -- the game's own names for a language without a fixture of its own: the English ones
        local lang = o.lang:lower()
        if lang ~= "rus" and lang ~= "eng" then
            h:write_config("text/" .. lang .. "/st_window.xml",
                gh.host_module.read_file(FIX .. "config/text/eng/st_window.xml"))
        end
    end
    h:write_script("test_menu", MENU)
    if o.game ~= false then h:load_game { alive = true } end
    local menu = h:module("test_menu").main_menu()
    h.ui.show_main(menu)
    h:module("ui_cheat_main").start_menu(menu)
    local w = menu.spawn_dlg
    T.ok(w, "the core made the window")
    T.eq(h.ui.top(), w, "the spawn window is on top")
    local s = {
        h = h, ui = h.ui, w = w, menu = menu, ed = ed,
        c = h.ui.cp1251,
        tab = h.ui.find(w, "tab"),
        list = h.ui.find(w, "list_window"),
    }
    return s
end

local function names(s) return s.ui.item_names(s.list) end

local function tab_button(s, pos)
    local tab = s.tab
    if s.ed == "soc" then return tab:GetButtonByIndex(pos - 1) end
    return tab:GetButtonById(s.w.type_by_index and s.w.type_by_index[pos] or
        ({ "weapons", "ammo", "addons", "outfits", "artefacts", "items", "quest_items", "unique" })[pos])
end

local function caption(s) return s.ui.text(s.w.subCapt) end

local function sections_shown(s)
    local out = {}
    for i, item in ipairs(s.ui.items(s.list)) do out[i] = s.ui.text(item.sct) end
    return out
end

local function spawned_sections(s)
    local out = {}
    for i, r in ipairs(s.h.spawned) do out[i] = r.section end
    return out
end

local WEAPONS = { "wpn_val", "wpn_vintorez", "wpn_ak47", "wpn_quest", "wpn_obrez", "wpn_long", "wpn_pm", "wpn_rpk",
                  "wpn_strelok", "wpn_chance", "wpn_box_0", "wpn_box_1", "wpn_box_2", "wpn_box_3", "wpn_box_4",
                  "wpn_box_5", "wpn_box_6", "wpn_box_7", "wpn_box_8", "wpn_box_9" }

test("window built from its layout: controls, captions, first category", function()
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed)
        local ui, c = s.ui, s.c
        T.eq(caption(s), c "Выберите оружие:", ed .. " caption")
        T.eq(sections_shown(s), WEAPONS, ed .. " weapons in the core's order")
        T.eq(s.tab:GetTabsCount(), 8, ed .. " tabs")
        local texts = {}
        for i = 1, 8 do texts[i] = ui.text(tab_button(s, i)) end
        T.eq(texts, { c "Оружие", c "Боеприпасы", c "Навесы", c "Костюмы", c "Артефакты", c "Предметы",
                      c "Квестовые", c "Уникальные" }, ed .. " tab texts")
        local shown = ui.shown_texts(s.w)
        T.has(shown, c "Спавн-меню", ed)
        T.has(shown, c "В рюкзак", ed)
        T.has(shown, c "Выход", ed)
        T.has(shown, c "Описание:", ed)
        local spawn = ui.find(s.w, "btn_spawn")
        T.eq(spawn:IsEnabled(), true, ed .. " spawn button enabled over a running game")
        -- the window covers the virtual screen
        T.eq({ s.w:GetWidth(), s.w:GetHeight() }, { 1024, 768 }, ed .. " window size")
        if ed == "cop" then
            T.eq(s.w.edit_box:GetText(), c "Поиск", "CoP search field starts with its label")
        else
            local search = ui.find(s.w, "search")
            T.eq(ui.text(search), c "Поиск", ed .. " search label")
            T.eq({ ui.argb(ui.state(search).text_color) }, { 255, 0, 255, 0 }, ed .. " search label colour")
            T.eq(ui.text(ui.find(s.w, "btn_lang")), "RUS", ed .. " language button")
            local x, y = ui.abs_pos(search)
            T.eq({ x, y }, ed == "soc" and { 745, 310 } or { 745, 255 }, ed .. " search label place")
        end
    end
end)

-- What the script draws itself rather than taking from the layout: the list rows, the search label and the
-- language button.
test("list rows, search label and language button: places, sizes, fonts and colours", function()
    local name_width = { soc = 230, cs = 380, cop = 300 }
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed)
        local ui = s.ui
        local row = ui.items(s.list)[1]
        local fn, sct = ui.state(row.fn), ui.state(row.sct)
        T.eq({ ui.state(row).w, ui.state(row).h }, { 430, 22 }, ed .. " row size")
        T.eq({ fn.x, fn.y, fn.w, fn.h }, { 0, 0, name_width[ed], 22 }, ed .. " name text")
        T.eq({ ui.argb(fn.text_color) }, { 255, 255, 234, 104 }, ed .. " name colour")
        T.eq(ui.font_name(fn.font), "letterica16", ed .. " name font")
        T.eq((ui.argb(sct.text_color)), 0, ed .. " section text unseen")
        T.eq(ui.font_name(sct.font), "letterica16", ed .. " section text font")
        if ed == "cop" then
            T.eq({ sct.x, sct.y, sct.w, sct.h }, { 302, 0, 130, 22 }, "CoP section field")
            T.eq(fn.ellipsis, true, "CoP name cut with an ellipsis")
        else
            local search = ui.state(ui.find(s.w, "search"))
            T.eq({ search.w, search.h }, { 134, 23 }, ed .. " search label size")
            T.eq(ui.font_name(search.font), "letterica18", ed .. " search label font")
            local btn = ui.find(s.w, "btn_lang")
            local b = ui.state(btn)
            local x, y = ui.abs_pos(btn)
            T.eq({ x, y, b.w, b.h }, ed == "soc" and { 913, 308, 37, 25 } or { 913, 253, 37, 25 }, ed .. " language button")
            T.eq(b.texture, "ui\\ui_hud", ed)
            T.eq(b.tex_rect, { x = 65, y = 704, w = 37, h = 25 }, ed .. " language button texture part")
            T.eq({ b.text_align, b.text_y }, { 2, 1 }, ed .. " language text centred, moved down by 1")
            T.eq({ ui.argb(b.text_color) }, { 255, 240, 165, 25 }, ed .. " language text colour")
        end
    end
end)

test("tabs: which list each shows, the row move, Tab from the last back to the first", function()
    local want = {
        { "weapons", "Выберите оружие:" }, { "ammo", "Выберите боеприпасы:" }, { "addons", "Выберите аддон:" },
        { "outfits", "Выберите броню:" }, { "artefacts", "Выберите артефакт:" }, { "items", "Выберите предмет:" },
        { "quest_items", "Выберите предмет:" }, { "unique", "Выберите предмет:" },
    }
    local lists = { ammo = { "ammo_545", "ammo_9x18" }, addons = { "addon_scope" }, outfits = { "outfit_novice" },
                    artefacts = { "af_medusa" }, items = { "medkit" }, quest_items = {}, unique = { "unique_pistol" } }
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed)
        local lower, upper = 28, 0
        if ed ~= "soc" then lower, upper = 64, 20 end
        local function rows()
            local r = {}
            for i = 1, 8 do
                local st = s.ui.state(tab_button(s, i))
                r[i] = { st.x, st.y }
            end
            return r
        end
        for pos = 2, 8 do
            T.ok(s.ui.click(tab_button(s, pos)), ed .. " tab " .. pos .. " clickable")
            T.eq(caption(s), s.c(want[pos][2]), ed .. " caption of tab " .. pos)
            T.eq(sections_shown(s), lists[want[pos][1]], ed .. " list of " .. want[pos][1])
            T.eq(s.w.menu_index, pos, ed .. " menu_index")
        end
        -- on "Уникальные" (row 5-8) that row is next to the list
        T.eq(rows(), { { 0, upper }, { 116, upper }, { 232, upper }, { 348, upper },
                       { 0, lower }, { 116, lower }, { 232, lower }, { 348, lower } }, ed .. " rows with the last tab")
        s.ui.key(s.ui.dik.DIK_TAB)
        T.eq(s.w.menu_index, 1, ed .. " Tab from the last tab")
        T.eq(caption(s), s.c "Выберите оружие:", ed)
        T.eq(sections_shown(s), WEAPONS, ed .. " weapons again")
        T.eq(rows(), { { 0, lower }, { 116, lower }, { 232, lower }, { 348, lower },
                       { 0, upper }, { 116, upper }, { 232, upper }, { 348, upper } }, ed .. " rows back")
        if ed == "soc" then T.eq(s.tab:GetActiveIndex(), 0) else T.eq(s.tab:GetActiveId(), "weapons") end
        -- choosing "Артефакты" brings its row down
        s.ui.click(tab_button(s, 5))
        T.eq(rows()[5], { 0, lower }, ed .. " Артефакты row down")
        T.eq(rows()[8], { 348, lower }, ed .. " Уникальные in the same row")
        T.eq(rows()[1], { 0, upper }, ed .. " Оружие row up")
        s.ui.key(s.ui.dik.DIK_TAB)
        T.eq(sections_shown(s), { "medkit" }, ed .. " Tab goes to the next tab")
    end
end)

test("empty category: empty list, the preview keeps what it showed, spawning does nothing", function()
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed)
        s.ui.click_item(s.list, 2)
        local before = s.ui.text(s.w.section_name)
        T.eq(before, "wpn_ak47", ed)
        s.ui.click(tab_button(s, 7))
        T.eq(s.list:GetSize(), 0, ed .. " quest items empty")
        T.eq(s.ui.text(s.w.section_name), "wpn_ak47", ed .. " preview kept")
        s.ui.key(s.ui.dik.DIK_RETURN)
        s.ui.click(s.ui.find(s.w, "btn_spawn"))
        T.eq(#s.h.spawned, 0, ed .. " nothing spawned from an empty list")
    end
end)

test("preview: 2 x 1 icon at cell (0, 10), price, weight, description, section name", function()
    local centre = { soc = { 725, 400 }, cs = { 667, 341 }, cop = { 725, 350 } }
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed)
        local ui, c = s.ui, s.c
        T.eq(s.w.pict, nil, ed .. " no picture before the first preview")
        ui.click_item(s.list, 2)
        local pict = ui.find(s.w, "pict")
        T.ok(pict and pict == s.w.pict, ed .. " picture named pict, a child of the window")
        local st = ui.state(pict)
        T.eq(st.parent, s.w, ed .. " picture parent")
        T.eq({ st.x, st.y, st.w, st.h }, { centre[ed][1] - 40, centre[ed][2] - 20, 80, 40 }, ed .. " drawn 80 x 40")
        T.eq(st.texture, "ui\\ui_icon_equipment", ed)
        T.eq(st.tex_rect, { x = 0, y = 500, w = 100, h = 50 }, ed .. " texture part")
        T.eq(st.stretch, true, ed)
        T.eq(ui.text(s.w.cost), c "Цена: 3500 руб.", ed)
        T.eq(ui.text(s.w.weight), c "Вес: 2.50 кг.", ed)
        T.eq(ui.text(s.w.descr), c "Описание: Калаш АК 47.", ed)
        T.eq(ui.text(s.w.section_name), "wpn_ak47", ed)
        -- price without decimals even when the value has some; missing price and weight show 0
        ui.click_item(s.list, 6)
        T.eq(ui.text(s.w.cost), c "Цена: 1200 руб.", ed)
        T.eq(ui.text(s.w.weight), c "Вес: 0.85 кг.", ed)
        T.eq(ui.state(pict).tex_rect, { x = 400, y = 650, w = 50, h = 50 }, ed .. " default icon cell (8, 13)")
        ui.click(tab_button(s, 6))
        ui.click_item(s.list, 0)
        T.eq(ui.text(s.w.cost), c "Цена: 0 руб.", ed)
        T.eq(ui.text(s.w.weight), c "Вес: 0.00 кг.", ed)
        T.eq(ui.find(s.w, "pict"), pict, ed .. " the picture is reused")
        -- a description of 1100 bytes: cut in CS and CoP, whole in SoC
        ui.click(tab_button(s, 1))
        -- the player has scrolled down the previous description
        s.w.scroll_v:ScrollToEnd()
        T.ok(ui.scroll(s.w.scroll_v) > 0, ed .. " the description area scrolled down")
        ui.click_item(s.list, 5)
        local d = ui.text(s.w.descr)
        if ed == "soc" then T.eq(d, string.rep("x", 1100)) else T.eq(d, string.rep("x", 1050) .. "...") end
        -- the description area starts at its beginning again
        T.eq(ui.scroll(s.w.scroll_v), 0, ed)
    end
end)

test("display names: quest mark before the cut, edition cut lengths", function()
    local long = "Очень длинное название оружия, которое не помещается в строку списка и потому обрезается на краю окна"
    local quest = "Ствол Стрелка, найденный на Кордоне у моста"
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed)
        local c = s.c
        local n = names(s)
        T.eq(n[4], c "Квестовый ствол (квестовый)", ed .. " quest_item true")
        local long_b = c(long)
        local keep = ({ soc = 50, cs = 88, cop = 87 })[ed]
        T.eq(n[6], long_b:sub(1, keep) .. "...", ed .. " long name cut")
        local q = c(quest .. " (квестовый)")
        if ed == "soc" then
            T.eq(n[9], q:sub(1, 50) .. "...", "SoC: can_trade false marked, then cut")
        else
            T.eq(n[9], q, ed .. " can_trade false marked")
        end
        T.eq(n[1], c "Вал Специальный", ed .. " a plain name unchanged")
        -- the section name sits in the row unseen
        T.eq(s.ui.shown_texts(s.ui.items(s.list)[1]), { c "Вал Специальный" }, ed .. " only the name is seen")
    end
end)

test("cuts at their limits: a name of exactly the limit kept, one byte more cut; a description from 1050 bytes", function()
    local limit = { soc = 50, cs = 90, cop = 90 }
    local keep = { soc = 50, cs = 88, cop = 87 }
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed)
        local ui = s.ui
        for _, len in ipairs { limit[ed], limit[ed] + 1 } do
            s.h.strings["st_wpn_long"] = string.rep("n", len)
            s.w:AddItemToList("wpn_long")
            local n = names(s)
            local want = len > limit[ed] and string.rep("n", keep[ed]) .. "..." or string.rep("n", len)
            T.eq(n[#n], want, ed .. " name of " .. len .. " bytes")
        end
        local core = s.h:module("ui_cheat_main")
        local real = core.read_if_exist
        for _, len in ipairs { 1049, 1050 } do
            core.read_if_exist = function(what, sect, key, def, ini)
                if key == "description" then return string.rep("d", len) end
                return real(what, sect, key, def, ini)
            end
            ui.click_item(s.list, 0)
            local want = string.rep("d", len)
            if ed ~= "soc" and len >= 1050 then want = want .. "..." end
            T.eq(ui.text(s.w.descr), want, ed .. " description of " .. len .. " bytes")
        end
        core.read_if_exist = real
    end
end)

test("spawning: one item per action, by button, double click and Enter; none without a live player", function()
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed)
        local ui = s.ui
        local btn = ui.find(s.w, "btn_spawn")
        ui.click(btn)
        T.eq(#s.h.spawned, 0, ed .. " nothing selected, nothing spawned")
        ui.click_item(s.list, 2)
        for _ = 1, 3 do ui.click(btn) end
        T.eq(spawned_sections(s), { "wpn_ak47", "wpn_ak47", "wpn_ak47" }, ed .. " three presses, three items")
        T.eq(s.h.spawned[1].parent, 0, ed .. " into the player's inventory")
        ui.dbl_click_item(s.list, 6)
        T.eq(#s.h.spawned, 4, ed .. " a double click spawns one")
        T.eq(s.h.spawned[4].section, "wpn_pm", ed)
        ui.key(ui.dik.DIK_RETURN)
        T.eq(#s.h.spawned, 5, ed .. " Enter spawns one")
        T.eq(#s.h.sounds, 5, ed .. " one sound per item")
        s.h:kill_actor()
        ui.key(ui.dik.DIK_RETURN)
        ui.click(btn)
        T.eq(#s.h.spawned, 5, ed .. " a dead player gets nothing")
    end
    -- before a game is loaded: the button is disabled, Enter does nothing
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed, { game = false })
        local btn = s.ui.find(s.w, "btn_spawn")
        T.eq(btn:IsEnabled(), false, ed .. " disabled without a game")
        s.ui.click_item(s.list, 0)
        T.eq(s.ui.click(btn), false, ed .. " a disabled button takes no click")
        s.ui.key(s.ui.dik.DIK_RETURN)
        s.ui.dbl_click_item(s.list, 0)
        T.eq(#s.h.spawned, 0, ed .. " nothing spawned without a game")
    end
end)

test("closing by button and Escape returns to the main menu; reopening keeps the window", function()
    for _, ed in ipairs(EDITIONS) do
        for _, how in ipairs { "button", "escape" } do
            local s = open(ed)
            local ui = s.ui
            ui.click(tab_button(s, 2))
            if how == "button" then ui.click(ui.find(s.w, "btn_cancel")) else ui.key(ui.dik.DIK_ESCAPE) end
            T.eq(ui.is_shown(s.w), false, ed .. " " .. how .. " closes the window")
            T.eq(ui.top(), s.menu, ed .. " main menu on top again")
            T.eq(s.menu.shows[#s.menu.shows], true, ed .. " owner:Show(true)")
            s.h:module("ui_cheat_main").start_menu(s.menu)
            T.eq(s.menu.spawn_dlg, s.w, ed .. " the same window again")
            T.eq(ui.top(), s.w, ed)
            T.eq(s.w.menu_index, 2, ed .. " with its last tab")
        end
    end
end)

-- Types text into the search field the way a player does: click into it, then one key per character.
local function type_search(s, text)
    s.ui.click(s.w.edit_box)
    s.ui.type(text)
end

local function top_row(s)
    local sc = s.ui.scroll(s.list)
    if s.ed == "cop" then return sc / 22 end
    return sc
end

test("SoC and CS search: language translation, capitals, hyphen, special characters, 18 bytes, Backspace", function()
    for _, ed in ipairs { "soc", "cs" } do
        local s = open(ed)
        local ui, c = s.ui, s.c
        local search = ui.find(s.w, "search")
        if ed == "soc" then
            -- RUS: the English keys give Russian letters
            type_search(s, "qwe")
            T.eq(s.w.text, c "йцу", "SoC RUS: q w e")
            for _ = 1, 3 do ui.key(ui.dik.DIK_BACK) end
            ui.click(ui.find(s.w, "btn_lang"))
            T.eq(ui.text(ui.find(s.w, "btn_lang")), "ENG", "language switched")
            type_search(s, "qwe")
            T.eq(s.w.text, "qwe", "SoC ENG: q w e")
        else
            type_search(s, c "й")
            T.eq(s.w.text, c "й", "CS RUS: unchanged")
            ui.key(ui.dik.DIK_BACK)
            ui.click(ui.find(s.w, "btn_lang"))
            type_search(s, c "й")
            T.eq(s.w.text, "q", "CS ENG: й becomes q")
        end
        T.eq(ui.text(search), s.w.text, ed .. " the label shows the search text")
        T.eq(s.w.edit_box:GetText(), "", ed .. " the edit box is emptied after each key")
        for _ = 1, 3 do ui.key(ui.dik.DIK_BACK) end
        T.eq(s.w.text, "", ed)
        -- special characters are taken as typed (SoC in ENG, CS in RUS: both leave them alone)
        if ed == "cs" then ui.click(ui.find(s.w, "btn_lang")) end
        type_search(s, "(1")
        T.eq(top_row(s), 4, ed .. " (1 found literally")
        -- Backspace drops the last character; on one character it leaves it empty; the list stays
        ui.key(ui.dik.DIK_BACK)
        T.eq(s.w.text, "(", ed)
        ui.key(ui.dik.DIK_BACK)
        T.eq(s.w.text, "", ed .. " Backspace on one character")
        T.eq(ui.text(search), "", ed)
        T.eq(top_row(s), 4, ed .. " the list stays where it was")
        -- "." is first found in the "..." of the cut long name (a pattern would match entry 0)
        for _, case in ipairs { { "[", 1 }, { "%", 9 }, { ".", 5 } } do
            type_search(s, case[1])
            T.eq(top_row(s), case[2], ed .. " search " .. case[1])
            ui.key(ui.dik.DIK_BACK)
        end
        if ed == "soc" then ui.click(ui.find(s.w, "btn_lang")) end
        T.eq(s.w.lang, "RUS", ed)
        -- a round of Tab rebuilds the list at its top
        for _ = 1, 8 do ui.key(ui.dik.DIK_TAB) end
        T.eq(top_row(s), 0, ed)
        -- capitals and small letters alike, hyphen as space: "ак-47" finds "Калаш АК 47"
        if ed == "soc" then type_search(s, "fr-47") else type_search(s, c "ак-47") end
        T.eq(s.w.text, c "ак-47", ed)
        T.eq(top_row(s), 2, ed .. " ак-47 finds АК 47")
        for _ = 1, 5 do ui.key(ui.dik.DIK_BACK) end
        -- ё in a name is searched as е
        if ed == "soc" then type_search(s, "gektvtn") else type_search(s, c "пулемет") end
        T.eq(s.w.text, c "пулемет", ed)
        T.eq(top_row(s), 7, ed .. " пулемет finds Пулемёт")
        -- no entry holds it: the list stays
        type_search(s, ed == "soc" and "z" or c "я")
        T.eq(top_row(s), 7, ed .. " a text no entry holds")
        for _ = 1, 8 do ui.key(ui.dik.DIK_BACK) end
        -- 18 bytes at most: a nineteenth character is ignored
        for _ = 1, 5 do ui.key(ui.dik.DIK_BACK) end
        type_search(s, string.rep("1", 20))
        T.eq(s.w.text, string.rep("1", 18), ed .. " the nineteenth character is ignored")
        T.eq(ui.text(search), string.rep("1", 18), ed)
        -- the selection does not change by searching
        T.eq(s.list:GetSelectedItem(), -1, ed .. " no selection made")
    end
end)

test("CoP search: the field's own text, Delete empties it, no length limit, Backspace as any key", function()
    local s = open("cop")
    local ui, c = s.ui, s.c
    ui.click(s.w.edit_box)
    ui.type(c "ак")
    T.eq(s.w.edit_box:GetText(), c "Поискак", "typing goes after the label text")
    T.eq(top_row(s), 0, "nothing holds it")
    ui.key(ui.dik.DIK_DELETE)
    T.eq(s.w.edit_box:GetText(), "", "Delete empties the field")
    ui.type(c "ак-47")
    T.eq(top_row(s), 2, "ак-47 finds АК 47, scrolled by rows of 22 pixels")
    ui.key(ui.dik.DIK_DELETE)
    ui.type("(1")
    T.eq(top_row(s), 4, "(1 literally")
    ui.key(ui.dik.DIK_DELETE)
    ui.type("%")
    T.eq(top_row(s), 9, "% literally")
    ui.key(ui.dik.DIK_BACK)
    T.eq(s.w.edit_box:GetText(), "", "Backspace is the field's own")
    ui.key(ui.dik.DIK_DELETE)
    ui.type(string.rep("1", 25))
    T.eq(#s.w.edit_box:GetText(), 25, "no length limit of the script's own")
    T.eq(ui.selected(s.list), -1, "the selection does not change")
end)

test("keyboard translation tables: 93 characters, English to Russian in SoC, Russian to English in CS", function()
    -- the runs of the two keyboard strings, English on the left, the Russian layout's characters on the right
    local runs = {
        { "qwertyuiop[]", "йцукенгшщзхъ" }, { "asdfghjkl;'", "фывапролджэ" }, { "zxcvbnm,./", "ячсмитьбю." },
        { "QWERTYUIOP{}", "ЙЦУКЕНГШЩЗХЪ" }, { 'ASDFGHJKL:"', "ФЫВАПРОЛДЖЭ" }, { "ZXCVBNM<>?", "ЯЧСМИТЬБЮ," },
        { "!@#$%^&*()", '!"№;%:?*()' }, { "-_+=\\|", "-_+=\\/" }, { " ", " " }, { "0123456789", "0123456789" },
    }
    for _, ed in ipairs { "soc", "cs" } do
        local s = open(ed)
        local want, n = {}, 0
        for _, r in ipairs(runs) do
            local eng, rus = r[1], s.c(r[2])
            T.eq(#eng, #rus, "run " .. r[1])
            for i = 1, #eng do
                local a, b = eng:sub(i, i), rus:sub(i, i)
                if ed == "soc" then want[a] = b else want[b] = a end
                n = n + 1
            end
        end
        T.eq(n, 93)
        T.eq(s.w.translit, want, ed .. " translation table")
    end
end)

-- The names are searched with ё read as е; the typed text is read the same way, so that a player who types ё
-- (CS's Russian layout has it on the backtick key) still finds the name.
test("a typed ё finds the name as е does (CS, CoP)", function()
    for _, ed in ipairs { "cs", "cop" } do
        local s = open(ed)
        s.ui.click(s.w.edit_box)
        if ed == "cop" then s.ui.key(s.ui.dik.DIK_DELETE) end
        s.ui.type(s.c "ПУЛЕМЁ")
        T.eq(top_row(s), 7, ed .. " ПУЛЕМЁ finds Пулемёт РПК")
    end
end)

test("a window first opened before a game follows the game when shown again", function()
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed, { game = false })
        local btn = s.ui.find(s.w, "btn_spawn")
        T.eq(btn:IsEnabled(), false, ed)
        s.ui.key(s.ui.dik.DIK_ESCAPE)
        s.h:load_game { alive = true }
        s.h:module("ui_cheat_main").start_menu(s.menu)
        T.eq(s.menu.spawn_dlg, s.w, ed .. " the same window")
        T.eq(btn:IsEnabled(), true, ed .. " its spawn button now enabled")
        s.ui.click_item(s.list, 0)
        s.ui.click(btn)
        T.eq(spawned_sections(s), { "wpn_val" }, ed)
    end
end)

-- The window in the game's language: the string tables the build puts into text/rus and text/eng (CS, CoP), the
-- scripts' own texts where the game does not load them (SoC) or has no table of ours for its language.
local ENGLISH = {
    title = "Spawn menu", spawn = "To backpack", exit = "Exit", description = "Description:", search = "Search",
    tabs = { "Weapons", "Ammo", "Add-ons", "Outfits", "Artefacts", "Items", "Quest", "Unique" },
    captions = { "Choose a weapon:", "Choose ammo:", "Choose an add-on:", "Choose an outfit:", "Choose an artefact:",
                 "Choose an item:", "Choose an item:", "Choose an item:" },
}

-- the list row (from 0) of a section
local function row_of(s, section)
    for i, sect in ipairs(sections_shown(s)) do
        if sect == section then return i - 1 end
    end
    error("no row of " .. section)
end

local function tab_texts(s)
    local out = {}
    for i = 1, 8 do out[i] = s.ui.text(tab_button(s, i)) end
    return out
end

test("English game: captions, tabs, buttons, search label, preview and the search layout in English", function()
    -- eng as the English releases set it; any language the payload has no table for reads English too
    for _, lang in ipairs { "eng", "ENG", "pol" } do
        for _, ed in ipairs(EDITIONS) do
            local s = open(ed, { lang = lang })
            local ui, what = s.ui, ed .. " " .. lang
            T.eq(tab_texts(s), ENGLISH.tabs, what .. " tab texts")
            local shown = ui.shown_texts(s.w)
            for _, key in ipairs { "title", "spawn", "exit", "description" } do T.has(shown, ENGLISH[key], what) end
            for i = 1, 8 do
                ui.click(tab_button(s, i))
                T.eq(caption(s), ENGLISH.captions[i], what .. " caption of tab " .. i)
            end
            ui.click(tab_button(s, 1))
            ui.click_item(s.list, row_of(s, "wpn_ak47"))
            T.eq(ui.text(s.w.cost), "Price: 3500 RU", what)
            T.eq(ui.text(s.w.weight), "Weight: 2.50 kg", what)
            if ed == "cop" then
                T.eq(s.w.edit_box:GetText(), ENGLISH.search, what .. " search field")
            else
                T.eq(ui.text(ui.find(s.w, "search")), ENGLISH.search, what .. " search label")
                -- the item names are English: the search starts in English letters
                T.eq(ui.text(ui.find(s.w, "btn_lang")), "ENG", what .. " language button")
            end
        end
    end
end)

test("English game: the quest mark is English and a typed name is found in English letters", function()
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed, { lang = "eng" })
        T.eq(names(s)[row_of(s, "wpn_quest") + 1], "Wpn quest (quest)", ed .. " quest mark")
        s.ui.click(s.w.edit_box)
        if ed == "cop" then s.ui.key(s.ui.dik.DIK_DELETE) end
        s.ui.type("wpn box 4")
        T.eq(top_row(s), row_of(s, "wpn_box_4"), ed .. " wpn box 4 finds Wpn box 4")
    end
end)

-- Cyrillic letters in Windows-1251: А..я, Ё, ё
local function cyrillic(text) return text:find("[\192-\255\168\184]") ~= nil end

-- Every text the player can see in an English game, over all tabs and a selected item of each: none of the
-- window's own texts may be left in Russian. The item names and descriptions come from the fixture's English
-- table, so a Russian letter anywhere is one of the window's; a string id shown means a text with no English.
test("English game: no visible text of the window is left in Russian", function()
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed, { lang = "eng" })
        for i = 1, 8 do
            s.ui.click(tab_button(s, i))
            if #s.ui.items(s.list) > 0 then s.ui.click_item(s.list, 0) end
            for _, text in ipairs(s.ui.shown_texts(s.w)) do
                T.ok(not cyrillic(text), ed .. " tab " .. i .. ": Russian text " .. T.show(text))
                T.ok(not text:find("st_cheat_", 1, true), ed .. " tab " .. i .. ": a string id shown " .. T.show(text))
            end
        end
    end
end)

test("Russian game with the English table present: the window as before; a translator's table is used", function()
    for _, ed in ipairs(EDITIONS) do
        local s = open(ed, { lang = "rus" })
        T.eq(caption(s), s.c "Выберите оружие:", ed)
        T.eq(tab_texts(s)[7], s.c "Квестовые", ed)
    end
    -- CS and CoP read any table of text/<language>/: a Ukrainian one of a translator is shown
    for _, ed in ipairs { "cs", "cop" } do
        local h = gh.host { edition = ed, config = FIX .. "config", files = payload(ed) }
        h:write_config("localization.ltx", "[string_table]\r\nlanguage = ukr\r\nfiles = st_window\r\n")
        h:write_config("text/ukr/st_cheat_menu.xml",
            '<string_table><string id="st_cheat_exit"><text>Vykhid</text></string></string_table>')
        local main = h:module("ui_cheat_main")
        T.eq(main.text("st_cheat_exit"), "Vykhid", ed .. " from the translator's table")
        T.eq(main.text("st_cheat_spawn"), "To backpack", ed .. " not in it: English")
    end
end)

-- The string tables CS and CoP load and the texts the scripts carry for SoC are the same texts, id for id, and
-- every id has both languages.
test("the carried string tables and the scripts' own texts agree in both languages", function()
    local function table_of(lang)
        local xml = gh.host_module.read_file(gh.payload_dir .. "st_cheat_menu_" .. lang .. ".xml")
        local out, n = {}, 0
        for id, body in xml:gmatch('<string id="([^"]*)">%s*<text>(.-)</text>%s*</string>') do
            out[id], n = body, n + 1
        end
        return out, n
    end
    local rus, n_rus = table_of("rus")
    local eng, n_eng = table_of("eng")
    T.ok(n_rus > 0, "the Russian table has strings")
    for id in pairs(rus) do T.ok(eng[id], "English for " .. id) end
    for id in pairs(eng) do T.ok(rus[id], "Russian for " .. id) end
    T.eq(n_rus, n_eng, "as many strings in both")
    for lang, strings in pairs { rus = rus, eng = eng } do
        local h = gh.host { edition = "soc", config = FIX .. "config", files = payload("soc") }
        h:write_config("localization.ltx", "[string_table]\r\nlanguage = " .. lang .. "\r\nfiles = st_window\r\n")
        local main = h:module("ui_cheat_main")
        for id, text in pairs(strings) do
            T.eq(main.text(id), text:gsub("&lt;", "<"):gsub("&amp;", "&"), "SoC " .. lang .. " " .. id)
        end
    end
end)
