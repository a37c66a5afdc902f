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

-- A file with 8-bit bytes that is valid UTF-8 throughout was saved in the wrong encoding: Russian text in
-- Windows-1251 practically never forms valid UTF-8 sequences all the way through.
local function looks_utf8(data)
    if not data:find("[\128-\255]") then return false end
    local i, n = 1, #data
    while i <= n do
        local b = data:byte(i)
        local len = b < 0x80 and 1 or (b >= 0xC2 and b <= 0xDF) and 2 or (b >= 0xE0 and b <= 0xEF) and 3
            or (b >= 0xF0 and b <= 0xF4) and 4 or nil
        if not len then return false end
        for k = 1, len - 1 do
            local c = data:byte(i + k)
            if not c or c < 0x80 or c > 0xBF then return false end
        end
        i = i + len
    end
    return true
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
