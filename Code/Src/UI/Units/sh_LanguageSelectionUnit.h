// The language popup: the big flag of the current language over a list with one entry per other
// language the game configuration offers, in index order. Choosing an entry switches the language,
// its fonts and the texts, stores the choice and closes the popup; a press outside the popup's active
// zone closes it without a choice. An overlay: the units below keep running. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace KettleCore::Utilities
{
class ActiveZone;
}

namespace Orvane::Layout
{
class IObject;
}

namespace Skyhaul
{
class LanguageSelector;

class LanguageSelectionUnit : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "LanguageSelection";
    static constexpr const char* kSubmitAction = "Submit";
    static constexpr const char* kTemplatePrefix = "LanguageSelector";
    static constexpr const char* kCurrentLanguageText = "CurrentLanguage";
    static constexpr const char* kActiveZoneObject = "ActiveZone";
    static constexpr int kSlotCount = 23;

    LanguageSelectionUnit();
    ~LanguageSelectionUnit() override;

    // Keeps the input ids, which the close on a press outside reads.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // A press outside the active zone closes the popup and is not handled here; anything else goes to
    // the controls. Not handled while input is disabled.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // Collects the flags, the text and the zone, makes the entries (on the first activation of a
    // layout) and fills the list.
    void Activate(bool fade) override;
    void OnLayoutCreated() override {}
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // The "Submit" action of the entries: Arguments is the language index. Nothing for null.
    void OnSubmit(Orvane::UI::ActionParameters* parameters);

    LanguageSelector* GetSelector(int slot) const;
    const std::map<std::string, Orvane::Layout::IObject*>& GetFlags() const { return m_Flags; }
    Orvane::Layout::IObject* GetCurrentLanguageText() const { return m_CurrentLanguageText; }
    const KettleCore::Utilities::ActiveZone& GetActiveZone() const { return *m_ActiveZone; }

private:
    void CollectLayoutObjects();
    void TakeTemplate();
    // Slot j from slot j - 1: an entry an earlier activation of this layout left under the clone's
    // name, or a new clone. False when there is none to clone.
    bool MakeSelector(int slot);
    void FillList();
    void Close();

    Orvane::Layout::IObject* m_CurrentLanguageText = nullptr;
    std::map<std::string, Orvane::Layout::IObject*> m_Flags;
    std::array<LanguageSelector*, kSlotCount> m_Selectors{};
    std::unique_ptr<KettleCore::Utilities::ActiveZone> m_ActiveZone;
    Orvane::UI::InputIds* m_UnitInputIds = nullptr;
};
}
