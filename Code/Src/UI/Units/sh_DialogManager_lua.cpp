// The script side of the dialog manager: the method table "LuaExposed.Skyhaul::DialogManager" and the
// hand-over of the object to the "DialogManager" script table of each script environment.
#include "Src/UI/Units/sh_DialogManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/UI/Units/sh_BaseUnit.h"

namespace Skyhaul
{
namespace
{
constexpr const char* kDialogScriptBindFunction = "SetCpp";

void DialogScriptShow(DialogManager* self, const char* target, const char* active, bool fade,
                      bool deactivateParent, bool deactivateSiblings)
{
    Orvane::UI::ActionParameters parameters(active, target, fade, deactivateParent, deactivateSiblings,
                                            nullptr, "", 0);
    self->ShowUnit(&parameters);
}

void DialogScriptHide(DialogManager* self, const char* unit, bool fade, bool immediately)
{
    Orvane::UI::ActionParameters parameters;
    parameters.SetActiveUnit(unit);
    parameters.SetFade(fade);
    if (immediately)
        self->FinishHideUnit(&parameters);
    else
        self->HideUnit(&parameters);
}

// Scripts ask for a plain unit; the game registers the unit base as the registry's default class. The
// flag is part of the scripts' call and means nothing here.
BaseUnit* DialogScriptLoadUnit(DialogManager* self, const char* name, const char* scene, bool)
{
    if (BaseUnit* unit = self->FindUnit(name))
        return unit;
    const Orvane::UI::Manager* ui = self->GetUIManager();
    return ui ? self->LoadUnit(name, scene, ui->GetRegistry()->GetDefaultUnitClass()) : nullptr;
}

bool DialogScriptUnloadUnit(DialogManager* self, const char* name)
{
    return self->UnloadUnit(name);
}
}

const Orvane::LuaClassDef& DialogManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<DialogManager>("Skyhaul::DialogManager")
            .SelfFunction("Show", &DialogScriptShow)
            .SelfFunction("Hide", &DialogScriptHide)
            .Method("GetActiveUnitCount", &DialogManager::GetActiveUnitCount)
            .Method("GetTopUnit", &DialogManager::GetTopUnit)
            .Method("FindUnit", &DialogManager::FindUnit)
            .SelfFunction("LoadUnit", &DialogScriptLoadUnit)
            .SelfFunction("UnloadUnit", &DialogScriptUnloadUnit)
            .Build();
    return def;
}

void DialogManager::BindScript(int32_t)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject table = state->GetGlobals()->GetField(kScriptGlobal);
    if (!table.IsTable())
        return;
    const Orvane::LuaObject bind = table.GetField(kDialogScriptBindFunction);
    // Anything else under the name is the script's own business, not a call to make.
    lua_State* interpreter = state->m_Interpreter;
    bind.Push(interpreter);
    const bool callable = lua_isfunction(interpreter, -1);
    lua_pop(interpreter, 1);
    if (callable)
        bind.Call(table, this);
}
}
