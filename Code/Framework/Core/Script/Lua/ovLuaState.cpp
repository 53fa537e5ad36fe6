// The Lua interpreter of one script environment: creation with the engine's allocator, the ".me"
// back-pointer, chunk loading and running with error reporting, the per-state hooks, the stack guard and
// the stack check.
#include "Framework/Core/Script/Lua/ovLuaState.h"

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLua_private.h"
#include "Plinth/Plinth.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace Orvane
{
LuaState* LuaState::s_Current = nullptr;
int32_t LuaState::s_CurrentId = 0;

namespace
{
constexpr const char* kSelfGlobal = ".me";

// Lua's allocation protocol on the C heap. A failed request returns null and Lua reports a memory error
// from the protected call in progress, so nothing here aborts.
void* Allocate(void*, void* block, size_t, size_t newSize)
{
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

const char* ChunkNameText(const char* chunkName)
{
    return chunkName ? chunkName : "?";
}

// A text-only load refuses a precompiled chunk with the interpreter's own terse message; ours says why.
const char* RefusalOf(const char* source, std::size_t size, LuaState::ChunkMode mode)
{
    const bool precompiled = size != 0 && source[0] == LUA_SIGNATURE[0];
    return mode == LuaState::ChunkMode::Text && precompiled ? LuaState::kPrecompiledRefused : nullptr;
}
}

namespace LuaDetail
{
std::string ErrorText(lua_State* interpreter, int index)
{
    const int type = lua_type(interpreter, index);
    if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(interpreter, index, &length);
        return std::string(text, length);
    }
    // A number is formatted here: lua_tolstring would convert it in its slot, which allocates and so can
    // raise, and this runs where an error must not be raised.
    if (type == LUA_TNUMBER) {
        char text[64];
        if (lua_isinteger(interpreter, index)) {
            std::snprintf(text, sizeof(text), LUA_INTEGER_FMT, lua_tointegerx(interpreter, index, nullptr));
        } else {
            std::snprintf(text, sizeof(text), LUA_NUMBER_FMT, lua_tonumberx(interpreter, index, nullptr));
            // As Lua writes a float that looks like an integer.
            if (std::strspn(text, "-0123456789") == std::strlen(text))
                std::strncat(text, ".0", sizeof(text) - std::strlen(text) - 1);
        }
        return text;
    }
    return std::string("(error object is a ") + luaL_typename(interpreter, index) + " value)";
}
}

LuaState::LuaState(bool openLibs)
{
    m_Interpreter = lua_newstate(Allocate, nullptr);
    if (!m_Interpreter)
        PLINTH_FATAL("%s", "Cannot create the Lua interpreter");
    s_Current = this;

    LuaStackGuard guard(this);
    m_Globals = new LuaObject();
    if (openLibs)
        luaL_openlibs(m_Interpreter);
    // The global table itself rather than the global "_G": without the base library there is no "_G".
    lua_pushglobaltable(m_Interpreter);
    *m_Globals = LuaObject(this, -1, true);
    lua_pushlightuserdata(m_Interpreter, this);
    lua_setglobal(m_Interpreter, kSelfGlobal);
}

LuaState::~LuaState()
{
    // Closing runs finalizers that look for the current state; afterwards no dangling one is left.
    LuaState* previous = s_Current;
    s_Current = this;
    *m_Globals = LuaObject();
    delete m_Globals;
    m_Globals = nullptr;
    lua_close(m_Interpreter);
    m_Interpreter = nullptr;
    LuaDetail::AdvanceMetatableGeneration();
    delete m_PrintCallback;
    delete m_ErrorCallback;
    s_Current = previous == this ? nullptr : previous;
}

LuaObject LuaState::GetCurrentGlobal(const char* name)
{
    return s_Current && s_Current->m_Globals ? s_Current->m_Globals->GetField(name) : LuaObject();
}

LuaState* LuaState::FromLuaState(lua_State* interpreter)
{
    // A raw read: a script may have given _G an __index, and only the light userdata stored by the
    // constructor is a state (a full userdata put there by a script is not).
    lua_pushglobaltable(interpreter);
    lua_pushstring(interpreter, kSelfGlobal);
    lua_rawget(interpreter, -2);
    void* self = lua_type(interpreter, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(interpreter, -1) : nullptr;
    lua_pop(interpreter, 2);
    return static_cast<LuaState*>(self);
}

int LuaState::Load(const char* source, const char* chunkName, std::size_t size, ChunkMode mode)
{
    PLINTH_ASSERT(source != nullptr);
    return luaL_loadbufferx(m_Interpreter, source, size == kTextLength ? std::strlen(source) : size,
                            chunkName, mode == ChunkMode::Text ? "t" : "bt");
}

int LuaState::Fail(int status, const char* chunkName, const char* replacement)
{
    const std::string message = replacement ? replacement : LuaDetail::ErrorText(m_Interpreter, -1);
    // A clone, so that a callback that replaces the current one does not delete itself mid-call.
    std::unique_ptr<ErrorCallback> callback(GetErrorCallback());
    if (!callback)
        PLINTH_FATAL("Lua nError: %s (in %s)\n", message.c_str(), ChunkNameText(chunkName));
    const std::string report = message + " (in " + ChunkNameText(chunkName) + ")";
    callback->Call(report.c_str(), nullptr);
    lua_pop(m_Interpreter, 1);
    return status;
}

int LuaState::RunString(const char* source, const char* chunkName, int resultCount, std::size_t size,
                        ChunkMode mode)
{
    int status = Load(source, chunkName, size, mode);
    if (status != LUA_OK)
        return Fail(status, chunkName, RefusalOf(source, size, mode));
    status = lua_pcallk(m_Interpreter, 0, resultCount, 0, 0, nullptr);
    if (status != LUA_OK)
        return Fail(status, chunkName);
    return 0;
}

int LuaState::Compile(const char* source, const char* chunkName, std::size_t size, ChunkMode mode)
{
    const int status = Load(source, chunkName, size, mode);
    if (status != LUA_OK)
        return Fail(status, chunkName, RefusalOf(source, size, mode));
    return 0;
}

void LuaState::SetErrorCallback(const ErrorCallback* callback)
{
    if (!s_Current)
        return;
    delete s_Current->m_ErrorCallback;
    s_Current->m_ErrorCallback = callback ? callback->Clone() : nullptr;
}

LuaState::ErrorCallback* LuaState::GetErrorCallback()
{
    return s_Current && s_Current->m_ErrorCallback ? s_Current->m_ErrorCallback->Clone() : nullptr;
}

void LuaState::SetPrintCallback(const PrintCallback* callback)
{
    if (!s_Current)
        return;
    delete s_Current->m_PrintCallback;
    s_Current->m_PrintCallback = callback ? callback->Clone() : nullptr;
}

LuaState::PrintCallback* LuaState::GetPrintCallback()
{
    return s_Current && s_Current->m_PrintCallback ? s_Current->m_PrintCallback->Clone() : nullptr;
}

void LuaState::SetMessageHandler(LuaCFunction handler)
{
    if (s_Current)
        s_Current->m_MessageHandler = handler;
}

LuaStackGuard::LuaStackGuard(LuaState* state) : LuaStackGuard(state->m_Interpreter) {}

LuaStackGuard::LuaStackGuard(lua_State* interpreter) : m_State(interpreter), m_Top(lua_gettop(interpreter)) {}

LuaStackGuard::~LuaStackGuard()
{
    if (lua_gettop(m_State) > m_Top)
        lua_settop(m_State, m_Top);
}

#ifndef NDEBUG
void LuaCheckStack(lua_State* interpreter, int savedTop, int expectedDelta)
{
    const int top = lua_gettop(interpreter);
    if (top != savedTop + expectedDelta)
        PLINTH_FATAL("Lua stack unbalanced: top %d, expected %d", top, savedTop + expectedDelta);
}

int LuaDebugTop(lua_State* interpreter)
{
    return lua_gettop(interpreter);
}
#endif
}
