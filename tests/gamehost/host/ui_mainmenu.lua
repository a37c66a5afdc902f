-- The main menu's own control, the "shniaga" (CUIMMShniaga), on top of the window classes of ui.lua.
--
-- The engine builds its buttons from button lists of the layout file (siblings of the shniaga element):
--   no game loaded:  "menu_main", or "menu_main_last_save" when a valid last save exists;
--   a single-player game:  "menu_main_single", or "menu_main_single_dead" when the player is dead;
--   another game type:  "menu_main_mm";  and always "menu_new_game" as the new-game page.
-- Each <btn name=... caption=...> becomes a button named after `name`. A click on btn_new_game or btn_new_back
-- only turns the page; any other button's click reaches the main-menu dialog as BUTTON_CLICKED from the button.
--
-- Helpers added to h.ui:
--   ui.menu_buttons(wnd)        names of the buttons on the shniaga's current page
--   ui.menu_click(wnd, name)    a click on a button of the current page (an error when it is not there)
--   ui.shniaga(wnd)             the shniaga control of a main-menu window

return function(env, edition, host)
    local ui = host.game.ui
    if not (ui and ui.xml_method and env.CUIWindow) then return {} end
    local cpp = host.cpp
    local COP = edition == "cop"
    local H = {}

    -- `root` is the layout's root element, as ui.parse_xml gives it
    local function find_list(root, name)
        for _, ch in ipairs(root.children) do
            if ch.tag == name then return ch end
        end
    end

    local dialog_of = ui.dialog_of

    local statics = {}
    if COP then statics = { epi_main = 0, epi_new_game = 1, epi_new_network_game = 2 } end

    local function make_page(shniaga, doc, list_name, file)
        local node = find_list(doc, list_name)
        if not node then host.fatal("XML node not found: " .. list_name .. " in " .. file) end
        local buttons = {}
        for _, b in ipairs(node.children) do
            if b.tag == "btn" then
                local btn = ui.make("CUI3tButton")
                local c = cpp(btn)
                c.name = b.attrs.name or ""
                c.text = host.translate(b.attrs.caption or "")
                c.shown = false
                ui.attach(shniaga, btn)
                buttons[#buttons + 1] = btn
            end
        end
        return buttons
    end

    local function show_page(shniaga, page)
        local c = cpp(shniaga)
        if not c.pages[page] then host.fatal("CUIMMShniaga: page " .. tostring(page) .. " was never set") end
        for _, btns in pairs(c.pages) do
            for _, b in ipairs(btns) do cpp(b).shown = false end
        end
        for _, b in ipairs(c.pages[page]) do cpp(b).shown = true end
        c.page = page
    end

    local methods = {
        SetVisibleMagnifier = function(self, on) cpp(self).magnifier = not not on end,
    }
    if COP then
        methods.SetPage = function(self, page, file, path)
            local bytes = host.read_config("ui/" .. tostring(file))
            if not bytes then host.fatal("Can't open file ui/" .. tostring(file)) end
            local c = cpp(self)
            for _, b in ipairs(c.pages[page] or {}) do
                local parent = cpp(b).parent
                if parent then env.CUIWindow.DetachChild(parent, b) end
            end
            c.pages[page] = make_page(self, ui.parse_xml(bytes, file), tostring(path), file)
        end
        methods.ShowPage = function(self, page) show_page(self, page) end
    end
    local CUIMMShniaga = host.native_class {
        name = "CUIMMShniaga", base = env.CUIWindow, statics = statics, methods = methods,
        ctor = function(self) local c = cpp(self); c.kind = "shniaga"; c.pages = {}; c.magnifier = true end,
    }

    local MAIN, NEW = 0, 1
    ui.xml_method("InitMMShniaga", function(xml, node, parent)
        local w = CUIMMShniaga()
        ui.init_window(node, w)
        if parent ~= nil then
            cpp(w).auto_delete = true
            ui.attach(parent, w)
        end
        local game = host.game
        local list
        if not host.level_present() then
            list = game.last_save and "menu_main_last_save" or "menu_main"
        elseif env.IsGameTypeSingle() then
            list = (game.actor and not cpp(game.actor).alive) and "menu_main_single_dead" or "menu_main_single"
        else
            list = "menu_main_mm"
        end
        local doc = cpp(xml).doc
        local file = cpp(xml).file
        cpp(w).pages[MAIN] = make_page(w, doc, list, file)
        cpp(w).pages[NEW] = make_page(w, doc, "menu_new_game", file)
        cpp(w).list = list
        show_page(w, MAIN)
        return w
    end)

    function H.shniaga(wnd)
        local function search(w)
            for _, ch in ipairs(cpp(w).children) do
                if cpp(ch).kind == "shniaga" then return ch end
                local f = search(ch)
                if f then return f end
            end
        end
        return assert(search(wnd), "the window has no shniaga")
    end

    function H.menu_buttons(wnd)
        local s = cpp(H.shniaga(wnd))
        local names = {}
        for _, b in ipairs(s.pages[s.page]) do names[#names + 1] = cpp(b).name end
        return names
    end

    function H.menu_click(wnd, name)
        local sh = H.shniaga(wnd)
        local s = cpp(sh)
        if ui.top() ~= dialog_of(sh) then error("the main menu is not the topmost dialog", 2) end
        for _, b in ipairs(s.pages[s.page]) do
            if cpp(b).name == name then
                if name == "btn_new_game" then return show_page(sh, NEW) end
                if name == "btn_new_back" then return show_page(sh, MAIN) end
                cpp(b).target = dialog_of(sh)
                return ui.send(b, env.ui_events.BUTTON_CLICKED)
            end
        end
        error("no button " .. name .. " on the current page (" .. table.concat(H.menu_buttons(wnd), ", ") .. ")", 2)
    end

    return H
end
