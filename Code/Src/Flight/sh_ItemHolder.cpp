#include "Src/Flight/sh_ItemHolder.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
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

void SetNumber(lua_State* l, const char* key, float value)
{
    lua_pushnumber(l, value);
    lua_setfield(l, -2, key);
}

void SetBool(lua_State* l, const char* key, bool value)
{
    lua_pushboolean(l, value ? 1 : 0);
    lua_setfield(l, -2, key);
}
}

ItemHolder::ItemHolder()
{
    ReadReferenceSpace();
}

ItemHolder::~ItemHolder()
{
    if (m_TerminateHook.IsValid())
        m_TerminateHook.Call(m_ScriptSelf);
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::ItemHolder");
}

void ItemHolder::ReadReferenceSpace()
{
    const float sy = KettleCore::Render::MatrixUpdater::GetWorldScale().y;
    m_Scale = 1.0f / sy;
    m_ShiftY = -KettleCore::Render::MatrixUpdater::GetWorldOffset();
}

void ItemHolder::SetScript(Orvane::CScript* script, const char* globalName)
{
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
    ReadReferenceSpace();
    for (int32_t action : {kPointerMoving, kPointerPressed, kPointerReleased})
        if (const Orvane::CMappedInput::Pointer* pointer = input.GetPointer(action)) {
            m_PointerX = pointer->x * m_Scale + offsetX;
            m_PointerY = (pointer->y + m_ShiftY) * m_Scale + offsetY;
        }
    if (!m_CheckInputHook.IsValid())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    m_InputTable.Push();
    SetNumber(l, "PointerPosX", m_PointerX);
    SetNumber(l, "PointerPosY", m_PointerY);
    SetBool(l, "LmbPressed", input.GetPointer(kPointerPressed) != nullptr);
    SetBool(l, "LmbReleased", input.GetPointer(kPointerReleased) != nullptr);
    SetBool(l, "PointerMoved", input.GetPointer(kPointerMoving) != nullptr);
    lua_pop(l, 1);
    CallCheckInput();
}

void ItemHolder::ReleasePointer()
{
    if (!m_CheckInputHook.IsValid())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    m_InputTable.Push();
    SetBool(l, "LmbReleased", true);
    lua_pop(l, 1);
    CallCheckInput();
}

void ItemHolder::CallCheckInput() const
{
    m_CheckInputHook.Call(m_ScriptSelf, m_InputTable);
}

void ItemHolder::SetOffset(float x, float y)
{
    m_OffsetX = x;
    m_OffsetY = y;
}
}
