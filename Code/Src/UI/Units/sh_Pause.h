// The pause screen of a location ("PauseLoc%02i"): resume, restart, map and give-up buttons, and one
// panel per souvenir of the location, built from the layout's panels "SouvenirRefill1" and
// "SouvenirRefill2" (more souvenirs get clones of the last, stacked below the first). A souvenir
// apparatus is unlocked for coins once its level is reached; its stock is then refilled for gems. The
// screen shows what fits the current classic tournament, daily race or challenge. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CSoundObject;
class CTextObject;
}

namespace Orvane::UI
{
class Control;
}

namespace Skyhaul
{
class SouvenirHelper;
class UpgradeManager;

class Pause : public BaseUnit
{
public:
    static constexpr const char* kFirstPanel = "SouvenirRefill1";
    static constexpr const char* kSecondPanel = "SouvenirRefill2";
    static constexpr int kButtonEnabled = 0;
    static constexpr int kButtonDisabled = 4;
    // What UnlockApparatus answers without an upgrade manager.
    static constexpr int kNoUpgradeManager = -1;
    // The "Type" of a souvenir in the script table "ItemParameters".
    static constexpr int kSouvenirItemType = 7;

    // What the screen needs to know of the running flight.
    struct Surroundings
    {
        int32_t location = -1;
        int32_t level = 1;
        // -1 none, 0 classic tournament, 1 daily race.
        int32_t tournamentType = -1;
        bool challenge = false;
        // The fuel the current level costs.
        int32_t fuel = 0;
    };

    Pause();
    ~Pause() override;

    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    bool Update(float dt) override;
    void OnLayoutCreated() override;
    void DestroyLayout() override;

    // The flight hands the helper over after it created the unit, whose layout may be built by then: an
    // inactive unit builds it again with the helper's souvenirs.
    void SetSouvenirManager(SouvenirHelper* souvenirs);
    void SetUpgradeManager(UpgradeManager* upgrades) { m_Upgrades = upgrades; }

    // The arguments hold the apparatus name.
    void OnRefillSouvenir(Orvane::UI::ActionParameters* parameters);
    void OnUnlockSouvenir(Orvane::UI::ActionParameters* parameters);

    // The remaining-levels phrase with the levels and the souvenir's name (the other way round in
    // Korean); false, with the phrase as it is in out, when its conversions do not take them.
    static bool FormatRemainingLevels(const char* format, const char* language, int32_t remaining,
                                      const char* name, std::string& out);

    // The layout's panels in layout order, then the clones.
    const std::vector<Orvane::Layout::IObject*>& GetSouvenirPanels() const { return m_Panels; }

protected:
    // From the game context's flight; the location falls back on the unit's name.
    virtual Surroundings ReadSurroundings() const;
    // The upgrade manager's answer to unlocking the apparatus, or kNoUpgradeManager.
    virtual int UnlockApparatus(const char* name);

private:
    struct SouvenirRecord;
    using ObjectList = std::vector<Orvane::Layout::IObject*>;

    void SortLayoutObjects();
    void BuildSouvenirPanels();
    void CreateSouvenirButtons(SouvenirRecord& record);
    Orvane::UI::Control* CreateSouvenirButton(SouvenirRecord& record, Orvane::Layout::IObject* object,
                                              const char* kind);
    void RefreshPanels();
    void RefreshPanel(SouvenirRecord& record, const Surroundings& surroundings);
    void ShowLockedVisuals(SouvenirRecord& record, bool locked, const Surroundings& surroundings);
    void FillRemainingLevels(SouvenirRecord& record, int32_t remaining, const Surroundings& surroundings);
    void SetupRestartButton(const Surroundings& surroundings);
    // The souvenirs' coin incomes of the script table "ItemParameters" on their panels' income texts.
    void ShowIncomeTexts(const Surroundings& surroundings);
    void ShowIncome(const std::string& name, int32_t income, const Surroundings& surroundings);
    void SetupMapAndGiveUp(const Surroundings& surroundings);
    void ShowFiltered(Orvane::Layout::IObject* object, bool visible, const Surroundings& surroundings) const;
    // The control's objects and its host object.
    static void ShowControl(Orvane::UI::Control* control, bool visible);
    static void SetButtonEnabled(Orvane::UI::Control* control, bool enabled);

    SouvenirHelper* m_Souvenirs = nullptr;
    UpgradeManager* m_Upgrades = nullptr;
    std::vector<std::unique_ptr<SouvenirRecord>> m_Records;
    ObjectList m_Panels;
    // By "AdditionalIntProperty".
    std::map<int32_t, ObjectList> m_SouvenirObjects;
    std::map<int32_t, ObjectList> m_PlusCountObjects;
    std::map<int32_t, ObjectList> m_HoldObjects;
    // By "AdditionalStringProperty".
    std::map<std::string, ObjectList> m_ContextGroups;
    ObjectList m_ChallengeObjects;
    Orvane::Layout::CTextObject* m_TournamentLevel = nullptr;
    Orvane::Layout::CTextObject* m_DailyTourLevel = nullptr;
    Orvane::Layout::CTextObject* m_RestartFuel = nullptr;
    Orvane::Layout::CTextObject* m_LevelNumber = nullptr;
    // Per panel: 0 "CoinsIncomeUnlock", 1 "CoinsIncomeUnlocked".
    std::map<int32_t, Orvane::Layout::IObject*> m_IncomeTexts[2];
    Orvane::Layout::IObject* m_FuelIcon = nullptr;
    // Off while the screen is built, so that building plays no purchase sound.
    bool m_RefreshedOnce = false;
    Orvane::UI::Control* m_Timer = nullptr;
    Orvane::UI::Control* m_ChallengeTimer = nullptr;
    std::string m_SouvenirNames[2];
    Orvane::UI::Registry* m_ButtonRegistry = nullptr;
    Orvane::UI::InputIds* m_ButtonInputIds = nullptr;
};
}
