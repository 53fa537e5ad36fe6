// The resource helper.
#include "Src/UI/sh_ResourceHelper.h"

#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"

#include <array>
#include <utility>

namespace Skyhaul::ResourceHelper
{
namespace
{
// Keeps the resource manager and the font names per language slot in one shared state, and keeps
// the current language's font requested. Names and manager have to be set before
// SwitchLanguageFonts, which releases the font of the previous switch and requests the active one
// for the new language. Count is the number of slots and also stands for a language without one,
// so it must never be used as an index.
constexpr size_t kSlotCount = static_cast<size_t>(LanguageSlot::Count);

struct Switcher
{
    Orvane::CResourceManager* resources = nullptr;
    std::array<std::string, kSlotCount> languageFonts;
    std::array<std::string, kSlotCount> activeFonts;
    // The font the last switch requested, by name: the resource may be replaced under it.
    std::string requested;
    bool locationFontsActive = false;
};

// Created on first use, so the setters work however early they are called.
Switcher& State()
{
    static Switcher switcher;
    return switcher;
}

// The slot of the languages with fonts of their own; Count for the others.
LanguageSlot SlotOfLanguage(int32_t language)
{
    switch (language) {
    case Plinth::Language::LANG_JP:
        return LanguageSlot::Japanese;
    case Plinth::Language::LANG_KO:
        return LanguageSlot::Korean;
    case Plinth::Language::LANG_ZH_HANS:
        return LanguageSlot::Chinese;
    default:
        return LanguageSlot::Count;
    }
}
}

void SetResourceManager(Orvane::CResourceManager* manager)
{
    State().resources = manager;
}

Orvane::CResourceManager* GetResourceManager()
{
    return State().resources;
}

void LoadSyncRequested()
{
    if (Orvane::CResourceManager* resources = State().resources)
        resources->LoadSyncRequested();
}

void LoadAsyncRequested()
{
    if (Orvane::CResourceManager* resources = State().resources)
        resources->LoadAsyncRequested();
}

void SetLanguageFont(LanguageSlot slot, const char* name)
{
    // The slot is not range-checked here or in the other accessors, so callers must pass one below
    // Count. Null is stored as an empty name.
    State().languageFonts[static_cast<size_t>(slot)] = name ? name : "";
}

const std::string& GetLanguageFont(LanguageSlot slot)
{
    return State().languageFonts[static_cast<size_t>(slot)];
}

void SetActiveFont(LanguageSlot slot, const char* name)
{
    State().activeFonts[static_cast<size_t>(slot)] = name ? name : "";
}

const std::string& GetActiveFont(LanguageSlot slot)
{
    return State().activeFonts[static_cast<size_t>(slot)];
}

void SetLocationFontsActive(bool active)
{
    // Only records the flag; the font request changes at the next SwitchLanguageFonts, which goes
    // by the active font names.
    State().locationFontsActive = active;
}

bool AreLocationFontsActive()
{
    return State().locationFontsActive;
}

void SwitchLanguageFonts()
{
    // Released before any early return, so changing to a language without a slot does not leave
    // the old font requested.
    ReleaseLanguageFonts();
    Switcher& switcher = State();
    const LanguageSlot slot = SlotOfLanguage(Plinth::Language::GetCurrent());
    if (!switcher.resources || slot == LanguageSlot::Count)
        return;
    const std::string& name = switcher.activeFonts[static_cast<size_t>(slot)];
    Orvane::CResourceBase* font = name.empty() ? nullptr : switcher.resources->GetResource(name.c_str());
    if (!font)
        return;
    switcher.resources->RequestResource(font, false, false);
    // Recorded only once a request was made, so each release answers exactly one request.
    switcher.requested = name;
}

void ReleaseLanguageFonts()
{
    Switcher& switcher = State();
    // The name is taken out first, so a second call in a row releases nothing. The clear is needed
    // because a moved-from string has no guaranteed content.
    const std::string name = std::move(switcher.requested);
    switcher.requested.clear();
    if (name.empty() || !switcher.resources)
        return;
    if (Orvane::CResourceBase* font = switcher.resources->GetResource(name.c_str()))
        switcher.resources->ReleaseResource(font, false, false);
}
}
