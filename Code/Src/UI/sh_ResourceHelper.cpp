// The resource helper.
#include "Src/UI/sh_ResourceHelper.h"

#include "Framework/Resources/ovResourceManager.h"

#include <array>

namespace Skyhaul::ResourceHelper
{
namespace
{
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

Switcher& State()
{
    static Switcher switcher;
    return switcher;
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
    State().locationFontsActive = active;
}

bool AreLocationFontsActive()
{
    return State().locationFontsActive;
}

void SwitchLanguageFonts() {}

void ReleaseLanguageFonts() {}
}
