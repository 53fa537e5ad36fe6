// Carries the player's pointer into the script of the item the player is holding: converts each
// frame's pointer into the flight's 16:9 reference space, shifted by the held item's offset, fills the
// script's input table and calls its "CheckInput". The script says through
// "LuaExposed.Skyhaul::ItemHolder" whether it holds an item and how far the item sits from the pointer.
// The flight manager owns one per flight and feeds it while a level runs. Main thread only.
//
// The script's "Init", "CheckInput" and "Terminate" are cached from its table in SetScript and called
// with the table as self; one without a value in the current Lua state is skipped.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

namespace Orvane
{
class CMappedInput;
class CScript;
}

namespace Skyhaul
{
class PlayContext;

class ItemHolder : public Orvane::LuaExposed<ItemHolder>
{
public:
    ItemHolder();
    // Runs the script's "Terminate".
    ~ItemHolder();
    ItemHolder(const ItemHolder&) = delete;
    ItemHolder& operator=(const ItemHolder&) = delete;

    // The script's table is the global of that name; a null script binds nothing.
    void SetScript(Orvane::CScript* script, const char* globalName);
    // Init(self, play context, holder).
    void CallInit(PlayContext* playContext);
    // The pointer of the moving, pressed and released records, the last one present winning.
    void CheckInput(const Orvane::CMappedInput& input, float offsetX, float offsetY);
    // Tells the script of a release without a new pointer position.
    void ReleasePointer();

    void SetActive(bool active) { m_Active = active; }
    void SetOffset(float x, float y);
    void RemoveOffset() { SetOffset(0.0f, 0.0f); }

    bool IsActive() const { return m_Active; }
    float GetOffsetX() const { return m_OffsetX; }
    float GetOffsetY() const { return m_OffsetY; }
    // The last converted pointer position.
    float GetPointerX() const { return m_PointerX; }
    float GetPointerY() const { return m_PointerY; }
    Orvane::CScript* GetScript() const { return m_Script; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    void CallCheckInput() const;

    bool m_Active = false;
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    float m_PointerX = 0.0f;
    float m_PointerY = 0.0f;
    Orvane::CScript* m_Script = nullptr;
    Orvane::LuaObject m_ScriptSelf;
    Orvane::LuaObject m_InputTable;
    Orvane::LuaObject m_InitHook;
    Orvane::LuaObject m_CheckInputHook;
    Orvane::LuaObject m_TerminateHook;
};
}
