// Registry references to Lua values keyed by the current state id, the field readers over them, the
// protected call that every call into Lua goes through, and the release of an exposed object's handle.
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/Lua/ovLua_private.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Plinth/Plinth.h"

#include <lua5.3/lua.hpp>

#include <memory>
#include <string>

namespace Orvane
{
namespace
{
// A registry reference to the value at a slot (LUA_REFNIL, which is kNoRef, for nil); with remove the
// slot is taken off the stack. luaL_ref may raise (memory).
int32_t TakeRef(lua_State* thread, int index, bool remove)
{
    const int slot = lua_absindex(thread, index);
    lua_pushvalue(thread, slot);
    const int32_t ref = luaL_ref(thread, LUA_REGISTRYINDEX);
    if (remove)
        lua_remove(thread, slot);
    return ref;
}
}

namespace LuaDetail
{
lua_State* CurrentInterpreter()
{
    LuaState* state = LuaState::GetCurrent();
    PLINTH_ASSERT(state != nullptr);
    return state->m_Interpreter;
}

// A LuaObject argument is pushed straight from its registry slot: a temporary copy would cost a registry
// reference per call and push the same value.
void PushArgument(lua_State* interpreter, const LuaObject& value)
{
    value.Push(interpreter);
}

void PushArgument(lua_State* interpreter, int32_t value)
{
    lua_pushinteger(interpreter, value);
}

void PushArgument(lua_State* interpreter, float value)
{
    lua_pushnumber(interpreter, value);
}

void PushArgument(lua_State* interpreter, bool value)
{
    lua_pushboolean(interpreter, value ? 1 : 0);
}

void PushArgument(lua_State* interpreter, const char* value)
{
    if (value)
        lua_pushstring(interpreter, value);
    else
        lua_pushnil(interpreter);
}

int PopInteger(lua_State* interpreter)
{
    const int value = static_cast<int>(lua_tointegerx(interpreter, -1, nullptr));
    lua_pop(interpreter, 1);
    return value;
}

float PopNumber(lua_State* interpreter)
{
    const float value = static_cast<float>(lua_tonumberx(interpreter, -1, nullptr));
    lua_pop(interpreter, 1);
    return value;
}

bool PopBoolean(lua_State* interpreter)
{
    const bool value = lua_toboolean(interpreter, -1) != 0;
    lua_pop(interpreter, 1);
    return value;
}

LuaObject PopObject(lua_State* interpreter)
{
    return LuaObject(interpreter, -1, true);
}
}

using LuaDetail::CurrentInterpreter;

LuaObject::LuaObject() = default;

LuaObject::LuaObject(LuaState* state, int index, bool remove) : LuaObject(state->m_Interpreter, index, remove)
{
    PLINTH_ASSERT(state == LuaState::GetCurrent());
}

LuaObject::LuaObject(lua_State* thread, int index, bool remove)
    : m_Ref{LuaState::GetCurrentId(), TakeRef(thread, index, remove)}
{}

LuaObject::LuaObject(Adopt, int32_t ref) : m_Ref{LuaState::GetCurrentId(), ref} {}

LuaObject LuaObject::FromReference(int32_t ref)
{
    return LuaObject(Adopt{}, ref);
}

LuaObject::LuaObject(const LuaObject& other) : LuaObject()
{
    *this = other;
}

LuaObject::LuaObject(LuaObject&& other) noexcept
    : m_Ref{LuaState::GetCurrentId(), other.Detach(LuaState::GetCurrentId())}
{}

LuaObject& LuaObject::operator=(const LuaObject& other)
{
    if (this == &other)
        return *this;
    Release();
    const int32_t ref = other.CurrentRef();
    if (ref != kNoRef) {
        lua_State* interpreter = CurrentInterpreter();
        lua_rawgeti(interpreter, LUA_REGISTRYINDEX, ref);
        Store(LuaState::GetCurrentId(), luaL_ref(interpreter, LUA_REGISTRYINDEX));
    }
    return *this;
}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    const int32_t id = LuaState::GetCurrentId();
    Store(id, other.Detach(id));
    return *this;
}

LuaObject::~LuaObject()
{
    Release();
}

int32_t LuaObject::RefFor(int32_t id) const
{
    if (m_Ref.id == id && m_Ref.ref != kNoRef)
        return m_Ref.ref;
    for (const IdRef& entry : m_MoreRefs)
        if (entry.id == id)
            return entry.ref;
    return kNoRef;
}

int32_t LuaObject::Detach(int32_t id)
{
    if (m_Ref.id == id && m_Ref.ref != kNoRef) {
        const int32_t ref = m_Ref.ref;
        m_Ref.ref = kNoRef;
        return ref;
    }
    for (IdRef& entry : m_MoreRefs) {
        if (entry.id == id) {
            const int32_t ref = entry.ref;
            entry = m_MoreRefs.back();
            m_MoreRefs.pop_back();
            return ref;
        }
    }
    return kNoRef;
}

// Only ever called for an id this object holds nothing for.
void LuaObject::Store(int32_t id, int32_t ref)
{
    if (ref == kNoRef)
        return;
    if (m_Ref.ref == kNoRef)
        m_Ref = IdRef{id, ref};
    else
        m_MoreRefs.push_back(IdRef{id, ref});
}

int32_t LuaObject::CurrentRef() const
{
    return RefFor(LuaState::GetCurrentId());
}

void LuaObject::Release()
{
    const int32_t ref = Detach(LuaState::GetCurrentId());
    if (ref == kNoRef)
        return;
    // The slot is cleared rather than handed to luaL_unref, which may add its free-list key to the
    // registry: that allocates and so can raise, and a release runs in destructors. luaL_ref takes
    // cleared slots again, as it takes any slot past the registry's border.
    if (LuaState* state = LuaState::GetCurrent()) {
        lua_pushnil(state->m_Interpreter);
        lua_rawseti(state->m_Interpreter, LUA_REGISTRYINDEX, ref);
    }
}

void LuaObject::Push() const
{
    Push(CurrentInterpreter());
}

void LuaObject::Push(lua_State* thread) const
{
    const int32_t ref = CurrentRef();
    if (ref == kNoRef)
        lua_pushnil(thread);
    else
        lua_rawgeti(thread, LUA_REGISTRYINDEX, ref);
}

bool LuaObject::IsValid() const
{
    return CurrentRef() != kNoRef;
}

bool LuaObject::IsTable() const
{
    const LuaState* state = LuaState::GetCurrent();
    if (!state || !IsValid())
        return false;
    lua_State* interpreter = state->m_Interpreter;
    Push(interpreter);
    const bool table = lua_istable(interpreter, -1);
    lua_pop(interpreter, 1);
    return table;
}

LuaObject LuaObject::operator[](const char* key) const
{
    return GetField(key);
}

// The field readers restore the stack top by hand rather than with a guard object: a lookup may raise
// through a metamethod, and a Lua error longjmps over destructors.
LuaObject LuaObject::GetField(const char* key) const
{
    lua_State* interpreter = CurrentInterpreter();
    const int top = lua_gettop(interpreter);
    Push(interpreter);
    lua_pushstring(interpreter, key);
    lua_gettable(interpreter, -2);
    LuaObject value(interpreter, -1);
    lua_settop(interpreter, top);
    return value;
}

LuaObject LuaObject::GetTableField(const char* key) const
{
    return IsTable() ? GetField(key) : LuaObject();
}

LuaObject LuaObject::GetAt(int key) const
{
    lua_State* interpreter = CurrentInterpreter();
    const int top = lua_gettop(interpreter);
    Push(interpreter);
    lua_pushinteger(interpreter, key);
    lua_gettable(interpreter, -2);
    LuaObject value(interpreter, -1);
    lua_settop(interpreter, top);
    return value;
}

bool LuaObject::GetBool(const char* key, bool defaultValue) const
{
    lua_State* interpreter = CurrentInterpreter();
    const int top = lua_gettop(interpreter);
    Push(interpreter);
    lua_pushstring(interpreter, key);
    lua_gettable(interpreter, -2);
    const bool value =
        lua_type(interpreter, -1) == LUA_TNIL ? defaultValue : lua_toboolean(interpreter, -1) != 0;
    lua_settop(interpreter, top);
    return value;
}

int LuaObject::GetInt(const char* key, int defaultValue) const
{
    lua_State* interpreter = CurrentInterpreter();
    const int top = lua_gettop(interpreter);
    Push(interpreter);
    lua_pushstring(interpreter, key);
    lua_gettable(interpreter, -2);
    const int value = lua_type(interpreter, -1) == LUA_TNIL
                          ? defaultValue
                          : static_cast<int>(lua_tointegerx(interpreter, -1, nullptr));
    lua_settop(interpreter, top);
    return value;
}

float LuaObject::GetFloat(const char* key, float defaultValue) const
{
    lua_State* interpreter = CurrentInterpreter();
    const int top = lua_gettop(interpreter);
    Push(interpreter);
    lua_pushstring(interpreter, key);
    lua_gettable(interpreter, -2);
    const float value = lua_type(interpreter, -1) == LUA_TNIL
                            ? defaultValue
                            : static_cast<float>(lua_tonumberx(interpreter, -1, nullptr));
    lua_settop(interpreter, top);
    return value;
}

void LuaObject::SetField(const LuaObject& key, const LuaObject& value) const
{
    lua_State* interpreter = CurrentInterpreter();
    const int top = lua_gettop(interpreter);
    Push(interpreter);
    key.Push(interpreter);
    value.Push(interpreter);
    lua_settable(interpreter, -3);
    lua_settop(interpreter, top);
}

// Built on the stack, so that no object is live while lua_next or the stores run.
LuaObject LuaObject::ShallowCopy() const
{
    lua_State* interpreter = CurrentInterpreter();
    const int top = lua_gettop(interpreter);
    lua_createtable(interpreter, 0, 0);
    const int copy = lua_gettop(interpreter);
    Push(interpreter);
    lua_pushnil(interpreter);
    while (lua_next(interpreter, -2) != 0) {
        lua_pushvalue(interpreter, -2);
        lua_insert(interpreter, -2);
        lua_settable(interpreter, copy);
    }
    lua_settop(interpreter, copy);
    LuaObject result(interpreter, copy);
    lua_settop(interpreter, top);
    return result;
}

int LuaObject::Call(int argCount, int resultCount) const
{
    LuaState* state = LuaState::GetCurrent();
    PLINTH_ASSERT(state != nullptr);
    lua_State* interpreter = state->m_Interpreter;
    const int top = lua_gettop(interpreter);
    const int functionIndex = top - argCount;

    int handlerIndex = 0;
    const LuaCFunction* handler = LuaState::GetErrorHandler();
    if (handler && *handler) {
        lua_pushcfunction(interpreter, *handler);
        lua_insert(interpreter, functionIndex);
        handlerIndex = functionIndex;
    }
    const int status = lua_pcallk(interpreter, argCount, resultCount, handlerIndex, 0, nullptr);
    if (handlerIndex != 0)
        lua_remove(interpreter, handlerIndex);
    if (status == LUA_OK) {
        const int results = resultCount >= 0 ? resultCount : lua_gettop(interpreter) - functionIndex + 1;
        LuaCheckStack(interpreter, top, results - (argCount + 1));
        return 0;
    }

    LuaCheckStack(interpreter, top, -argCount);
    // Nothing below raises: the message is copied as text and the error object then popped.
    const std::string message = LuaDetail::ErrorText(interpreter, -1);
    lua_pop(interpreter, 1);
    // Clones, so that a receiver that replaces itself does not delete itself mid-call.
    CScriptModule* module = CScriptModule::GetInstance();
    if (module && module->GetErrorListener()) {
        std::unique_ptr<CScriptModule::ErrorListener> listener(module->GetErrorListener()->Clone());
        listener->Call(message.c_str(), nullptr);
        return status;
    }
    std::unique_ptr<LuaState::ErrorCallback> callback(LuaState::GetErrorCallback());
    if (!callback)
        PLINTH_FATAL("Lua nError: %s\n", message.c_str());
    callback->Call(message.c_str(), this);
    return status;
}

void LuaObject::ReleaseSelf()
{
    if (IsValid() && LuaState::GetCurrent()) {
        lua_State* interpreter = CurrentInterpreter();
        const int top = lua_gettop(interpreter);
        Push(interpreter);
        // Raw accesses throughout: a script can reach the metatable and give it one of its own.
        if (lua_getmetatable(interpreter, -1)) {
            lua_pushstring(interpreter, "count");
            lua_rawget(interpreter, -2);
            const lua_Integer count = lua_tointegerx(interpreter, -1, nullptr);
            lua_pop(interpreter, 1);
            lua_pushstring(interpreter, "count");
            lua_pushinteger(interpreter, count - 1);
            lua_rawset(interpreter, -3);
            if (count == 1) {
                LuaDetail::AdvanceMetatableGeneration();
                lua_pushstring(interpreter, "__name");
                lua_rawget(interpreter, -2);
                if (lua_type(interpreter, -1) == LUA_TSTRING) {
                    // Only this metatable's own registry entry is dropped, whatever "__name" was made to say.
                    lua_pushvalue(interpreter, -1);
                    lua_rawget(interpreter, LUA_REGISTRYINDEX);
                    const bool own = lua_rawequal(interpreter, -1, -3) != 0;
                    lua_pop(interpreter, 1);
                    if (own) {
                        lua_pushnil(interpreter);
                        lua_rawset(interpreter, LUA_REGISTRYINDEX);
                    } else {
                        lua_pop(interpreter, 1);
                    }
                } else {
                    lua_pop(interpreter, 1);
                }
            }
            lua_pop(interpreter, 1);
            // A script that kept the handle now gets an ordinary Lua error instead of the dead object.
            lua_pushnil(interpreter);
            lua_setmetatable(interpreter, -2);
        }
        lua_pop(interpreter, 1);
        LuaCheckStack(interpreter, top, 0);
    }
    Release();
}
}
