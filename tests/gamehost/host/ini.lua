-- The game's INI (LTX) reader: one store of sections per file and its includes, section names lower-cased,
-- keys unique (the last value wins) and kept in strcmp order, so r_line walks keys alphabetically.
-- Text is bytes throughout; nothing is decoded.

local M = {}

local function trim(s)
    return (s:gsub("^%s+", ""):gsub("%s+$", ""))
end

-- Cuts the comment off a trimmed line. The engine looks at the first ';' and at the first '/' only when
-- the next byte is '/' too; CS and CoP keep the line whole when that marker lies inside the first "..." pair.
local function cut_comment(str, edition)
    local comm = str:find(";", 1, true)
    local slash = str:find("/", 1, true)
    if slash and str:sub(slash + 1, slash + 1) == "/" and (not comm or slash < comm) then comm = slash end
    if not comm then return str end
    if edition ~= "soc" then
        local q1 = str:find('"', 1, true)
        if q1 and q1 < comm then
            local q2 = str:find('"', q1 + 1, true)
            if q2 and q2 > comm then return str end
        end
    end
    return str:sub(1, comm - 1)
end

-- Drops every whitespace byte outside double quotes; the quotes themselves stay.
local function squeeze(v)
    local out, inside = {}, false
    for i = 1, #v do
        local c = v:sub(i, i)
        if c == '"' then
            inside = not inside
            out[#out + 1] = c
        elseif inside or not c:match("%s") then
            out[#out + 1] = c
        end
    end
    return table.concat(out)
end

local function count_quotes(s)
    local _, n = s:gsub('"', "")
    return n
end

local function split_lines(bytes)
    local lines = {}
    for line in (bytes .. "\n"):gmatch("([^\n]*)\n") do
        lines[#lines + 1] = line:gsub("\r$", "")
    end
    return lines
end

local function new_sect(name)
    return { name = name, keys = {}, items = {} }
end

-- Sorted insert by strcmp; a repeated key keeps its place and takes the new value.
local function insert_item(sect, key, value)
    if sect.items[key] ~= nil then
        sect.items[key] = value
        return
    end
    local keys = sect.keys
    local lo, hi = 1, #keys
    while lo <= hi do
        local mid = math.floor((lo + hi) / 2)
        if keys[mid] < key then lo = mid + 1 else hi = mid - 1 end
    end
    table.insert(keys, lo, key)
    sect.items[key] = value
end

-- items[key] is the value, or false for a key without one (a NULL in the engine).
local NOVALUE = false

-- parse{ read = fn(path) -> bytes|nil, path = "...", edition = "soc", fatal = fn(msg) } -> store
function M.parse(opts)
    local store = { sections = {} }
    local fatal = opts.fatal

    local function finish(cur)
        if not cur then return end
        if store.sections[cur.name] then fatal("Duplicate section '" .. cur.name .. "' found.") end
        store.sections[cur.name] = cur
    end

    local function load(path, bytes)
        local folder = path:match("^(.*)[/\\]") or ""
        local lines = split_lines(bytes)
        local cur
        local i = 1
        while i <= #lines do
            local str = cut_comment(trim(lines[i]), opts.edition)
            str = trim(str)
            if str:sub(1, 1) == "#" and str:find("#include", 1, true) then
                local name = str:match('"([^"]*)"')
                if not name then fatal("Bad include line: " .. str) end
                local inc = (folder ~= "" and (folder .. "/") or "") .. name:gsub("\\", "/")
                local inc_bytes = opts.read(inc)
                if not inc_bytes then fatal("Can't find include file: " .. name) end
                load(inc, inc_bytes)
            elseif str:sub(1, 1) == "[" then
                finish(cur)
                local close = str:find("]", 1, true)
                if not close then fatal("Bad ini section found: " .. str) end
                cur = new_sect(str:sub(2, close - 1):lower())
                if str:sub(close + 1, close + 1) == ":" then
                    for base in str:sub(close + 2):gmatch("[^,]+") do
                        local bname = trim(base):lower()
                        local b = store.sections[bname]
                        if not b then fatal("Can't open section '" .. trim(base) .. "'") end
                        for _, k in ipairs(b.keys) do insert_item(cur, k, b.items[k]) end
                    end
                end
            elseif cur then
                local eq = str:find("=", 1, true)
                local key, value
                if eq then
                    key = trim(str:sub(1, eq - 1))
                    local raw = str:sub(eq + 1)
                    if opts.edition ~= "soc" then
                        while count_quotes(raw) % 2 == 1 and i < #lines do
                            i = i + 1
                            raw = raw .. "\r\n" .. lines[i]
                        end
                    end
                    value = squeeze(raw)
                    if value == "" then value = NOVALUE end
                else
                    key = trim(str)
                    value = NOVALUE
                end
                if key ~= "" then insert_item(cur, key, value) end
            end
            i = i + 1
        end
        finish(cur)
    end

    local bytes = opts.read(opts.path)
    if bytes then load(opts.path, bytes) end
    return store
end

-- Conversions as atoi/atof do them: leading blanks, a sign, the digits that follow; anything else is 0.
local function atoi(s)
    local n = s:match("^%s*([+-]?%d+)")
    return n and tonumber(n) or 0
end

local function atof(s)
    local n = s:match("^%s*([+-]?%d*%.?%d*[eE][+-]?%d+)") or s:match("^%s*([+-]?%d*%.?%d*)")
    return tonumber(n) or 0
end

local function to_bool(s)
    local b = s:sub(1, 7):lower()
    return b == "on" or b == "yes" or b == "true" or b == "1"
end

-- Installs the class `ini_file` and the reader functions. `open(rel)` returns the store of a file of the
-- configuration folder (an empty store when the file is missing).
function M.install(env, edition, host, open)
    local function store_of(self) return host.cpp(self).store end

    local function section(self, s)
        local name = tostring(s):lower()
        local sect = store_of(self).sections[name]
        if not sect then host.fatal("Can't open section '" .. tostring(s) .. "'") end
        return sect
    end

    local function value(self, s, k)
        local sect = section(self, s)
        local v = sect.items[k]
        if v == nil then host.fatal("Can't find variable " .. tostring(k) .. " in [" .. tostring(s) .. "]") end
        return v or nil
    end

    local function str(v) return v or "" end

    local methods = {
        -- The two lookups that compare the section name as given: a mixed-case query is not found.
        section_exist = function(self, s) return store_of(self).sections[s] ~= nil end,
        line_exist = function(self, s, k)
            local sect = store_of(self).sections[s]
            return sect ~= nil and sect.items[k] ~= nil
        end,
        line_count = function(self, s) return #section(self, s).keys end,
        r_line = function(self, s, i, n, v)
            if type(n) ~= "string" or type(v) ~= "string" then
                error("no matching overload of ini_file::r_line (two strings are required after the index)", 2)
            end
            local sect = section(self, s)
            if type(i) ~= "number" or i < 0 or i >= #sect.keys then return false, n, v end
            local key = sect.keys[i + 1]
            return true, key, str(sect.items[key])
        end,
        r_string = function(self, s, k) return value(self, s, k) end,
        r_string_wq = function(self, s, k)
            local v = value(self, s, k)
            if v == nil then return nil end
            return (v:gsub('^"', ""):gsub('"$', ""))
        end,
        r_bool = function(self, s, k) return to_bool(str(value(self, s, k))) end,
        r_u32 = function(self, s, k)
            local n = atoi(str(value(self, s, k)))
            if n < 0 then n = n + 4294967296 end
            return n
        end,
        r_s32 = function(self, s, k) return atoi(str(value(self, s, k))) end,
        r_float = function(self, s, k) return atof(str(value(self, s, k))) end,
    }

    host.native_class {
        name = "ini_file",
        ctor = function(self, path, store)
            if store then
                host.cpp(self).store = store
            else
                host.cpp(self).store = open(tostring(path))
            end
        end,
        methods = methods,
    }
end

M.trim = trim
M.atoi = atoi
M.atof = atof

return M
