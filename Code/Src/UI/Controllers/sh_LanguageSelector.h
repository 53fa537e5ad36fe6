// One entry of the language list: a flag per known language code (only the entry's own language's
// flag shows), and a press-and-release that runs the entry's action with the language index as its
// arguments. The entry of the saved language shows focused and ignores input. Entries are cloned from
// the list's template. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SliderObject.h"

#include <map>
#include <string>

namespace Skyhaul
{
class LanguageSelector : public SliderObject
{
public:
    // The codes flags are known by, as the layouts' "UI_ObjectID" names them.
    static constexpr const char* kFlagCodes[] = {"UK", "DE", "FR", "ES", "IT", "RU", "JP", "KO", "ZH_HANS"};
    static constexpr const char* kAnalyticsName = "LanguageButton";

    // The code, or null when it is none of kFlagCodes.
    static const char* FindFlagCode(const char* code);

    LanguageSelector();
    ~LanguageSelector() override;

    // The states' objects hidden and the always-on ones shown, the press and inside flags cleared,
    // Focused kept, anything else back to Idle, all without animation. Children are left alone and the
    // entry never locks.
    void Reset() override;
    void HandleInput(Orvane::CMappedInput& input) override;
    const char* GetNamePrefix() const override { return "LanguageSelector-"; }
    // The slider object's registration, then a flag object entered under its code.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // With a copy of this entry's action; no language yet.
    LanguageSelector* Clone() const override;

    // The code is not copied and must outlive the entry. The action's arguments become the decimal
    // index; the saved language's entry goes Focused.
    void SetLanguage(int language, const char* code);
    // -1 without one.
    int GetLanguage() const { return m_Language; }
    // Null without one.
    const char* GetCode() const { return m_Code; }
    // Each flag shown exactly when its code is code.
    void ShowFlag(const char* code);
    const std::map<std::string, Orvane::Layout::IObject*>& GetFlags() const { return m_Flags; }

protected:
    SliderObject* CreateEmpty() const override { return new LanguageSelector; }

private:
    std::map<std::string, Orvane::Layout::IObject*> m_Flags;
    const char* m_Code = nullptr;
    int m_Language = -1;
};
}
