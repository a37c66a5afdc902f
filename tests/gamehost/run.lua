-- Runs the Lua tests of the game script host emulation and the carried scripts.
--
--   lua5.1 tests/gamehost/run.lua [test files or name patterns...]
--
-- Every tests/*.lua file is run (or those named / matching the arguments). A test file calls
--   test("name", function() ... end)
-- and uses the helpers below. The last line printed is "N passed, N failed"; the exit status is 0 only when
-- nothing failed.
--
-- Helpers in a test file's environment:
--   T.eq(actual, expected, what)   deep equality of values and tables
--   T.ok(value, what)              a true value
--   T.raises(fn, pattern)          fn raises an error whose message contains pattern (plain text)
--   T.has(list, value)             the array holds value
--   gh.host{edition=..., ...}      host.new with the repository's paths; closed after the test, and the test
--                                  fails when a script of it had a load error (unless h.expect_errors is set)
--   gh.root, gh.payload_dir, gh.fixtures   folders; gh.payload(edition) the carried files of an edition
--                                  as a `files` table for host.new (only those present)
--   gh.carried                     the manifest of carried files (src/payload/carried_files.txt)
--   gh.host_module                 the host module itself (host.new and the file helpers)

local HERE = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local ROOT = HERE .. "../../"
local host = dofile(HERE .. "host/init.lua")

local T = {}

local function show(v)
    if type(v) == "string" then return string.format("%q", v) end
    if type(v) ~= "table" then return tostring(v) end
    local parts, n = {}, 0
    for k, x in pairs(v) do
        n = n + 1
        if n > 12 then parts[#parts + 1] = "..." break end
        parts[#parts + 1] = (type(k) == "number" and "" or tostring(k) .. "=") .. show(x)
    end
    return "{" .. table.concat(parts, ", ") .. "}"
end
T.show = show

local function deep_eq(a, b)
    if a == b then return true end
    if type(a) ~= "table" or type(b) ~= "table" then return false end
    for k, v in pairs(a) do if not deep_eq(v, b[k]) then return false end end
    for k in pairs(b) do if a[k] == nil then return false end end
    return true
end

function T.eq(actual, expected, what)
    if not deep_eq(actual, expected) then
        error((what and (what .. ": ") or "") .. "expected " .. show(expected) .. ", got " .. show(actual), 2)
    end
end

function T.ok(v, what)
    if not v then error((what or "expected a true value") .. " (got " .. show(v) .. ")", 2) end
    return v
end

function T.raises(fn, pattern)
    local ok, err = pcall(fn)
    if ok then error("expected an error" .. (pattern and (" containing " .. show(pattern)) or ""), 2) end
    if pattern and not tostring(err):find(pattern, 1, true) then
        error("expected an error containing " .. show(pattern) .. ", got " .. show(tostring(err)), 2)
    end
    return err
end

function T.has(list, value, what)
    for _, v in ipairs(list) do if deep_eq(v, value) then return end end
    error((what and (what .. ": ") or "") .. show(value) .. " not in " .. show(list), 2)
end

local open_hosts = {}
local gh = {
    root = ROOT,
    payload_dir = ROOT .. "src/payload/files/",
    fixtures = HERE .. "fixtures/",
    host_module = host,
}

function gh.host(opts)
    local h = host.new(opts)
    open_hosts[#open_hosts + 1] = h
    return h
end

-- The carried in-game files as src/payload/carried_files.txt lists them, in its order: each
-- { resource =, file =, editions = { [id] = true, ... }, path = }.
local function read_manifest(path)
    local rows = {}
    local text = assert(host.read_file(path), "cannot read " .. path)
    for line in text:gmatch("[^\r\n]+") do
        if not line:match("^%s*#") and line:match("%S") then
            local resource, file, editions, where = line:match("^%s*(%S+)%s+(%S+)%s+(%S+)%s+(%S+)%s*$")
            assert(resource, path .. ": not a line of four columns: " .. line)
            local set = {}
            for id in editions:gmatch("[^,]+") do set[id] = true end
            rows[#rows + 1] = { resource = resource, file = file, editions = set, path = where }
        end
    end
    return rows
end
gh.carried = read_manifest(ROOT .. "src/payload/carried_files.txt")

-- The carried files of one edition, under the names the installer gives them in the game folder:
-- a script by its file name, anything under the configuration folder as "config:<the rest>".
function gh.payload(edition)
    local out = {}
    for _, row in ipairs(gh.carried) do
        if row.editions[edition] then
            local target = row.path:match("^scripts/(.*)$") or ("config:" .. assert(row.path:match("^[^/]+/(.+)$")))
            local source = gh.payload_dir .. row.file
            if host.read_file(source) then out[target] = source end
        end
    end
    return out
end

local tests = {}
local current_file

local function list_tests(args)
    local files = {}
    local all = host.list_dir(HERE .. "tests")
    table.sort(all)
    if #args == 0 then
        for _, name in ipairs(all) do
            if name:match("%.lua$") then files[#files + 1] = HERE .. "tests/" .. name end
        end
        return files
    end
    for _, a in ipairs(args) do
        if host.read_file(a) then
            files[#files + 1] = a
        else
            for _, name in ipairs(all) do
                if name:match("%.lua$") and name:find(a, 1, true) then files[#files + 1] = HERE .. "tests/" .. name end
            end
        end
    end
    return files
end

local passed, failed = 0, 0
for _, file in ipairs(list_tests({ ... })) do
    current_file = file:match("([^/\\]+)$")
    local env = setmetatable({
        T = T, gh = gh,
        test = function(name, fn) tests[#tests + 1] = { file = current_file, name = name, fn = fn } end,
    }, { __index = _G })
    local chunk, err = loadfile(file)
    if not chunk then
        print("FAIL " .. current_file .. ": " .. err)
        failed = failed + 1
    else
        setfenv(chunk, env)
        local ok, lerr = pcall(chunk)
        if not ok then
            print("FAIL " .. current_file .. ": " .. tostring(lerr))
            failed = failed + 1
        end
    end
end

for _, t in ipairs(tests) do
    local ok, err = xpcall(t.fn, function(e) return debug.traceback(tostring(e), 2) end)
    for _, h in ipairs(open_hosts) do
        if ok and #h.errors > 0 and not h.expect_errors then
            ok, err = false, "script load error: " .. h.errors[1]
        end
        h:close()
    end
    open_hosts = {}
    if ok then
        passed = passed + 1
        print("ok   " .. t.file .. ": " .. t.name)
    else
        failed = failed + 1
        print("FAIL " .. t.file .. ": " .. t.name .. "\n     " .. tostring(err):gsub("\n", "\n     "))
    end
end

print(string.format("%d passed, %d failed", passed, failed))
os.exit(failed == 0 and 0 or 1)
