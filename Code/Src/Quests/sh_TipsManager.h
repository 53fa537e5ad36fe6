// The bridge between the tips script, which decides which gameplay tip the start and loading screen
// shows, and that screen's tip text. It runs "Script:CommonScripts.TipsManager" in the global
// environment, calls the script table "TipsManager" by name (Init, OnLocationStatisticsLoad, CreateTip,
// Terminate), and gives the script the method table "LuaExposed.Skyhaul::TipsManager"
// (sh_TipsManager_lua.cpp) through which it sets the tip text. A tip is taken only for the game's
// current location. The start screen owns the one manager. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>

namespace Orvane::Layout
{
class CPlainText;
class CTextObject;
}

namespace Skyhaul
{
class TipsManager : public EventHandler, public Orvane::LuaExposed<TipsManager>
{
public:
    static constexpr const char* kHandlerName = "TipsManager";
    static constexpr const char* kScript = "Script:CommonScripts.TipsManager";
    static constexpr const char* kScriptGlobal = "TipsManager";
    static constexpr const char* kLocationDataEvent = "UpdateLuaLocationData";
    static constexpr const char* kLocationArgument = "LocationNumber";

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Registers for "UpdateLuaLocationData", runs the script, attaches to every later script
    // environment and calls the script's Init.
    TipsManager();
    // Takes its environment callbacks back from the script manager, and calls the script's Terminate
    // only while the Lua state it fetched the table from is still current.
    ~TipsManager() override;
    TipsManager(const TipsManager&) = delete;
    TipsManager& operator=(const TipsManager&) = delete;

    // Non-null: a new empty plain text becomes the object's source (the object owns it and deletes its
    // old one). Null forgets both; the object keeps its source.
    void SetTextObject(Orvane::Layout::CTextObject* object);
    Orvane::Layout::CTextObject* GetTextObject() const { return m_TextObject; }
    // Clears the tip flag and asks the script for a tip.
    void CreateTip();
    // A tip was set since the last CreateTip.
    bool IsTipSet() const { return m_TipSet; }
    // The attached object lays its text out again.
    void RefreshTipText();

    // Passes "UpdateLuaLocationData" on to the script when its table is there; every event gets a
    // result that lets the dispatch go on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // What the script calls; both do nothing without a text object or for another location than the
    // current one.
    void SetTip(const char* key, int32_t location);
    // The format phrase filled with the text phrase (the word between its braced tags, when it has
    // braces); a format that does not take exactly one string is shown as it is.
    void SetCombinedTip(const char* formatKey, const char* textKey, int32_t location);

    // The script environment callbacks (the id is not used).
    void LoadScript(int32_t environmentId);
    void ReloadScript(int32_t environmentId);
    void TerminateScript(int32_t environmentId);

private:
    void FetchScript();
    void CallTerminate();
    bool IsCurrentLocation(int32_t location) const;
    void ApplyLanguageFont(const char* key, int32_t location);
    void ShowText(const char* text);

    bool m_TipSet = false;
    Orvane::LuaObject m_Script;
    Orvane::LuaObject m_InitFunction;
    Orvane::LuaObject m_LocationLoadFunction;
    Orvane::LuaObject m_CreateTipFunction;
    Orvane::Layout::CTextObject* m_TextObject = nullptr;
    // Owned by m_TextObject once attached.
    Orvane::Layout::CPlainText* m_Text = nullptr;
};
}
