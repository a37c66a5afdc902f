-- luabind classes as the game's engine exposes them to scripts: Lua classes made with `class "x" (Base)`
-- and the engine's own (C++) classes, which the emulation writes in Lua too.
--
-- A class object is a table whose reads go to its "default" table and static constants (an unknown name is an
-- error, as in luabind), whose writes define methods, and whose call constructs an instance. An instance is an
-- empty proxy; its own fields live beside it, so that a field touched before super() can be refused and C++
-- properties can sit between the fields and nil.

local M = {}

function M.new(env)
    local reps = setmetatable({}, { __mode = "k" })   -- class object -> class record
    local states = setmetatable({}, { __mode = "k" }) -- instance -> { rep, fields, cpp, pending }

    local function derives(rep, base)
        while rep do
            if rep == base then return true end
            rep = rep.base
        end
        return false
    end

    local lib = {}

    local function new_rep(name)
        local rep = { name = name, members = {}, defaults = {}, statics = {}, properties = {} }
        local cls = {}
        rep.cls = cls
        reps[cls] = rep

        rep.inst_mt = {
            __index = function(obj, k)
                local st = states[obj]
                if st.pending then error("derived class must call super on base", 2) end
                local v = st.fields[k]
                if v ~= nil then return v end
                if k == "__ok" then return st.cpp ~= nil end
                v = rep.members[k]
                if v ~= nil then return v end
                local prop = rep.properties[k]
                if prop and st.cpp then return prop.get(obj) end
                return nil
            end,
            __newindex = function(obj, k, v)
                local st = states[obj]
                if st.pending then error("derived class must call super on base", 2) end
                local prop = rep.properties[k]
                if prop and st.cpp then
                    if not prop.set then error("property '" .. tostring(k) .. "' is read only", 2) end
                    prop.set(obj, v)
                    return
                end
                st.fields[k] = v
            end,
            __tostring = function() return name .. " object" end,
        }

        setmetatable(cls, {
            __index = function(_, k)
                local v = rep.defaults[k]
                if v ~= nil then return v end
                v = rep.statics[k]
                if v ~= nil then return v end
                error("no static '" .. tostring(k) .. "' in class '" .. name .. "'", 2)
            end,
            __newindex = function(_, k, v)
                rep.members[k] = v
                rep.defaults[k] = v
            end,
            __call = function(_, ...) return lib.construct(rep, 2, ...) end,
            __tostring = function() return "class " .. name end,
        })
        return rep
    end

    local function run_native_ctors(rep, obj, ...)
        local chain = {}
        local r = rep
        while r do
            if r.native then table.insert(chain, 1, r) end
            r = r.base
        end
        for _, n in ipairs(chain) do
            if n.ctor then n.ctor(obj, ...) end
        end
    end

    -- super for an object whose construction has reached `base`.
    local function make_super(obj, base)
        return function(...)
            local st = states[obj]
            if base.native then
                st.pending = false
                st.cpp = {}
                rawset(env, "super", nil)
                run_native_ctors(base, obj, ...)
                return
            end
            local init = base.members.__init
            if not init then error(base.name .. ":__init is not defined", 2) end
            if base.base then
                rawset(env, "super", make_super(obj, base.base))
            else
                st.pending = false
                rawset(env, "super", nil)
            end
            init(obj, ...)
            rawset(env, "super", nil)
            if st.pending then error("derived class must call super on base", 2) end
        end
    end

    function lib.construct(rep, level, ...)
        local obj = setmetatable({}, rep.inst_mt)
        local st = { rep = rep, fields = {} }
        states[obj] = st
        if rep.native then
            st.cpp = {}
            run_native_ctors(rep, obj, ...)
            return obj
        end
        local init = rep.members.__init
        if not init then error(rep.name .. ":__init is not defined", level + 1) end
        if rep.base then
            st.pending = true
            rawset(env, "super", make_super(obj, rep.base))
        end
        init(obj, ...)
        rawset(env, "super", nil)
        if st.pending then error("derived class must call super on base", level + 1) end
        return obj
    end

    local function inherit(rep, base)
        rep.base = base
        for k, v in pairs(base.members) do
            if k ~= "__init" and k ~= "__finalize" then rep.members[k] = v end
        end
        for k, v in pairs(base.defaults) do
            if k ~= "__init" and k ~= "__finalize" then rep.defaults[k] = v end
        end
        rep.properties = base.properties
    end

    -- `class "name"`: registered in the caller's local `this` (a script's namespace) when it has one,
    -- otherwise in the globals. The result takes the base class.
    function lib.class(name)
        if type(name) ~= "string" then error("class takes exactly one string", 2) end
        local rep = new_rep(name)
        local target
        local i = 1
        while true do
            local n, v = debug.getlocal(2, i)
            if not n then break end
            if n == "this" and type(v) == "table" then target = v end
            i = i + 1
        end
        rawset(target or env, name, rep.cls)
        return function(base)
            local b = reps[base]
            if not b then error("expected class to derive from or a newline", 2) end
            inherit(rep, b)
        end
    end

    function lib.native_class(def)
        local rep = new_rep(def.name)
        rep.native = true
        rep.ctor = def.ctor
        if def.base then
            local b = reps[def.base]
            if not b then error("native_class " .. def.name .. ": base is not a class") end
            inherit(rep, b)
            local props = {}
            for k, v in pairs(b.properties) do props[k] = v end
            rep.properties = props
        end
        for k, v in pairs(def.statics or {}) do rep.statics[k] = v end
        for k, v in pairs(def.properties or {}) do rep.properties[k] = v end
        for mname, fn in pairs(def.methods or {}) do
            local wrapped = function(self, ...)
                local st = states[self]
                if st == nil or not derives(st.rep, rep) or st.cpp == nil then
                    error("no matching overload of " .. def.name .. "::" .. mname
                        .. " (called without a " .. def.name .. " object; '.' in place of ':'?)", 2)
                end
                return fn(self, ...)
            end
            rep.members[mname] = wrapped
            rep.defaults[mname] = wrapped
        end
        rawset(env, def.name, rep.cls)
        return rep.cls
    end

    function lib.cpp(obj)
        local st = states[obj]
        return st and st.cpp
    end

    function lib.is_a(obj, cls)
        local st = states[obj]
        local rep = reps[cls]
        return st ~= nil and rep ~= nil and derives(st.rep, rep)
    end

    function lib.class_name(obj)
        local st = states[obj]
        return st and st.rep.name
    end

    function lib.is_class(v) return reps[v] ~= nil end

    return lib
end

return M
