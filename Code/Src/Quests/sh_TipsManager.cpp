// Tips manager: the script's life cycle, the location guard, the language font and the tip texts.
#include "Src/Quests/sh_TipsManager.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextFormat.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/sh_GameContext.h"

#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextFormat;
using KettleCore::Utilities::TextHelper;
using KettleCore::Utilities::TextValue;
using Callback = Orvane::FunctionMember<void, TipsManager, int32_t>;

// Lets the dispatcher hand the event on to the handlers after this one.
constexpr int32_t kEventPassedOn = 3;

Orvane::LuaObject TipsManagerGlobal(const char* name)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    return state && state->GetGlobals() ? state->GetGlobals()->GetField(name) : Orvane::LuaObject();
}

// The word between a braced opening tag and a braced closing tag; what follows an opening tag that
// no other brace follows is dropped; a text without both braces is used whole.
std::string TipsManagerInnerText(std::string text)
{
    if (text.find('{') == std::string::npos || text.find('}') == std::string::npos)
        return text;
    text = text.substr(text.find('}') + 1);
    const size_t open = text.find('{');
    return open == std::string::npos ? std::string() : text.substr(0, open);
}
}

TipsManager::TipsManager() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    SubscribeToEvent(kLocationDataEvent);
    if (ScriptManager* scripts = ScriptManager::GetInstance()) {
        scripts->ExecuteGlobalScript(kScript, kScriptGlobal);
        scripts->AddOnCreateCallback(Callback(this, &TipsManager::LoadScript), this);
        scripts->AddOnResumeCallback(Callback(this, &TipsManager::ReloadScript), this);
        scripts->AddOnDestroyCallback(Callback(this, &TipsManager::TerminateScript), this);
    }
    LoadScript(ScriptManager::kGlobalEnvironment);
}

TipsManager::~TipsManager()
{
    UnregisterAsEventHandler();
    // The script manager keeps no other account of its callbacks' owners.
    if (ScriptManager* scripts = ScriptManager::GetInstance())
        scripts->RemoveCallbacks(this);
    // Only the current Lua state's table is told: the references held for a state that is gone went
    // with it, and IsTable answers false without a current state.
    CallTerminate();
}

void TipsManager::SetTextObject(Orvane::Layout::CTextObject* object)
{
    m_TextObject = object;
    m_Text = nullptr;
    if (object) {
        m_Text = new Orvane::Layout::CPlainText();
        object->SetTextSource(m_Text);
    }
}

void TipsManager::CreateTip()
{
    m_TipSet = false;
    if (m_Script.IsValid())
        m_CreateTipFunction.Call(m_Script);
}

void TipsManager::RefreshTipText()
{
    if (m_TextObject)
        m_TextObject->Invalidate();
}

int32_t TipsManager::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    // Without the script's table (a state that never ran it) there is nobody to tell; a table that
    // lacks the function is the script's error.
    if (game && std::strcmp(game->GetName(), kLocationDataEvent) == 0 && m_Script.IsValid())
        m_LocationLoadFunction.Call(m_Script, game->GetArg<int32_t>(kLocationArgument));
    return kEventPassedOn;
}

bool TipsManager::IsCurrentLocation(int32_t location) const
{
    const GameContext* game = GameContext::GetInstance();
    const LocationContext* current = game ? game->GetLocationContext() : nullptr;
    return current && current->GetCurrentLocation() == location;
}

// The languages with a font family of their own draw general phrases with their GUI font and the
// location's phrases with the placeholder font that the location's own fonts replace.
void TipsManager::ApplyLanguageFont(const char* key, int32_t location)
{
    if (ResourceHelper::SlotOfLanguage(Plinth::Language::GetCurrent()) == ResourceHelper::LanguageSlot::Count)
        return;
    if (TextHelper::IsCommonPhrase(key, unsigned(location))) {
        m_TextObject->SetFont(ResourceHelper::GetLanguageFont());
    } else {
        m_TextObject->SetFont(ResourceHelper::GetLanguagePlaceholderFont());
        m_TextObject->RequestResources();
    }
}

void TipsManager::ShowText(const char* text)
{
    if (m_Text)
        TextHelper::SetPlainText(m_Text, "%s", text);
}

void TipsManager::SetTip(const char* key, int32_t location)
{
    if (!m_TextObject || !IsCurrentLocation(location))
        return;
    ApplyLanguageFont(key, location);
    ShowText(TextHelper::GetPhraseText(key, unsigned(location)).CStr());
    m_TipSet = true;
}

void TipsManager::SetCombinedTip(const char* formatKey, const char* textKey, int32_t location)
{
    if (!m_TextObject || !IsCurrentLocation(location))
        return;
    ApplyLanguageFont(formatKey, location);
    const CString format = TextHelper::GetPhraseText(formatKey, unsigned(location));
    const std::string inner =
        TipsManagerInnerText(TextHelper::GetPhraseText(textKey, unsigned(location)).CStr());
    // The format is a phrase of a dictionary that may come with a download.
    const TextValue value = TextValue::Of(inner.c_str());
    std::string text;
    if (TextFormat::Format(format.CStr(), &value, 1, text)) {
        ShowText(text.c_str());
    } else {
        Plinth::Log("TipsManager: the phrase \"%s\" does not take one text; shown as it is\n", formatKey);
        ShowText(format.CStr());
    }
    m_TipSet = true;
}

void TipsManager::FetchScript()
{
    m_Script = TipsManagerGlobal(kScriptGlobal);
    // Fields of anything but a table would raise outside a protected call.
    const bool table = m_Script.IsTable();
    const auto field = [this, table](const char* name) {
        return table ? m_Script.GetField(name) : Orvane::LuaObject();
    };
    m_InitFunction = field("Init");
    m_LocationLoadFunction = field("OnLocationStatisticsLoad");
    m_CreateTipFunction = field("CreateTip");
}

void TipsManager::LoadScript(int32_t)
{
    FetchScript();
    if (m_InitFunction.IsValid())
        m_InitFunction.Call(m_Script, this);
}

void TipsManager::ReloadScript(int32_t)
{
    FetchScript();
}

void TipsManager::TerminateScript(int32_t)
{
    CallTerminate();
}

void TipsManager::CallTerminate()
{
    if (!m_Script.IsTable())
        return;
    const Orvane::LuaObject terminate = m_Script.GetField("Terminate");
    if (terminate.IsValid())
        terminate.Call(m_Script, this);
}
}
