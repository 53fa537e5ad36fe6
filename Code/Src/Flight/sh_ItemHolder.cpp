/*
 * Binds a Lua table to the pointer input of a flight. SetScript caches the table's hooks and
 * creates one input table, which CheckInput and ReleasePointer fill before both go through
 * CallCheckInput. Because that table is reused, a field keeps its value until it is written again.
 * The pointer position outlives the frame too, so a frame without a pointer record repeats the
 * last one.
 */
#include "Src/Flight/sh_ItemHolder.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_InputTable.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Script/sh_ScriptManager.h"

#include <lua5.3/lua.hpp>

namespace Skyhaul
{
namespace
{
constexpr int32_t kPointerPressed = 43;
constexpr int32_t kPointerReleased = 44;
constexpr int32_t kPointerMoving = 50;

// ReadReferencePointer lets the last entry with a record win, so a release outranks a press and a
// press outranks a move.
constexpr int32_t kItemHolderPointerActions[] = {kPointerMoving, kPointerPressed, kPointerReleased};
}

ItemHolder::ItemHolder() = default;

ItemHolder::~ItemHolder()
{
    // Runs in the destructor's body, while the cached Lua references are still alive.
    if (m_TerminateHook.IsValid())
        m_TerminateHook.Call(m_ScriptSelf);
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::ItemHolder");
}

void ItemHolder::SetScript(Orvane::CScript* script, const char* globalName)
{
    // The old references are dropped before the early return below, so a failed bind leaves no
    // hook of the previous script callable.
    m_Script = script;
    m_ScriptSelf = Orvane::LuaObject();
    m_InitHook = Orvane::LuaObject();
    m_CheckInputHook = Orvane::LuaObject();
    m_TerminateHook = Orvane::LuaObject();
    m_InputTable = Orvane::LuaObject();
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!script || !state || !state->GetGlobals())
        return;
    lua_State* l = state->m_Interpreter;
    const char* name = globalName ? globalName : "";
    lua_getglobal(l, name);
    if (lua_istable(l, -1)) {
        m_ScriptSelf = Orvane::LuaObject(state, -1, true);
        m_InitHook = m_ScriptSelf.GetField("Init");
        m_CheckInputHook = m_ScriptSelf.GetField("CheckInput");
        m_TerminateHook = m_ScriptSelf.GetField("Terminate");
    } else {
        // lua_getglobal pushes a value even for an unknown name, so it has to be popped here to
        // keep the stack level.
        lua_pop(l, 1);
        Plinth::Log("ItemHolder: the script defines no table \"%s\"; nothing of it is called\n", name);
    }
    lua_newtable(l);
    m_InputTable = Orvane::LuaObject(state, -1, true);
}

void ItemHolder::CallInit(PlayContext* playContext)
{
    if (m_InitHook.IsValid())
        m_InitHook.Call(m_ScriptSelf, playContext, this);
}

void ItemHolder::CheckInput(const Orvane::CMappedInput& input, float offsetX, float offsetY)
{
    // Without a record this frame the pointer stays where it was last seen.
    ReferencePointer pointer{m_PointerX, m_PointerY};
    ReadReferencePointer(input, kItemHolderPointerActions, 3, offsetX, offsetY, pointer);
    // Stored before the hook is tested, so the position getters stay current without a script.
    m_PointerX = pointer.x;
    m_PointerY = pointer.y;
    if (!m_CheckInputHook.IsValid())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    m_InputTable.Push();
    SetInputNumber(l, "PointerPosX", m_PointerX);
    SetInputNumber(l, "PointerPosY", m_PointerY);
    // All three flags are written on each call, which also clears the LmbReleased that
    // ReleasePointer may have left set.
    SetInputBool(l, "LmbPressed", input.GetPointer(kPointerPressed) != nullptr);
    SetInputBool(l, "LmbReleased", input.GetPointer(kPointerReleased) != nullptr);
    SetInputBool(l, "PointerMoved", input.GetPointer(kPointerMoving) != nullptr);
    lua_pop(l, 1);
    CallCheckInput();
}

void ItemHolder::ReleasePointer()
{
    if (!m_CheckInputHook.IsValid())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    m_InputTable.Push();
    // Only this field changes; the script sees the position from the last CheckInput.
    SetInputBool(l, "LmbReleased", true);
    lua_pop(l, 1);
    CallCheckInput();
}

void ItemHolder::CallCheckInput() const
{
    m_CheckInputHook.Call(m_ScriptSelf, m_InputTable);
}

// Only stores the values. CheckInput works with the offsets its caller passes in, so a new offset
// moves the pointer only once the caller hands it over.
void ItemHolder::SetOffset(float x, float y)
{
    m_OffsetX = x;
    m_OffsetY = y;
}
}
