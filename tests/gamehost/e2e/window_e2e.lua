-- End to end, per edition: the payload and spawn list that kormalt-cli built for a small game are installed
-- into an emulated game folder; over a running game the player presses F1 in the main menu, picks the items
-- tab, searches for an item, selects it and spawns it into the inventory, then leaves with Escape.
-- Run by window_e2e.sh, which builds the payloads first and names their folder in KORMALT_E2E_DIR.

local DIR = os.getenv("KORMALT_E2E_DIR")
local FIX = gh.fixtures

local CONFIG_FOLDER = { soc = "config", cs = "configs", cop = "configs" }

-- Every file the build wrote under gamedata, as targets for host.new.
local function built_files(ed, folder)
    local out = DIR .. "/" .. (folder or ed) .. "/gamedata"
    local files = {}
    for _, name in ipairs(gh.host_module.list_dir(out .. "/scripts")) do files[name] = out .. "/scripts/" .. name end
    local ui = out .. "/" .. CONFIG_FOLDER[ed] .. "/ui"
    for _, name in ipairs(gh.host_module.list_dir(ui)) do files["config:ui/" .. name] = ui .. "/" .. name end
    -- the window's string tables (CS, CoP)
    for _, lang in ipairs { "rus", "eng" } do
        local text = out .. "/" .. CONFIG_FOLDER[ed] .. "/text/" .. lang
        for _, name in ipairs(gh.host_module.list_dir(text)) do
            files["config:text/" .. lang .. "/" .. name] = text .. "/" .. name
        end
    end
    return files
end

test("spawn list built by kormalt-cli, F1, items tab, search, spawn into the inventory", function()
    T.ok(DIR, "KORMALT_E2E_DIR names the built payloads")
    for _, ed in ipairs { "soc", "cs", "cop" } do
        local files = built_files(ed)
        T.ok(files["spawn_list.ltx"], ed .. ": the build wrote the spawn list")
        T.ok(files["ui_cheat_" .. ed .. ".script"] and files["config:ui/ui_cheat_" .. ed .. ".xml"],
            ed .. ": the build installed the window")
        T.eq(files["config:text/eng/st_cheat_menu.xml"] ~= nil, ed ~= "soc", ed .. ": the English string table")
        -- the game's own parts: its main-menu layout and message boxes, and its other dialogs as stand-ins
        files["config:ui/ui_mm_main.xml"] = FIX .. "ui_" .. ed .. "/ui_mm_main.xml"
        files["config:ui/message_box.xml"] = FIX .. "config/ui/message_box.xml"
        local h = gh.host { edition = ed, config = FIX .. "window/e2e/config", scripts = { FIX .. "scripts" },
                            files = files }
        local ui, dik = h.ui, h.env.DIK_keys
        local c = ui.cp1251
        h:load_game { alive = true }
        local menu = h:open_main_menu()

        ui.key(dik.DIK_F1)
        local w = ui.top()
        T.ok(w ~= menu and w == menu.spawn_dlg, ed .. ": F1 opened the spawn window")
        T.has(h.console, "load ~cheat~ ERROR! Incorrect section for spawn [wpn_base]", ed .. ": unfit section left out")
        local list = ui.find(w, "list_window")
        local sections = {}
        for i, item in ipairs(ui.items(list)) do sections[i] = ui.text(item.sct) end
        T.eq(sections, { "wpn_ak74", "wpn_pm" }, ed .. ": weapons from the built list")

        local tab = ui.find(w, "tab")
        ui.click(ed == "soc" and tab:GetButtonByIndex(5) or tab:GetButtonById("items"))
        T.eq(ui.text(w.subCapt), c "Выберите предмет:", ed)
        T.eq(list:GetSize(), 15, ed .. ": the items")

        ui.click(w.edit_box)
        if ed == "cop" then ui.key(dik.DIK_DELETE) end
        -- SoC types English keys and turns them into Russian letters: х л е б are on [ k t ,
        ui.type(ed == "soc" and "[kt," or c "хлеб")
        local top = ui.scroll(list)
        if ed == "cop" then top = top / 22 end
        T.eq(top, 5, ed .. ": the search scrolled to Хлеб")
        ui.click_item(list, top)
        T.eq(ui.text(w.section_name), "bread", ed .. ": preview of the found item")
        T.eq(ui.text(w.cost), c "Цена: 30 руб.", ed)
        T.eq(#h.spawned, 0, ed)
        T.ok(ui.click(ui.find(w, "btn_spawn")), ed .. ": spawn button enabled over the game")
        T.eq(#h.spawned, 1, ed .. ": one item")
        T.eq({ h.spawned[1].section, h.spawned[1].parent }, { "bread", 0 }, ed .. ": into the player's inventory")
        T.eq(#h.sounds, 1, ed)

        ui.key(dik.DIK_ESCAPE)
        T.eq(ui.top(), menu, ed .. ": Escape back to the main menu")
    end
end)

test("spawn list from the game's whole configuration: every item in its tab, nothing the menu rejects", function()
    T.ok(DIR, "KORMALT_E2E_DIR names the built payloads")
    for _, ed in ipairs { "soc", "cs", "cop" } do
        local files = built_files(ed, "whole_" .. ed)
        T.ok(files["spawn_list.ltx"], ed .. ": the build wrote the spawn list")
        files["config:ui/ui_mm_main.xml"] = FIX .. "ui_" .. ed .. "/ui_mm_main.xml"
        files["config:ui/message_box.xml"] = FIX .. "config/ui/message_box.xml"
        local h = gh.host { edition = ed, config = FIX .. "window/whole/config", scripts = { FIX .. "scripts" },
                            files = files }
        local ui, dik = h.ui, h.env.DIK_keys
        h:load_game { alive = true }
        local menu = h:open_main_menu()
        ui.key(dik.DIK_F1)
        local w = ui.top()
        T.ok(w ~= menu and w == menu.spawn_dlg, ed .. ": F1 opened the spawn window")
        for _, line in ipairs(h.console) do
            T.ok(not line:find("ERROR!", 1, true), ed .. ": the menu rejected nothing: " .. line)
        end
        local list = ui.find(w, "list_window")
        local sections = {}
        for i, item in ipairs(ui.items(list)) do sections[i] = ui.text(item.sct) end
        table.sort(sections)
        T.eq(sections, { "e2e_knife", "e2e_pistol", "e2e_rifle" }, ed .. ": the weapons of the whole configuration")

        local tab = ui.find(w, "tab")
        ui.click(ed == "soc" and tab:GetButtonByIndex(5) or tab:GetButtonById("items"))
        local items = {}
        for i, item in ipairs(ui.items(list)) do items[i] = ui.text(item.sct) end
        table.sort(items)
        T.eq(items, { "e2e_bread", "e2e_medkit" }, ed .. ": the other items; no multiplayer copy, nothing unfit")
        ui.key(dik.DIK_ESCAPE)
        T.eq(ui.top(), menu, ed .. ": Escape back to the main menu")
    end
end)
