-- The three spawn window layouts as files: bytes, element order, every position, the tab buttons, and the
-- few things that differ between the editions.

local EDITIONS = { "soc", "cs", "cop" }
local CATEGORIES = { "weapons", "ammo", "addons", "outfits", "artefacts", "items", "quest_items", "unique" }

local function bytes(ed) return gh.host_module.read_file(gh.payload_dir .. "ui_cheat_" .. ed .. ".xml") end

local function parse(ed)
    local h = gh.host { edition = ed }
    return h.ui.parse_xml(bytes(ed), "ui_cheat_" .. ed .. ".xml"), h.ui
end

local function child(node, tag)
    for _, c in ipairs(node.children) do if c.tag == tag then return c end end
end

local function tags(node)
    local out = {}
    for i, c in ipairs(node.children) do out[i] = c.tag end
    return out
end

local function box(node)
    local a = node.attrs
    return { tonumber(a.x), tonumber(a.y), tonumber(a.width), tonumber(a.height) }
end

local function rgb(node)
    local a = node.attrs
    return { tonumber(a.a), tonumber(a.r), tonumber(a.g), tonumber(a.b) }
end

test("file form: declaration, Windows-1251, CR LF, root window", function()
    for _, ed in ipairs(EDITIONS) do
        local b = bytes(ed)
        T.ok(b, ed .. " layout carried")
        T.eq(b:sub(1, 45), '<?xml version="1.0" encoding="windows-1251"?>', ed .. " declaration first")
        T.eq(b:sub(46, 47), "\r\n", ed)
        T.eq(b:find("[^\r]\n"), nil, ed .. " every line ends with CR LF")
        T.eq(b:find("\r[^\n]"), nil, ed .. " no bare CR")
        local root = parse(ed)
        T.eq(root.tag, "window", ed)
    end
end)

test("element order and every position", function()
    local backdrop = { soc = { "back_video", "background", "rug_video" }, cs = { "background" }, cop = { "background" } }
    local main = { "dialog", "cap_cheat", "caption_list", "list_frame", "list_window", "frame", "tab", "btn_spawn",
                   "btn_cancel", "sect_wnd", "frame_search" }
    local descr = { "caption_descr", "frame_descr", "scroll_v", "templ_item", "descr_list", "cost_wnd", "weight_wnd" }
    local pos = {
        soc = { dialog = { 435, 196, 548, 503 }, caption_list = { 75, 113, 150, 21 }, list_frame = { 62, 279, 456, 168 },
                list_window = { 72, 289, 436, 148 }, frame = { 55, 102, 470, 353 }, tab = { 55, 48, 464, 52 },
                btn_spawn = { 219, 460, 157, 48 }, btn_cancel = { 375, 460, 157, 48 }, sect_wnd = { 410, 256, 100, 20 },
                frame_search = { 308, 112, 170, 23 } },
        cs = { dialog = { 435, 124, 548, 519 }, caption_list = { 75, 134, 150, 21 }, list_frame = { 62, 295, 456, 168 },
               list_window = { 72, 305, 436, 148 }, frame = { 55, 118, 470, 353 }, tab = { 55, 22, 461, 96 },
               btn_spawn = { 219, 476, 157, 48 }, btn_cancel = { 375, 476, 157, 48 }, sect_wnd = { 410, 276, 100, 20 },
               frame_search = { 324, 133, 170, 23 } },
    }
    pos.cop = {}
    for k, v in pairs(pos.cs) do pos.cop[k] = v end
    pos.cop.list_window, pos.cop.frame_search = { 70, 305, 440, 148 }, { 324, 133, 190, 23 }
    local descr_pos = { caption_descr = { 25, 58, 70, 25 }, frame_descr = { 15, 45, 300, 700 },
                        scroll_v = { 20, 95, 286, 638 }, descr_list = { 2, 0, 264, 100 }, cost_wnd = { 7, 0, 100, 20 },
                        weight_wnd = { 7, 0, 100, 20 } }
    for _, ed in ipairs(EDITIONS) do
        local root, ui = parse(ed)
        local want = {}
        for _, t in ipairs(backdrop[ed]) do want[#want + 1] = t end
        want[#want + 1], want[#want + 2] = "main_dialog", "description"
        T.eq(tags(root), want, ed .. " top elements")
        local md, de = child(root, "main_dialog"), child(root, "description")
        T.eq(tags(md), main, ed .. " main_dialog order")
        T.eq(tags(de), descr, ed .. " description order")
        for name, b in pairs(pos[ed]) do T.eq(box(child(md, name)), b, ed .. " " .. name) end
        T.eq(box(child(md, "cap_cheat")), { 45, 9, 378, 33 }, ed)
        for name, b in pairs(descr_pos) do T.eq(box(child(de, name)), b, ed .. " " .. name) end
        local templ = child(de, "templ_item")
        T.eq({ templ.attrs.width, templ.attrs.height, templ.attrs.x }, { "280", "30", nil }, ed .. " template size only")
        if ed == "soc" then
            T.eq(box(child(root, "back_video")), { 0, 0, 1024, 430 })
            T.eq(child(child(root, "back_video"), "texture").attrs, { x = "0", y = "0", width = "1024", height = "430" })
            T.eq(child(child(root, "background"), "texture").text, "ui\\ui_static_mm_back_03")
            T.eq(box(child(root, "rug_video")), { 275, 425, 128, 256 })
        else
            local bg = child(root, "background")
            T.eq(box(bg), { 0, 0, 1024, 768 }, ed)
            T.eq(tags(bg), { "auto_static", "auto_static", "auto_static" }, ed .. " three pictures")
            T.eq(box(bg.children[3]), { 275, 425, 128, 256 }, ed)
            T.eq(child(bg.children[2], "texture").text, "ui_inGame2_back_01", ed)
        end
        local sv = child(de, "scroll_v").attrs
        T.eq({ sv.right_ident, sv.left_ident, sv.top_indent, sv.bottom_indent, sv.vert_interval, sv.always_show_scroll },
            { "0", "0", "0", "0", "0", "0" }, ed .. " scroll view attributes under their exact names")
        T.eq(sv.right_indent, nil, ed)
        -- texts and colours the player sees
        local cap = child(child(md, "cap_cheat"), "text")
        T.eq({ cap.text, cap.attrs.font, rgb(cap) }, { ui.cp1251 "Спавн-меню", "graffiti22", { nil, 255, 210, 63 } }, ed)
        local sect = child(child(md, "sect_wnd"), "text")
        T.eq({ rgb(sect), sect.attrs.align }, { { 130, 130, 130, 130 }, "r" }, ed .. " section name text")
        local fs = child(child(md, "frame_search"), "text")
        T.eq(rgb(fs), ed == "cop" and { 255, 200, 255, 200 } or { 0, 0, 0, 0 }, ed .. " search field text colour")
        local lw = child(md, "list_window")
        T.eq({ lw.attrs.item_height, lw.attrs.always_show_scroll, lw.attrs.can_select },
            ed == "cop" and { "18", "0", "1" } or { "18", nil, nil }, ed .. " list attributes")
        local spawn = child(md, "btn_spawn")
        T.eq(child(spawn, "text").text, ui.cp1251 "В рюкзак", ed)
        T.eq(rgb(child(child(spawn, "text_color"), "d")), { nil, 106, 95, 91 }, ed .. " disabled colour")
        T.eq(child(child(md, "btn_cancel"), "text").text, ui.cp1251 "Выход", ed)
    end
end)

test("tab buttons: texts, positions, ids naming the categories", function()
    local texts = { "Оружие", "Боеприпасы", "Навесы", "Костюмы", "Артефакты", "Предметы", "Квестовые", "Уникальные" }
    for _, ed in ipairs(EDITIONS) do
        local root, ui = parse(ed)
        local tab = child(child(root, "main_dialog"), "tab")
        T.eq(#tab.children, 8, ed)
        for i, b in ipairs(tab.children) do
            local row_y = ed == "soc" and (i <= 4 and 28 or 0) or (i <= 4 and 64 or 20)
            local size = ed == "soc" and { 116, 26 } or { 114, 44 }
            T.eq(box(b), { 116 * ((i - 1) % 4), row_y, size[1], size[2] }, ed .. " button " .. i)
            T.eq(child(b, "text").text, ui.cp1251(texts[i]), ed)
            T.eq(child(b, "texture").text, "ui_button_tablist", ed)
            if ed == "soc" then
                T.eq(b.attrs.id, nil, "SoC buttons work by index")
                T.eq(child(b, "texture_offset").attrs, { x = "0", y = "-7" })
            else
                T.eq(b.attrs.id, CATEGORIES[i], ed .. " id is the category")
            end
        end
    end
end)

test("CS and CoP layouts differ only in the list and the search field", function()
    local function lines(ed)
        local out = {}
        for l in bytes(ed):gmatch("([^\r\n]*)\r\n") do out[#out + 1] = l end
        return out
    end
    local cs, cop = lines("cs"), lines("cop")
    T.eq(#cs, #cop)
    local differ = {}
    for i = 1, #cs do
        if cs[i] ~= cop[i] then differ[#differ + 1] = cop[i]:match("^%s*<([%w_]+)") end
    end
    T.eq(differ, { "list_window", "frame_search", "text" })
    -- the differing text line is the search field's
    local i = 1
    while not cop[i]:find("<frame_search", 1, true) do i = i + 1 end
    T.ok(cop[i + 2]:find('a="255" r="200" g="255" b="200"', 1, true), "CoP search text line")
end)
