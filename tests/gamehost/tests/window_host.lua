-- The emulated UI classes themselves: what each edition exports, and the engine's failures that the windows
-- rely on being loud (missing layout, missing element, calls the edition lacks).

local EDITIONS = { "soc", "cs", "cop" }

local function has(env, cls, member)
    return (pcall(function() return env[cls][member] end))
end

local LAYOUT = '<?xml version="1.0" encoding="windows-1251"?>\r\n<window>\r\n'
    .. '<a x="1" y="2" width="3" height="4"><text font="letterica16">id_hello</text></a>\r\n'
    .. '<a x="10" y="20" width="30" height="40"/>\r\n'
    .. '<bad><text font="no_such_font"/></bad>\r\n'
    .. '<tabs><button id="one"/><button id="two"/></tabs><noid><button/></noid>\r\n'
    .. '#include "ui\\part.xml"\r\n'
    .. '</window>\r\n'

local function host(ed)
    local h = gh.host { edition = ed, config = gh.fixtures .. "window/config" }
    h:write_config("ui/t.xml", LAYOUT)
    h:write_config("ui/part.xml", '<b x="5"><c y="6"/></b>')
    return h
end

test("each edition exports its own classes and methods only", function()
    -- { class, member, soc, cs, cop }
    local cases = {
        { "CUIWindow", "Init", true, false, false },
        { "CUIWindow", "SetFont", true, true, false },
        { "CUIWindow", "GetWndPos", false, false, true },
        { "CUIStatic", "SetText", true, true, false },
        { "CUIStatic", "TextControl", false, false, true },
        { "CUIStatic", "SetOriginalRect", true, true, false },
        { "CUIStatic", "SetTextureRect", false, false, true },
        { "CUIStatic", "Init", true, false, false },
        { "CUIScriptWnd", "GetButton", true, true, false },
        { "CUIDialogWnd", "ShowDialog", false, false, true },
        { "CUIDialogWnd", "SetHolder", true, true, false },
        { "CDialogHolder", "start_stop_menu", true, true, false },
        { "CUITabControl", "GetActiveIndex", true, false, false },
        { "CUITabControl", "GetActiveId", false, true, true },
        { "CScriptXmlInit", "InitList", true, true, false },
        { "CScriptXmlInit", "InitListBox", false, false, true },
        { "CScriptXmlInit", "InitLabel", true, false, false },
        { "CUICustomEdit", "SetTextColor", true, false, false },
        { "CUICustomEdit", "CaptureFocus", false, false, true },
        { "CUIMessageBoxEx", "Init", true, false, false },
        { "CUIMessageBoxEx", "InitMessageBox", false, true, true },
    }
    for i, ed in ipairs(EDITIONS) do
        local env = host(ed).env
        for _, c in ipairs(cases) do
            T.eq(has(env, c[1], c[2]), c[2 + i], ed .. " " .. c[1] .. "." .. c[2])
        end
        T.eq(rawget(env, "vector2") ~= nil, ed ~= "soc", ed .. " vector2")
        T.eq(rawget(env, "CUIListWnd") ~= nil, ed ~= "cop", ed .. " CUIListWnd")
        T.eq(rawget(env, "CUIListBox") ~= nil, ed == "cop", ed .. " CUIListBox")
        T.eq(env.ui_events.BUTTON_CLICKED, ed == "cop" and 17 or 16, ed)
        T.eq(env.ui_events.LIST_ITEM_CLICKED, ({ soc = 32, cs = 34, cop = 35 })[ed], ed)
        T.raises(function() return env.ui_events.LIST_ITEM_CLICK end, "no static")
        T.raises(function() return env.DIK_keys.DIK_ENTER end, "no static")
        -- a call the edition lacks fails where the script makes it
        local st = env.CUIStatic()
        if ed == "cop" then
            T.raises(function() st:SetText("x") end, "attempt to call")
        elseif ed == "cs" then
            T.raises(function() st:SetWndRect(0, 0, 1, 1) end, "no matching overload")
            st:SetWndRect(env.Frect():set(1, 2, 11, 22))
            T.eq({ st:GetWidth(), st:GetHeight() }, { 10, 20 }, "a Frect holds right and bottom")
        else
            st:SetWndRect(1, 2, 10, 20)
            T.eq({ st:GetWidth(), st:GetHeight() }, { 10, 20 }, "SoC takes width and height")
        end
        T.raises(function() st.InitTexture("x") end, "no matching overload")
    end
end)

test("layout reader: elements by path, includes, and the engine's failures", function()
    for _, ed in ipairs(EDITIONS) do
        local h = host(ed)
        local env, ui = h.env, h.ui
        local xml = env.CScriptXmlInit()
        xml:ParseFile("t.xml")
        local parent = env.CUIWindow()
        local a = xml:InitStatic("a", parent)
        T.eq({ ui.state(a).x, ui.state(a).w, ui.text(a), ui.state(a).parent }, { 1, 3, "id_hello", parent }, ed)
        local deep = xml:InitStatic("b:c", parent)
        T.eq({ ui.state(deep).x, ui.state(deep).y }, { 0, 6 }, ed .. " element from an included file")
        T.raises(function() xml:InitStatic("a:nothing", parent) end, "XML node not found")
        T.raises(function() xml:InitStatic("bad", parent) end, "unknown font")
        if ed == "soc" then
            T.eq(xml:InitTab("noid", parent):GetActiveIndex(), 0, "SoC tabs work by index, the first active")
        else
            local tab = xml:InitTab("tabs", parent)
            T.eq(tab:GetActiveId(), "", ed .. " no tab active at first")
            T.raises(function() xml:InitTab("noid", parent) end, "without an id")
        end
        -- a missing file: CS and CoP stop at once, SoC at the next element
        local x2 = env.CScriptXmlInit()
        if ed == "soc" then
            x2:ParseFile("missing.xml")
            T.raises(function() x2:InitStatic("a", parent) end, "XML node not found")
        else
            T.raises(function() x2:ParseFile("missing.xml") end, "XML file not found")
        end
        T.ok(#h.fatals >= 2, ed .. " engine assertions recorded")
    end
end)

test("messages: registered controls reach callbacks; tab changes; dialogs shown and hidden", function()
    for _, ed in ipairs(EDITIONS) do
        local h = host(ed)
        local env, ui = h.env, h.ui
        h:write_script("t_wnd", [[
class "wnd" (CUIScriptWnd)
function wnd:__init() super() self.log = {} end
function wnd:On(what) table.insert(self.log, what) end
]])
        local w = h:module("t_wnd").wnd()
        ui.show_main(w)
        local frame = env.CUIStatic()
        w:AttachChild(frame)
        local inner, direct, registered = env.CUI3tButton(), env.CUI3tButton(), env.CUI3tButton()
        frame:AttachChild(inner)
        inner:SetWindowName("inner")
        w:AttachChild(direct)
        direct:SetWindowName("direct")
        frame:AttachChild(registered)
        w:Register(registered, "reg")
        for _, n in ipairs { "inner", "direct", "reg" } do
            w:AddCallback(n, env.ui_events.BUTTON_CLICKED, function() w:On(n) end, w)
        end
        ui.click(inner); ui.click(direct); ui.click(registered)
        T.eq(w.log, { "direct", "reg" }, ed .. " a control inside a sub-window reaches the dialog only if registered")
        registered:Enable(false)
        T.eq(ui.click(registered), false, ed .. " disabled")
        registered:Enable(true)
        registered:Show(false)
        T.raises(function() ui.click(registered) end, "hidden")
        T.raises(function() frame:AttachChild(inner) end, "FATAL")
        if ed == "cop" then
            w:HideDialog()
            T.raises(function() w:HideDialog() end, "dialog already hidden")
            T.eq(rawget(env, "level") and env.level.start_stop_menu, nil, "no start_stop_menu in CoP")
        else
            local holder = w:GetHolder()
            holder:start_stop_menu(w, true)
            T.eq(ui.is_shown(w), false, ed .. " start_stop_menu hides a shown dialog")
            holder:start_stop_menu(w, true)
            T.eq(ui.top(), w, ed .. " and shows a hidden one")
        end
    end
end)
