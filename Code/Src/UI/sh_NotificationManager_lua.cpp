// The script side of the notification manager: the method table "LuaExposed.Skyhaul::NotificationManager"
// and the hand-over of the object to the "NotificationManager" script table of each script environment.
#include "Src/UI/sh_NotificationManager.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Event/sh_EventHelper.h"

namespace Skyhaul
{
namespace
{
constexpr const char* kNotificationScriptBindFunction = "SetNotificationManager";

// The event's name travels as the action's Arguments; a name no event is registered under sends nothing.
void SendNotificationScriptEvent(Orvane::UI::ActionParameters* parameters)
{
    if (parameters && *parameters->GetArguments())
        EventHelper::SendEvent(parameters->GetArguments());
}

void NotificationScriptAdd(NotificationManager* self, int32_t type, float duration, const char* textKey,
                           const char* eventName)
{
    NotificationData notification;
    notification.type = type;
    notification.duration = duration;
    // The dictionary text is shown as it stands: it never becomes a format.
    notification.text =
        textKey && *textKey ? KettleCore::Utilities::TextHelper::GetPhraseText(textKey, 0) : CString("");
    if (eventName && *eventName) {
        const Orvane::FunctionFunction<void, Orvane::UI::ActionParameters*> send(
            &SendNotificationScriptEvent);
        notification.action.SetCallable(&send);
        notification.action.GetParameters()->SetArguments(eventName);
    }
    self->AddNotification(notification);
}

bool NotificationScriptIsInQueue(NotificationManager* self, int32_t type)
{
    return self->IsNotificationInQueue(type);
}
}

const Orvane::LuaClassDef& NotificationManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<NotificationManager>("Skyhaul::NotificationManager")
            .SelfFunction("AddNotification", &NotificationScriptAdd)
            .SelfFunction("IsNotificationInQueue", &NotificationScriptIsInQueue)
            .Build();
    return def;
}

void NotificationManager::BindScript(int32_t)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject table = state->GetGlobals()->GetField(kScriptGlobal);
    if (!table.IsTable())
        return;
    const Orvane::LuaObject bind = table.GetField(kNotificationScriptBindFunction);
    // Anything else under the name is the script's own business, not a call to make.
    lua_State* interpreter = state->m_Interpreter;
    bind.Push(interpreter);
    const bool callable = lua_isfunction(interpreter, -1);
    lua_pop(interpreter, 1);
    if (callable)
        bind.Call(table, this);
}
}
