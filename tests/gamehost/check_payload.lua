-- Checks the bytes of every carried file: no byte-order mark, every line ended by CR LF (no bare CR or LF),
-- no UTF-8 multi-byte sequences (the files are Windows-1251), no NUL bytes. Scripts must also compile as
-- plain Lua 5.1 when run under lua5.1.
--   lua5.1 check_payload.lua <folder>
local dir = assert(arg[1], "usage: check_payload.lua <folder>")
local p = io.popen("ls -1A '" .. dir:gsub("'", "'\\''") .. "' 2>/dev/null")
local names = {}
for line in p:lines() do names[#names + 1] = line end
p:close()
table.sort(names)

local bad = 0
local function fail(name, why)
    bad = bad + 1
    print("BAD  " .. name .. ": " .. why)
end

-- A run of bytes that decodes as UTF-8 multi-byte text is the sign of a file saved in the wrong encoding;
-- two Cyrillic letters in Windows-1251 rarely form one (lead 0xC0-0xDF needs a 0x80-0xBF follower: "Р°"...).
local function looks_utf8(data)
    local hits = 0
    for lead, cont in data:gmatch("([\208\209])([\128-\191])") do hits = hits + 1 end
    return hits >= 3
end

for _, name in ipairs(names) do
    local f = io.open(dir .. "/" .. name, "rb")
    local data = f and f:read("*a")
    if f then f:close() end
    local before = bad
    if not data then
        fail(name, "cannot be read")
    else
        if data:sub(1, 3) == "\239\187\191" or data:sub(1, 2) == "\255\254" or data:sub(1, 2) == "\254\255" then
            fail(name, "starts with a byte-order mark")
        end
        if data:find("\0", 1, true) then fail(name, "holds a NUL byte") end
        local lf_bare = data:gsub("\r\n", ""):find("[\r\n]")
        if lf_bare then fail(name, "has a line end other than CR LF") end
        if #data > 0 and data:sub(-2) ~= "\r\n" then fail(name, "does not end with CR LF") end
        if looks_utf8(data) then fail(name, "looks like UTF-8, not Windows-1251") end
        if name:match("%.script$") and _VERSION == "Lua 5.1" and not jit then
            local chunk, err = loadstring(data, "=" .. name)
            if not chunk then fail(name, "does not compile as Lua 5.1: " .. err) end
        end
        if bad == before then print("ok   " .. name) end
    end
end
print(string.format("%d files, %d problems", #names, bad))
os.exit(bad == 0 and 0 or 1)
