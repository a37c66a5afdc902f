-- The carried main-menu scripts of the three editions, run with the window classes of the emulated host:
-- the F1 hook, Q and Escape, and the menu's own buttons and message boxes. The game's other dialogs
-- (options, load, save, multiplayer...) are stand-ins from fixtures/scripts that record what they are asked.

local FIX = gh.fixtures
local EDITIONS = { "soc", "cs", "cop" }

-- A spawn window for when the edition's window script is not carried yet.
local STUB_WINDOW = [[
class "cheat_menu" (CUIScriptWnd)
function cheat_menu:__init() super() self:SetWindowName("stub_cheat_menu") end
]]

local function menu_host(ed, o)
    o = o or {}
    local files = gh.payload(ed)
    files["config:ui/ui_mm_main.xml"] = FIX .. "ui_" .. ed .. "/ui_mm_main.xml"
    files["spawn_list.ltx"] = FIX .. "spawn_list.ltx"
    local h = gh.host { edition = ed, config = FIX .. "config", scripts = { FIX .. "scripts" }, files = files,
                        last_save = o.last_save, gs_profile = o.gs_profile }
    if not files["ui_cheat_" .. ed .. ".script"] then h:write_script("ui_cheat_" .. ed, STUB_WINDOW) end
    if o.game then h:load_game { alive = o.game ~= "dead" } end
    local wnd = h:open_main_menu()
    return h, wnd
end

local function press(h, wnd, key)
    return wnd:OnKeyboard(h.env.DIK_keys[key], h.env.ui_events.WINDOW_KEY_PRESSED)
end

local function stub_log(h) return h.env.stub.log end

test("F1 opens the spawn window in place of the main menu, in every edition", function()
    for _, ed in ipairs(EDITIONS) do
        for _, game in ipairs { false, true } do
            local h, wnd = menu_host(ed, { game = game })
            local what = ed .. (game and " over a game" or " before a game")
            T.eq(h.ui.top(), wnd, what .. ": the main menu is on top at first")
            T.eq(press(h, wnd, "DIK_F1"), true, what .. ": the key is taken")
            local dlg = wnd.spawn_dlg
            T.ok(dlg, what .. ": window made")
            T.eq(dlg.owner, wnd)
            T.eq(h.ui.top(), dlg, what .. ": spawn window on top")
            T.eq(h.ui.is_shown(wnd), false, what .. ": main menu taken down")
            T.eq(h.ui.state(h.ui.shniaga(wnd)).magnifier, false, what .. ": highlight hidden")
            T.ok(h.env.ui_cheat_main.cheat_list.weapons, what .. ": list built")
            if game then
                T.eq(h.console[1], "load ~cheat~ ui_cheat_main: copy ini file")
            else
                T.eq(h.console, {}, what .. ": nothing logged")
            end
        end
    end
end)

test("F1 with no window module for the edition keeps the main menu", function()
    for _, ed in ipairs(EDITIONS) do
        local h = gh.host { edition = ed, config = FIX .. "config", scripts = { FIX .. "scripts" },
                            files = { ["ui_main_menu.script"] = gh.payload_dir .. "ui_main_menu_" .. ed .. ".script",
                                      ["ui_cheat_main.script"] = gh.payload_dir .. "ui_cheat_main.script",
                                      ["config:ui/ui_mm_main.xml"] = FIX .. "ui_" .. ed .. "/ui_mm_main.xml" } }
        h:load_game()
        local wnd = h:open_main_menu()
        press(h, wnd, "DIK_F1")
        T.eq(h.ui.top(), wnd, ed)
        T.eq(h.ui.is_shown(wnd), true, ed)
        T.ok(h.console[#h.console]:find("can't find module 'ui_cheat_" .. ed .. "'", 1, true), ed)
    end
end)

test("F1 without the menu core does nothing", function()
    for _, ed in ipairs(EDITIONS) do
        local h = gh.host { edition = ed, config = FIX .. "config", scripts = { FIX .. "scripts" },
                            files = { ["ui_main_menu.script"] = gh.payload_dir .. "ui_main_menu_" .. ed .. ".script",
                                      ["config:ui/ui_mm_main.xml"] = FIX .. "ui_" .. ed .. "/ui_mm_main.xml" } }
        local wnd = h:open_main_menu()
        T.eq(press(h, wnd, "DIK_F1"), true, ed)
        T.eq(h.ui.top(), wnd, ed)
    end
end)

test("Q quits at once; the handler answers true for every key and action", function()
    for _, ed in ipairs(EDITIONS) do
        for _, game in ipairs { false, true } do
            local h, wnd = menu_host(ed, { game = game })
            T.eq(wnd:OnKeyboard(h.env.DIK_keys.DIK_Q, h.env.ui_events.WINDOW_KEY_RELEASED), true)
            T.eq(h.console, {}, ed .. ": a released key does nothing")
            T.eq(press(h, wnd, "DIK_A"), true)
            T.eq(press(h, wnd, "DIK_Q"), true)
            T.eq(h.console, { "quit" }, ed)
            T.eq(h.ui.top(), wnd, ed .. ": no confirmation box")
        end
    end
end)

test("Escape returns to a running game with a live player only", function()
    for _, ed in ipairs(EDITIONS) do
        local h, wnd = menu_host(ed, {})
        press(h, wnd, "DIK_ESCAPE")
        T.eq(h.console, {}, ed .. ": no game")
        h, wnd = menu_host(ed, { game = "dead" })
        press(h, wnd, "DIK_ESCAPE")
        T.eq(h.console, {}, ed .. ": dead player")
        h, wnd = menu_host(ed, { game = true })
        press(h, wnd, "DIK_ESCAPE")
        T.eq(h.console, { "main_menu off" }, ed)
        T.eq(stub_log(h)[#stub_log(h)] == "xr_s.on_main_menu_off", ed ~= "soc", ed .. ": script callbacks told")
    end
end)

test("menu lists follow the game state", function()
    local h, wnd = menu_host("soc", {})
    T.eq(h.ui.menu_buttons(wnd)[1], "btn_new_game")
    h, wnd = menu_host("soc", { last_save = true })
    T.has(h.ui.menu_buttons(wnd), "btn_lastsave")
    h, wnd = menu_host("cs", { game = true })
    T.eq(h.ui.menu_buttons(wnd)[1], "btn_ret")
    h, wnd = menu_host("cop", { game = "dead" })
    T.eq(h.ui.menu_buttons(wnd)[1], "btn_lastsave")
end)

test("new game at each difficulty", function()
    for _, ed in ipairs(EDITIONS) do
        for _, d in ipairs { "novice", "stalker", "veteran", "master" } do
            for _, game in ipairs { false, true } do
                local h, wnd = menu_host(ed, { game = game })
                if game then
                    -- from a running game the new-game page is reached from the main-menu list of a fresh menu
                    h:unload_game()
                    wnd = h:open_main_menu()
                    h:load_game()
                end
                h.ui.menu_click(wnd, "btn_new_game")
                T.eq(h.ui.menu_buttons(wnd)[1], "btn_novice")
                T.eq(h.console, {}, "turning the page sends nothing")
                h.ui.menu_click(wnd, "btn_" .. d)
                local want = { "g_game_difficulty gd_" .. d }
                if game then want[#want + 1] = "disconnect" end
                want[#want + 1] = "start server(all/single/alife/new) client(localhost)"
                want[#want + 1] = "main_menu off"
                T.eq(h.console, want, ed .. " " .. d)
                T.eq(h.paused, ed == "soc" and {} or { false }, ed .. ": the game is unpaused")
            end
        end
        local h, wnd = menu_host(ed, {})
        h.ui.menu_click(wnd, "btn_new_game")
        h.ui.menu_click(wnd, "btn_new_back")
        T.eq(h.ui.menu_buttons(wnd)[1], "btn_new_game", ed .. ": back to the main list")
    end
end)

test("options, load, save and multiplayer open the game's dialogs in place of the menu", function()
    local cases = {
        { "soc", "btn_options", { "ui_mm_opt_main.new", "ui_mm_opt_main.UpdateControls" } },
        { "cs", "btn_options", { "ui_mm_opt_main.new", "ui_mm_opt_main.UpdateControls" } },
        { "cop", "btn_options", { "ui_mm_opt_main.new", "ui_mm_opt_main.SetCurrentValues" } },
        { "soc", "btn_load", { "ui_load_dialog.new" } },
        { "cs", "btn_load", { "ui_load_dialog.new", "ui_load_dialog.FillList" } },
        { "cop", "btn_load", { "ui_load_dialog.new", "ui_load_dialog.FillList" } },
        { "soc", "btn_save", { "ui_save_dialog.new" }, true },
        { "cs", "btn_save", { "ui_save_dialog.new", "ui_save_dialog.FillList" }, true },
        { "cop", "btn_save", { "ui_save_dialog.new", "ui_save_dialog.FillList" }, true },
        { "soc", "btn_multiplayer", { "ui_mp_main.new", "ui_mp_main.UpdateControls", "ui_mp_main.OnRadio_NetChanged" } },
        { "cs", "btn_multiplayer", { "ui_mp_main.new", "ui_mp_main.UpdateControls", "ui_mp_main.on_show_script",
                                     "ui_mp_main.OnRadio_NetChanged" } },
    }
    for _, c in ipairs(cases) do
        local ed, btn, want, game = c[1], c[2], c[3], c[4]
        local h, wnd = menu_host(ed, { game = game })
        local before = #stub_log(h)
        h.ui.menu_click(wnd, btn)
        local got = {}
        for i = before + 1, #stub_log(h) do got[#got + 1] = stub_log(h)[i] end
        T.eq(got, want, ed .. " " .. btn)
        T.ok(h.ui.top() ~= wnd and h.ui.top().owner == wnd, ed .. " " .. btn .. ": the dialog is on top")
        T.eq(h.ui.is_shown(wnd), false, ed .. " " .. btn .. ": menu taken down")
        if btn == "btn_multiplayer" then T.eq(h.console, { "check_for_updates 0" }) end
    end
end)

test("CoP network page, online profile and logout", function()
    local h, wnd = menu_host("cop", {})
    h.ui.menu_click(wnd, "btn_net_game")
    T.eq(h.ui.menu_buttons(wnd), { "btn_internet", "btn_localnet", "btn_new_back" })
    h.ui.menu_click(wnd, "btn_localnet")
    T.eq(stub_log(h)[#stub_log(h)], "ui_mm_mp_localnet.new")
    T.eq(h.ui.top().owner, wnd)

    h, wnd = menu_host("cop", { gs_profile = { online = true } })
    T.eq(h.ui.menu_buttons(wnd), { "btn_new_game", "btn_logout", "btn_quit" }, "logged in: the logout page")
    h.ui.menu_click(wnd, "btn_logout")
    T.eq(h.logged_out, true)
    T.eq(h.ui.menu_buttons(wnd)[1], "btn_new_game")
    T.has(h.ui.menu_buttons(wnd), "btn_net_game")

    h, wnd = menu_host("cop", { gs_profile = { online = true }, game = true })
    T.eq(h.ui.menu_buttons(wnd)[1], "btn_ret", "with a level loaded the usual list stays")

    -- the engine reloads the menu after a video mode change: the options come back
    h, wnd = menu_host("cop", {})
    h.ui.send(wnd, h.env.ui_events.MAIN_MENU_RELOADED)
    T.eq(stub_log(h), { "xr_s.on_main_menu_on", "ui_mm_opt_main.new", "ui_mm_opt_main.SetCurrentValues",
                        "ui_mm_opt_main.OnMenuReloaded" })
end)

test("quit, quit to the main menu and their message boxes", function()
    for _, ed in ipairs(EDITIONS) do
        local h, wnd = menu_host(ed, {})
        h.ui.menu_click(wnd, "btn_quit")
        local box = h.ui.top()
        T.eq(h.ui.state(box).template, "message_box_quit_windows", ed)
        h.ui.msgbox_press(box, "no")
        T.eq(h.console, {}, ed .. ": no")
        h.ui.menu_click(wnd, "btn_quit")
        h.ui.msgbox_press(h.ui.top(), "quit_win")
        T.eq(h.console, { "quit" }, ed)

        h, wnd = menu_host(ed, { game = true })
        h.ui.menu_click(wnd, "btn_quit_to_mm")
        box = h.ui.top()
        T.eq(h.ui.state(box).template, "message_box_quit_game", ed)
        T.eq(h.ui.text(box), "ui_mm_quit_game_message", ed .. ": single-player text")
        h.ui.msgbox_press(box, "quit_game")
        T.eq(h.console, { "disconnect" }, ed)
    end
end)

test("return to the game, last save, credits", function()
    for _, ed in ipairs(EDITIONS) do
        local h, wnd = menu_host(ed, { game = true })
        h.ui.menu_click(wnd, "btn_ret")
        T.eq(h.console, { "main_menu off" }, ed)

        h, wnd = menu_host(ed, { last_save = true })
        h.ui.menu_click(wnd, "btn_lastsave")
        T.eq(h.console, { "main_menu off", "load_last_save" }, ed .. ": no game, loaded at once")

        h, wnd = menu_host(ed, { game = true })
        h.ui.menu_click(wnd, "btn_lastsave")
        T.eq(h.ui.state(h.ui.top()).template, "message_box_confirm_load_save", ed)
        h.ui.msgbox_press(h.ui.top(), "no")
        T.eq(h.console, {}, ed .. ": declined")
        h.ui.menu_click(wnd, "btn_lastsave")
        h.ui.msgbox_press(h.ui.top(), "yes")
        T.eq(h.console, { "main_menu off", "load_last_save" }, ed .. ": confirmed")

        h, wnd = menu_host(ed, { game = "dead" })
        h.ui.menu_click(wnd, "btn_lastsave")
        if ed == "soc" then
            T.eq(h.ui.state(h.ui.top()).template, "message_box_confirm_load_save", "SoC asks even when dead")
        else
            T.eq(h.console, { "main_menu off", "load_last_save" }, ed .. ": dead player, loaded at once")
        end

        h, wnd = menu_host(ed, {})
        h.ui.menu_click(wnd, "btn_credits")
        T.eq(h.tutorials, { "credits_seq" }, ed)
    end
end)

test("btn_spawn: the spawn window in SoC, the game's spawn dialog in CS and CoP", function()
    local h, wnd = menu_host("soc", { game = true })
    h.ui.menu_click(wnd, "btn_spawn")
    T.eq(h.ui.top(), wnd.spawn_dlg)
    T.eq(wnd.spawn_dlg.owner, wnd)
    for _, ed in ipairs { "cs", "cop" } do
        h, wnd = menu_host(ed, { game = true })
        h.ui.menu_click(wnd, "btn_spawn")
        T.eq(stub_log(h)[#stub_log(h)], "ui_spawn_dialog.new", ed)
        T.eq(h.ui.top().owner, wnd, ed)
        -- a game without that developer dialog: the button does nothing
        h, wnd = menu_host(ed, { game = true })
        gh.host_module.write_file(h.scripts_dir .. "/ui_spawn_dialog.script", "")
        os.remove(h.scripts_dir .. "/ui_spawn_dialog.script")
        h.ui.menu_click(wnd, "btn_spawn")
        T.eq(h.ui.top(), wnd, ed .. ": nothing opened")
    end
end)

test("version caption and Dispatch", function()
    for _, ed in ipairs(EDITIONS) do
        local h, wnd = menu_host(ed, {})
        local want = "ver. " .. ({ soc = "1.0006", cs = "1.5.10", cop = "1.6.02" })[ed]
        T.has(h.ui.shown_texts(wnd), want, ed)
        T.eq(wnd:Dispatch(1, 0), true)
        T.eq(#h.console, 0)
        T.eq(wnd:Dispatch(2, 0), true)
        -- CoP passes whether the profile is online
        T.has(stub_log(h), ed == "cop" and "ui_mp_main.new false" or "ui_mp_main.new", ed .. ": command 2 opens multiplayer")
    end
end)

test("with the carried window: opened before a game, then over one; one item and one sound per spawn", function()
    for _, ed in ipairs(EDITIONS) do
        if not gh.payload(ed)["ui_cheat_" .. ed .. ".script"] then return end
        local h, wnd = menu_host(ed, {})
        press(h, wnd, "DIK_F1")
        local dlg = wnd.spawn_dlg
        T.eq(h.ui.click(dlg.btn_spawn), false, ed .. ": spawn button off before a game")
        h.ui.key(h.env.DIK_keys.DIK_ESCAPE)
        T.eq(h.ui.top(), wnd, ed .. ": back in the main menu")

        -- the player loads a game and comes back to the same main-menu window
        h:load_game()
        press(h, wnd, "DIK_F1")
        T.eq(wnd.spawn_dlg, dlg, ed .. ": the same window")
        T.eq(h.ui.top(), dlg)
        T.eq(h.ui.click_item(dlg.list, 0), true)
        T.eq(h.ui.click(dlg.btn_spawn), true, ed .. ": spawn button on with a game")
        T.eq(#h.spawned, 1, ed .. ": one item")
        T.eq(h.spawned[1].section, h.env.ui_cheat_main.cheat_list.weapons[1])
        T.eq(h.spawned[1].parent, 0, ed .. ": into the inventory")
        T.eq(#h.sounds, 1, ed .. ": one sound")
        T.eq(h.sounds[1].path, "detectors\\contact_1")
    end
end)
