// The engine's handle on one Lua value: a registry reference per Lua state id that keeps the value alive
// and pushes it back on demand, with field readers, protected calls into Lua and the typed call family
// (defined in ovLuaFunctionInl.h). Every operation works on the current state and the current state id;
// references held for other ids are left untouched until those ids are current again.
#pragma once

#include <cstdint>
#include <vector>

struct lua_State;

namespace Orvane
{
class LuaState;

class LuaObject
{
public:
    // Holds no value (reference -1) for the current id. Touches no interpreter.
    LuaObject();
    // References the value at a stack slot of the given state, which must be the current one; with remove
    // the slot is taken off the stack. Nil is held as "no value".
    LuaObject(LuaState* state, int index, bool remove = false);
    // The same on a thread of the current state (a binding may run inside a coroutine). The registry
    // reference is made before anything of the object exists: making it can raise (memory).
    LuaObject(lua_State* thread, int index, bool remove = false);
    // Takes over a registry reference (luaL_ref on the current state's registry, for the current id);
    // touches no interpreter, so it raises nothing.
    static LuaObject FromReference(int32_t ref);
    // A copy gets a registry slot of its own.
    LuaObject(const LuaObject& other);
    // Takes the other object's reference for the current id; the other is left without an entry.
    LuaObject(LuaObject&& other) noexcept;
    LuaObject& operator=(const LuaObject& other);
    LuaObject& operator=(LuaObject&& other) noexcept;
    // Releases the reference for the current id only.
    ~LuaObject();

    // Pushes the value (nil when there is none) on the current state's stack, or on a thread of it.
    void Push() const;
    void Push(lua_State* thread) const;
    bool IsValid() const;
    // Whether the value is a table; false without a current state.
    bool IsTable() const;

    // Field lookups go through lua_gettable, so __index applies; a missing key yields an invalid object.
    // Looking up a field of a non-table is the interpreter's error. A metamethod may raise: nothing of
    // these members is live across it, and on an error the interpreter unwinds the stack itself.
    LuaObject operator[](const char* key) const;
    LuaObject GetField(const char* key) const;
    // The field of a table; nil for a value that is no table, and without a current state.
    LuaObject GetTableField(const char* key) const;
    LuaObject GetAt(int key) const;
    // Nil gives the default; any other value is converted (only nil and false are false; a value that
    // does not convert to a number reads 0).
    bool GetBool(const char* key, bool defaultValue) const;
    int GetInt(const char* key, int defaultValue) const;
    float GetFloat(const char* key, float defaultValue) const;
    // this[key] = value through lua_settable, so __newindex applies.
    void SetField(const LuaObject& key, const LuaObject& value) const;
    // A new table with every key and value of this one; the values themselves are shared.
    LuaObject ShallowCopy() const;

    // Protected call of the function and argCount arguments already pushed on the current stack; this
    // object stands for the function in the error report. 0 on success, the resultCount results then
    // where the function was; on failure nothing is left and the error goes to the script module's error
    // listener when one is set, else to the current state's error callback (fatal without one).
    int Call(int argCount, int resultCount) const;

    // Typed calls: push this function, self and each argument by kind (LuaObject, 32-bit integer, float,
    // boolean, text, pointer to an exposed class), call, and return the status.
    template <typename Self, typename... Args> int Call(const Self& self, const Args&... args) const;
    // As above with one integer result; 0 when the call fails.
    template <typename Self, typename... Args> int CallForInt(const Self& self, const Args&... args) const;
    // One number result; 0 when the call fails or the result does not convert to a number.
    template <typename Self, typename... Args>
    float CallForFloat(const Self& self, const Args&... args) const;
    // One boolean result (only nil and false are false); false when the call fails.
    template <typename Self, typename... Args> bool CallForBool(const Self& self, const Args&... args) const;
    // One result of any kind, referenced; an invalid object when the call fails or answers nil.
    template <typename Self, typename... Args>
    LuaObject CallForObject(const Self& self, const Args&... args) const;

    // For the self-reference of a dying exposed object: detaches its handle (the handle loses its
    // metatable), drops the class metatable with its last handle, and releases the reference.
    void ReleaseSelf();

private:
    static constexpr int32_t kNoRef = -1;

    // The typed calls' common part: pushes this function, self and the arguments on the current
    // interpreter, which it hands back for the results, and calls.
    template <typename Self, typename... Args>
    int CallTyped(lua_State*& interpreter, int resultCount, const Self& self, const Args&... args) const;

    struct Adopt
    {
    };
    struct IdRef
    {
        int32_t id;
        int32_t ref;
    };
    LuaObject(Adopt, int32_t ref);
    void Release();
    int32_t CurrentRef() const;
    // The reference held for an id (kNoRef for none); Detach also drops it from this object.
    int32_t RefFor(int32_t id) const;
    int32_t Detach(int32_t id);
    void Store(int32_t id, int32_t ref);

    // Nearly every object lives in one state only: that id's reference is held in place, so that making
    // and reading an object touch no heap. Further ids go to m_MoreRefs. A slot holding kNoRef is free.
    IdRef m_Ref{0, kNoRef};
    std::vector<IdRef> m_MoreRefs;
};
}
