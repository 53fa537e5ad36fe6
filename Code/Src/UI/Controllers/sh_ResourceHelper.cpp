// The resource functions and the language font sets.
#include "Src/UI/Controllers/sh_ResourceHelper.h"

#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Skyhaul::ResourceHelper
{
namespace
{
// Passes resource requests on to one shared manager and lets the fonts of languages not in use be
// unloaded. SwitchLanguageFontsTo takes away the requests held on the other languages' fonts and
// remembers how many there were; RestoreLanguageFontRequests hands them back. The release
// functions restore first, so that a user's release meets the request it made. Without a manager
// the resource calls do nothing or return null.
constexpr size_t kSlotCount = static_cast<size_t>(LanguageSlot::Count);
constexpr LanguageSlot kSlots[] = {LanguageSlot::Japanese, LanguageSlot::Korean, LanguageSlot::Chinese};
constexpr const char* kDefaultFont = "Font:GUI.Fonts.DR_Agu";
// Indexed by LanguageSlot, like the placeholder table below, so the names must keep the order of
// the enum.
constexpr const char* kGuiFonts[] = {"Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.NanumGothicBold_KO",
                                     "Font:GUI.Fonts.Yuanti_ZH"};
constexpr const char* kPlaceholderFonts[] = {"Font:GUI.Fonts.Empty_JP", "Font:GUI.Fonts.Empty_KO",
                                             "Font:GUI.Fonts.Empty_ZH-HANS"};

struct Fonts
{
    Orvane::CResourceManager* resources = nullptr;
    // By name, looked up at each use: a resource list read again or unloaded replaces the resource.
    std::array<std::string, kSlotCount> languageFonts;
    // A stack per slot; since a switch restores before it takes, a slot holds at most one count.
    std::array<std::vector<int32_t>, kSlotCount> takenCounts;
    std::array<std::string, kSlotCount> activeFonts;
    bool locationFontsActive = false;
};

Fonts& State()
{
    // Constructed at the first call, so it can be used from other static initialisers too.
    static Fonts fonts;
    return fonts;
}

Orvane::CResourceBase* FontOfSlot(LanguageSlot slot)
{
    const Fonts& fonts = State();
    const std::string& name = fonts.languageFonts[static_cast<size_t>(slot)];
    return fonts.resources && !name.empty() ? fonts.resources->GetResource(name.c_str()) : nullptr;
}

// The array reference fixes the length, so a table that lacks a slot's name does not compile.
Orvane::CResourceFont* FontOfCurrentLanguage(const char* const (&names)[kSlotCount])
{
    Orvane::CResourceManager* resources = State().resources;
    if (!resources)
        return nullptr;
    const LanguageSlot slot = SlotOfLanguage(Plinth::Language::GetCurrent());
    // Count stands for a language without a slot and must be ruled out before indexing.
    const char* name = slot == LanguageSlot::Count ? kDefaultFont : names[static_cast<size_t>(slot)];
    return resources->GetResource<Orvane::CResourceFont>(name);
}

bool IsOnPath(const std::vector<Orvane::CResourceBase*>& path, const Orvane::CResourceBase* resource)
{
    return std::find(path.begin(), path.end(), resource) != path.end();
}

void RequestTree(Orvane::CResourceManager& resources, Orvane::CResourceBase* resource,
                 std::vector<Orvane::CResourceBase*>& path)
{
    // The path holds only the ancestors of the current resource: this ends a cycle, yet a resource
    // under two parents is requested once for each. A resource without children is not requested
    // here.
    if (!resource || !resource->HasChildren() || IsOnPath(path, resource))
        return;
    resources.RequestResource(resource, false, false);
    path.push_back(resource);
    for (Orvane::CResourceBase* child : resource->GetChildren())
        RequestTree(resources, child, path);
    path.pop_back();
}

void ReleaseTree(Orvane::CResourceManager& resources, Orvane::CResourceBase* resource,
                 std::vector<Orvane::CResourceBase*>& path)
{
    if (!resource || !resource->HasChildren() || IsOnPath(path, resource))
        return;
    // Must precede the reading of the children's counts: a language font whose requests were taken
    // would otherwise show 0 and be passed over below.
    RestoreLanguageFontRequests();
    resources.ReleaseResource(resource, false, false);
    path.push_back(resource);
    for (Orvane::CResourceBase* child : resource->GetChildren())
        if (child && child->GetRequestCount() >= 1)
            ReleaseTree(resources, child, path);
    path.pop_back();
}
}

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

void SetResourceManager(Orvane::CResourceManager* manager)
{
    Fonts& fonts = State();
    // The counts belong to the old manager's fonts and must not become requests on a new one;
    // setting the same manager again keeps them.
    if (fonts.resources != manager)
        for (std::vector<int32_t>& counts : fonts.takenCounts)
            counts.clear();
    fonts.resources = manager;
}

Orvane::CResourceManager* GetResourceManager()
{
    return State().resources;
}

Orvane::CResourceBase* GetResource(const char* fullName)
{
    Orvane::CResourceManager* resources = State().resources;
    return resources && fullName ? resources->GetResource(fullName) : nullptr;
}

void RequestResource(Orvane::CResourceBase* resource, bool recursive, bool force)
{
    if (Orvane::CResourceManager* resources = State().resources)
        resources->RequestResource(resource, recursive, force);
}

void ReleaseResource(Orvane::CResourceBase* resource, bool recursive, bool force)
{
    // The caller may be giving up a language font whose requests are currently taken, so they have
    // to be back first. They stay back until the next switch.
    RestoreLanguageFontRequests();
    if (Orvane::CResourceManager* resources = State().resources)
        resources->ReleaseResource(resource, recursive, force);
}

void ReleaseResourceByName(const char* fullName, bool recursive, bool force)
{
    RestoreLanguageFontRequests();
    if (Orvane::CResourceManager* resources = State().resources; resources && fullName)
        resources->ReleaseResourceByName(fullName, recursive, force);
}

void LoadSyncRequested()
{
    if (Orvane::CResourceManager* resources = State().resources)
        resources->LoadSyncRequested();
}

void LoadRequestedAsync()
{
    if (Orvane::CResourceManager* resources = State().resources)
        resources->LoadAsyncRequested();
}

void UnloadUnused()
{
    if (Orvane::CResourceManager* resources = State().resources)
        resources->UnloadUnused();
}

void RequestResourceTree(Orvane::CResourceBase* resource)
{
    std::vector<Orvane::CResourceBase*> path;
    if (Orvane::CResourceManager* resources = State().resources)
        RequestTree(*resources, resource, path);
}

void ReleaseResourceTree(Orvane::CResourceBase* resource)
{
    std::vector<Orvane::CResourceBase*> path;
    if (Orvane::CResourceManager* resources = State().resources)
        ReleaseTree(*resources, resource, path);
}

void SetLanguageFont(LanguageSlot slot, const char* name)
{
    // The slot must not be Count, as the index is unchecked.
    State().languageFonts[static_cast<size_t>(slot)] = name ? name : "";
}

const std::string& GetLanguageFontName(LanguageSlot slot)
{
    // The reference points into the shared state, so a later SetLanguageFont changes the text it
    // shows.
    return State().languageFonts[static_cast<size_t>(slot)];
}

Orvane::CResourceFont* GetLanguageFont()
{
    return FontOfCurrentLanguage(kGuiFonts);
}

Orvane::CResourceFont* GetLanguagePlaceholderFont()
{
    return FontOfCurrentLanguage(kPlaceholderFonts);
}

void SwitchLanguageFontsTo(int32_t language)
{
    Fonts& fonts = State();
    if (!fonts.resources)
        return;
    // Every font first has the requests its users made again, so the counts taken below are theirs.
    RestoreLanguageFontRequests();
    const LanguageSlot kept = SlotOfLanguage(language);
    // Switching to Japanese with 3 requests on the Korean font records 3 and releases it three
    // times. A language without a slot matches none, so the fonts of all the slots are taken.
    for (LanguageSlot slot : kSlots) {
        Orvane::CResourceBase* font = slot == kept ? nullptr : FontOfSlot(slot);
        if (!font)
            continue;
        const int32_t count = font->GetRequestCount();
        fonts.takenCounts[static_cast<size_t>(slot)].push_back(count);
        // Calls the manager directly, because this helper's own ReleaseResource would first
        // restore the counts just taken.
        for (int32_t i = 0; i < count; ++i)
            fonts.resources->ReleaseResource(font, false, false);
    }
    // Works from the names alone, so a font the manager does not find still has its skip entry
    // updated.
    for (LanguageSlot slot : kSlots) {
        const std::string& name = fonts.languageFonts[static_cast<size_t>(slot)];
        if (name.empty())
            continue;
        if (slot == kept)
            fonts.resources->RemoveSkip(name.c_str());
        else
            AddToSkipListOnce(name.c_str());
    }
    // Comes last, once the requests on the other languages' fonts are gone.
    fonts.resources->UnloadUnused();
}

void SwitchLanguageFonts()
{
    SwitchLanguageFontsTo(Plinth::Language::GetCurrent());
}

void RestoreLanguageFontRequests()
{
    Fonts& fonts = State();
    for (LanguageSlot slot : kSlots) {
        std::vector<int32_t>& counts = fonts.takenCounts[static_cast<size_t>(slot)];
        if (counts.empty())
            continue;
        const int32_t count = counts.back();
        counts.pop_back();
        // FontOfSlot is null without a manager, which also guards the use of fonts.resources
        // below.
        if (Orvane::CResourceBase* font = FontOfSlot(slot))
            for (int32_t i = 0; i < count; ++i)
                fonts.resources->RequestResource(font, false, false);
    }
}

void AddToSkipListOnce(const char* fullName)
{
    Orvane::CResourceManager* resources = State().resources;
    // The check keeps repeated switches from adding the same name again.
    if (resources && fullName && !resources->IsSkipped(fullName))
        resources->AddSkip(fullName);
}

void SetActiveFont(LanguageSlot slot, const char* name)
{
    // Only stored for GetActiveFont; the switching above goes by languageFonts.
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
}
