// One Lua 5.3 interpreter with the engine's per-interpreter hooks (error callback, print callback, message
// handler) and a reference to its global table, plus the process-wide current state and state id that
// every Lua operation of the engine works on, and the stack guard and check the binding layer uses.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace Orvane
{
class LuaObject;

using LuaCFunction = int (*)(lua_State*);

class LuaState
{
public:
    // Receives every script error: the message and, when known, the function object that failed.
    using ErrorCallback = FunctionBase<void, const char*, const LuaObject*>;
    // Receives each line written by the engine's print.
    using PrintCallback = FunctionBase<void, const char*>;

    // Builds the interpreter and makes this the current state; the current id is left alone.
    explicit LuaState(bool openLibs);
    // Makes this the current state for the teardown and leaves the current pointer at this (dead)
    // object: the owner selects another state afterwards.
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The reference to _G, owned by the state.
    LuaObject* GetGlobals() const { return m_Globals; }

    static LuaState* GetCurrent() { return s_Current; }
    // The global of that name in the current state; nil without a current state.
    static LuaObject GetCurrentGlobal(const char* name);
    static void SetCurrent(LuaState* state) { s_Current = state; }
    static int32_t GetCurrentId() { return s_CurrentId; }
    static void SetCurrentId(int32_t id) { s_CurrentId = id; }
    // The state that owns an interpreter, read from its global ".me"; null when that global is not the
    // light userdata this class stored.
    static LuaState* FromLuaState(lua_State* interpreter);

    // Length of a zero-terminated source text.
    static constexpr std::size_t kTextLength = static_cast<std::size_t>(-1);

    // What a chunk may be. The interpreter does not verify precompiled chunks (a damaged one can crash
    // it), so only sources from the program's own installed data may be precompiled.
    enum class ChunkMode
    {
        Text,
        TextOrPrecompiled,
    };
    // The message a refused precompiled chunk fails with, before " (in chunkName)".
    static constexpr const char* kPrecompiledRefused =
        "precompiled chunk refused: only the installed game data may hold precompiled scripts";

    // Compiles and runs a chunk; 0 on success, the chunk's resultCount results then stay on the stack.
    // On failure the current state's error callback gets "message (in chunkName)" and the stack is left
    // as it was; without a callback the failure is fatal. Nothing here raises a Lua error. Source text,
    // or with ChunkMode::TextOrPrecompiled also a precompiled chunk; the header of a precompiled chunk
    // holds a zero byte, so one runs only when its size is given.
    int RunString(const char* source, const char* chunkName, int resultCount, std::size_t size = kTextLength,
                  ChunkMode mode = ChunkMode::Text);
    // As RunString without running: on success the compiled function is left on the stack.
    int Compile(const char* source, const char* chunkName, std::size_t size = kTextLength,
                ChunkMode mode = ChunkMode::Text);

    // The callbacks and the message handler always belong to the current state; with no current state
    // the setters do nothing and the getters answer null.
    // Deletes the current callback and stores a clone of the given one (null clears it).
    static void SetErrorCallback(const ErrorCallback* callback);
    // A fresh clone, or null; the caller deletes it.
    static ErrorCallback* GetErrorCallback();
    static void SetPrintCallback(const PrintCallback* callback);
    static PrintCallback* GetPrintCallback();
    static void SetMessageHandler(LuaCFunction handler);
    // The address of the current state's message-handler slot (null when there is no current state).
    static LuaCFunction* GetErrorHandler() { return s_Current ? &s_Current->m_MessageHandler : nullptr; }

private:
    int Load(const char* source, const char* chunkName, std::size_t size, ChunkMode mode);
    int Fail(int status, const char* chunkName, const char* message = nullptr);

    ErrorCallback* m_ErrorCallback = nullptr;
    PrintCallback* m_PrintCallback = nullptr;
    LuaCFunction m_MessageHandler = nullptr;

public:
    // Public to the binding layer: every binding reads it directly.
    lua_State* m_Interpreter = nullptr;

private:
    LuaObject* m_Globals = nullptr;

    static LuaState* s_Current;
    static int32_t s_CurrentId;
};

// Saves the stack top and, on leaving the scope, trims the stack back to it when it has grown; a stack
// that shrank below the saved top is left alone. Only for scopes where nothing can raise a Lua error
// (engine code outside any protected call, where an error ends the program through the panic
// function): an error longjmps over the destructor.
class LuaStackGuard
{
public:
    explicit LuaStackGuard(LuaState* state);
    explicit LuaStackGuard(lua_State* interpreter);
    ~LuaStackGuard();
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

private:
    lua_State* m_State;
    int m_Top;
};

// Debug builds: fatal "Lua stack unbalanced: top %d, expected %d" unless the stack top is savedTop +
// expectedDelta. Release builds: nothing. A plain call rather than a scope object: a Lua error longjmps
// over C++ destructors, so the check goes after the last call that can raise and is simply not reached
// when one does.
// LuaDebugTop gives the stack top for a later LuaCheckStack; release builds do not read it.
#ifndef NDEBUG
void LuaCheckStack(lua_State* interpreter, int savedTop, int expectedDelta);
int LuaDebugTop(lua_State* interpreter);
#else
inline void LuaCheckStack(lua_State*, int, int) {}
inline int LuaDebugTop(lua_State*)
{
    return 0;
}
#endif
}
