// The language popup: its entries, the choice and the close.
#include "Src/UI/Units/sh_LanguageSelectionUnit.h"

#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_LanguageSelector.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/sh_GameConfigs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Fills a popup list by cloning one template entry of the layout and handing the entries the
// languages the configuration offers, then applies the language whose entry is submitted. An
// activation with a layout works in a fixed order: flags and press zone are collected, slot 0
// takes the template, and the list is filled from slot 0 upwards. The slots hold plain pointers to
// controls that are also kept in the control map, so releasing the resources empties them. The
// assertion is needed because one constant serves both as the number of slots and as the limit for
// language indexes.
static_assert(LanguageSelectionUnit::kSlotCount == GameConfigs::kLanguageCount);
constexpr const char* kLanguageSelectionUserKey = "userLang";

// With 23 slots the indexes 0 to 22 pass, while -1 and 23 do not.
bool LanguageSelectionIsIndex(int language)
{
    return language >= 0 && language < LanguageSelectionUnit::kSlotCount;
}

// The name the unit gives the clone of slot n (n >= 1): the template never has one of them.
bool LanguageSelectionIsCloneName(const std::string& name)
{
    // "LanguageSelector-3" counts as a clone name, while "LanguageSelector", "LanguageSelector-",
    // "LanguageSelector-0" and "LanguageSelector-3b" do not and may still be taken as the
    // template.
    const std::string prefix = std::string(LanguageSelectionUnit::kTemplatePrefix) + "-";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size())
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return std::atoi(name.c_str() + prefix.size()) >= 1;
}
}

LanguageSelectionUnit::LanguageSelectionUnit()
    : m_ActiveZone(std::make_unique<KettleCore::Utilities::ActiveZone>())
{
    // Also here, so that a layout built at Init binds the entries' action.
    AddAction(kSubmitAction, this, &LanguageSelectionUnit::OnSubmit);
}

// Defined here and not in the header because the unique_ptr needs the complete ActiveZone type to
// delete it, and the header only declares that class.
LanguageSelectionUnit::~LanguageSelectionUnit() = default;

void LanguageSelectionUnit::Init(const char* name, const char* resourceName,
                                 Orvane::CResourceManager* resources, Orvane::UI::Registry* registry,
                                 Orvane::UI::InputIds* inputIds)
{
    m_UnitInputIds = inputIds;
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
}

bool LanguageSelectionUnit::ProcessInput(Orvane::CMappedInput& input)
{
    if (!IsInputEnabled())
        return false;
    // Without input ids or without a press the pointer stays null, and the input goes on to the
    // controls.
    const Orvane::CMappedInput::Pointer* press =
        m_UnitInputIds ? input.GetPointer(m_UnitInputIds->Press) : nullptr;
    if (press && !m_ActiveZone->IsPointOver(Vector2{press->x, press->y})) {
        Close();
        return false;
    }
    return BaseUnit::ProcessInput(input);
}

void LanguageSelectionUnit::Activate(bool fade)
{
    AddAction(kSubmitAction, this, &LanguageSelectionUnit::OnSubmit);
    BaseUnit::Activate(fade);
    SetOverlay(true);
    // The collecting and filling below use the layout unchecked, so an activation that produced
    // none ends here.
    if (!GetLayout())
        return;
    CollectLayoutObjects();
    TakeTemplate();
    FillList();
}

// Runs again on each activation, so the earlier results are dropped before the search. It looks at
// the direct children of the root; an object nested deeper is not found.
void LanguageSelectionUnit::CollectLayoutObjects()
{
    m_CurrentLanguageText = nullptr;
    m_Flags.clear();
    m_ActiveZone->Clear();
    Orvane::Layout::CContainerObject* root = GetLayout()->GetRoot();
    for (size_t n = 0; n < root->GetChildCount(); ++n) {
        Orvane::Layout::IObject* object = root->GetObject(n);
        const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
        if (!id)
            continue;
        if (std::strcmp(id, kCurrentLanguageText) == 0) {
            m_CurrentLanguageText = KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object);
            if (m_CurrentLanguageText)
                m_CurrentLanguageText->SetVisible(false);
        } else if (std::strcmp(id, kActiveZoneObject) == 0) {
            m_ActiveZone->AddObject(object);
        } else if (const char* code = LanguageSelector::FindFlagCode(id)) {
            // FillList compares this key with the code of the current language. If two objects
            // yield the same code, the later one stays in the map.
            m_Flags[code] = object;
        }
    }
}

void LanguageSelectionUnit::TakeTemplate()
{
    // The template is kept across activations until ReleaseResources empties the slots.
    if (m_Selectors[0])
        return;
    const size_t prefixLength = std::strlen(kTemplatePrefix);
    // Clones from an earlier activation can still be in the control map and share the prefix.
    // Taking one as slot 0 would let MakeSelector find the same control again for its own slot, so
    // their names are left out.
    for (const auto& [name, control] : GetControlMap())
        if (name.compare(0, prefixLength, kTemplatePrefix) == 0 && !LanguageSelectionIsCloneName(name))
            if (auto* selector = dynamic_cast<LanguageSelector*>(control))
                m_Selectors[0] = selector;
    if (!m_Selectors[0])
        Plinth::Log("LanguageSelection %s: no %s entry in the layout, the list stays empty\n", GetId(),
                    kTemplatePrefix);
}

bool LanguageSelectionUnit::MakeSelector(int slot)
{
    // The slot must be at least 1 and the one before it filled. FillList ensures both by going
    // upwards and stopping at the first entry it cannot make.
    LanguageSelector* source = m_Selectors[static_cast<size_t>(slot) - 1];
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", source->GetNamePrefix(), slot);
    const auto kept = GetControlMap().find(name);
    if (kept != GetControlMap().end())
        if (auto* selector = dynamic_cast<LanguageSelector*>(kept->second)) {
            m_Selectors[static_cast<size_t>(slot)] = selector;
            return true;
        }
    LanguageSelector* clone = source->Clone();
    if (!clone || !clone->GetHostObject()) {
        // Covers both failures: a clone without a host object is freed, and deleting a null
        // pointer does nothing.
        delete clone;
        Plinth::Log("LanguageSelection %s: entry %d could not be cloned\n", GetId(), slot);
        return false;
    }
    // The host is named before it enters the layout, so that it goes in under its own name. The
    // control is added under the same name, which is what the lookup above searches for next time.
    clone->GetHostObject()->SetName(name);
    GetLayout()->AddObject(clone->GetHostObject(), true);
    AddControl(name, clone);
    m_Selectors[static_cast<size_t>(slot)] = clone;
    return true;
}

void LanguageSelectionUnit::FillList()
{
    // Counts the filled slots, which stay without gaps although the language indexes may have
    // some: languages 0, 2 and 5 go to slots 0, 1 and 2, and made ends at 3.
    int made = 0;
    if (m_Selectors[0]) {
        const GameConfigs* configs = GameConfigs::GetInstance();
        const std::map<int32_t, GameConfigs::Language> languages =
            configs ? configs->GetAvailableLanguages() : std::map<int32_t, GameConfigs::Language>();
        for (const auto& entry : languages) {
            const int language = entry.first;
            if (made >= kSlotCount || !LanguageSelectionIsIndex(language))
                continue;
            bool carried = false;
            for (int k = 0; k < made; ++k)
                carried = carried || m_Selectors[static_cast<size_t>(k)]->GetLanguage() == language;
            if (carried)
                continue;
            // Each new entry is cloned from the slot before it, so after a failure the later slots
            // would have no source. The list then ends with the entries made so far.
            if (!m_Selectors[static_cast<size_t>(made)] && !MakeSelector(made))
                break;
            m_Selectors[static_cast<size_t>(made)]->SetLanguage(language,
                                                                GameConfigs::GetLanguageId(language));
            ++made;
        }
    }

    auto* scroller = dynamic_cast<ScrollBar*>(GetScroller());
    // Emptied before the entries are added below, so that a repeated activation does not list them
    // twice.
    if (scroller)
        scroller->ClearItems();
    const int current = Plinth::Language::GetCurrent();
    const char* currentId = GameConfigs::GetLanguageId(current);
    // The id is tested first because a std::string must not be built from a null pointer.
    const std::string currentCode = currentId ? currentId : "";
    for (const auto& [code, flag] : m_Flags)
        flag->SetVisible(code == currentCode);
    // Goes over all slots and not just the filled ones: with made at 5, entries left in slots 5 to
    // 22 still have to be hidden.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        LanguageSelector* selector = m_Selectors[static_cast<size_t>(slot)];
        if (!selector)
            continue;
        // The current language shows as the big flag; an entry an earlier, longer list made is not listed.
        if (slot >= made || selector->GetLanguage() == current) {
            selector->SetVisible(false);
            selector->ShowFlag(nullptr);
            continue;
        }
        selector->SetVisible(true);
        selector->ShowFlag(selector->GetCode());
        if (scroller)
            scroller->AddItem(selector);
    }
    if (scroller)
        scroller->OnLayoutAttached();
    GetLayout()->GetRoot()->Refresh();
}

void LanguageSelectionUnit::ReleaseResources(bool flush, bool destroyLayout)
{
    // These pointers refer to layout objects and controls, so they are dropped before the base
    // class releases its resources.
    m_CurrentLanguageText = nullptr;
    m_Flags.clear();
    m_Selectors.fill(nullptr);
    m_ActiveZone->Clear();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

LanguageSelector* LanguageSelectionUnit::GetSelector(int slot) const
{
    // Null stands both for a slot number out of range and for a slot not filled yet.
    return slot >= 0 && slot < kSlotCount ? m_Selectors[static_cast<size_t>(slot)] : nullptr;
}

void LanguageSelectionUnit::OnSubmit(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    const int language = std::atoi(parameters->GetArguments());
    // The template's arguments come from the layout until it is given a language.
    if (!LanguageSelectionIsIndex(language)) {
        Plinth::Log("LanguageSelection %s: \"%s\" is no language index, nothing chosen\n", GetId(),
                    parameters->GetArguments());
        return;
    }
    // The order matters: the language is made current before the glyph cache is cleared, the fonts
    // are switched and the requested resources are loaded. The event follows all of this, so its
    // handlers already meet the new language and fonts.
    SavesHelper::SetLanguage(language);
    SavesHelper::SetLanguageChosen(true);
    Plinth::Language::SetCurrent(language);
    KettleCore::Utilities::TextHelper::ClearGlyphCache();
    ResourceHelper::SwitchLanguageFontsTo(language);
    ResourceHelper::LoadSyncRequested();
    UserDefaults::SetString(kLanguageSelectionUserKey, Plinth::Language::GetCode(language, true));
    // Without an event helper the language is switched all the same, just without the event.
    if (EventHelper* bus = EventHelper::GetInstance())
        bus->Dispatch(Orvane::CEvent(Orvane::EventLanguageChanged));
    Close();
}

void LanguageSelectionUnit::Close()
{
    HideThroughDialogs(false);
}
}
