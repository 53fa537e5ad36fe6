// The pause screen: its layout sorted into panels, groups and texts, the souvenir panels and their
// buttons, and the state each panel shows.
#include "Src/UI/Units/sh_Pause.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextFormat.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/UI/sh_TournamentTimer.h"
#include "Src/Upgrades/sh_SouvenirHelper.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <cstring>

namespace Skyhaul
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// What one souvenir's panel needs after the layout is sorted. The object pointers are borrowed
// from the layout and the buttons from the unit, so a record must not outlive them; DestroyLayout
// clears the records for that reason.
struct Pause::SouvenirRecord
{
    std::string name;
    std::string nameText;
    // Starts at 1, so that it matches the AdditionalIntProperty of the objects meant for this
    // souvenir.
    int32_t index = 0;
    IObject* panel = nullptr;
    ObjectList holdObjects;
    ObjectList locked;
    ObjectList unlocked;
    ObjectList idle;
    // The objects "Souvenir" and "PlusCount" that carry this index. They sit beside the panel in
    // the layout's root, not inside it, and are hidden while the souvenir is locked.
    ObjectList extra;
    Orvane::Layout::CTextObject* countText = nullptr;
    Orvane::Layout::CTextObject* refillCostText = nullptr;
    Orvane::Layout::CTextObject* unlockCostText = nullptr;
    Orvane::Layout::CTextObject* remainingLevels = nullptr;
    Orvane::Layout::CTextObject* canBeUnlocked = nullptr;
    IObject* refillObject = nullptr;
    IObject* unlockObject = nullptr;
    Orvane::Layout::CSoundObject* upgradeSound = nullptr;
    Orvane::UI::Control* refillButton = nullptr;
    Orvane::UI::Control* unlockButton = nullptr;
    // The count last shown for an unlocked souvenir. It stays 0 until then, so the first count
    // above 0 after an unlock also passes for an increase and plays the upgrade sound.
    int32_t shownCount = 0;
};

namespace
{
Orvane::Layout::CTextObject* PauseText(IObject* object)
{
    return static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

// Null for a null object and for one that is not a scene, which PauseChildren and
// CreateSouvenirButton both accept, so callers need no test of their own.
Orvane::Layout::CLayout2D* PauseSubLayout(IObject* object)
{
    return object && object->GetTypeID() == IObject::TypeScene
               ? static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout()
               : nullptr;
}

// The direct children of the layout's root; none without a layout.
std::vector<IObject*> PauseChildren(Orvane::Layout::CLayout2D* layout)
{
    std::vector<IObject*> children;
    // The null test sits in the loop condition, so a missing layout gives an empty list. The list
    // is a copy of the pointers, and adding objects to the layout does not disturb a loop over it.
    for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i)
        children.push_back(layout->GetObject(static_cast<int>(i)));
    return children;
}
}

Pause::Pause() = default;

// Defined here, where SouvenirRecord is a complete type: destroying the records through their
// unique_ptr would not compile where it is only declared.
Pause::~Pause() = default;

void Pause::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                 Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    // The souvenir buttons are made later, from the same registry as the layout's controls.
    m_ButtonRegistry = registry;
    m_ButtonInputIds = inputIds;
    // Comes after the two assignments because creating a layout leads to OnLayoutCreated, which
    // builds the souvenir buttons from them.
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
}

// Panels are built only when a layout is created, so a new helper needs a new layout. An active
// screen keeps the layout it has, and the helper's souvenirs get their panels at the next
// creation; the same helper again changes nothing.
void Pause::SetSouvenirManager(SouvenirHelper* souvenirs)
{
    if (souvenirs == m_Souvenirs)
        return;
    m_Souvenirs = souvenirs;
    if (GetLayout() && IsInactive()) {
        DestroyLayout();
        CreateLayout();
    }
}

// Takes a fresh snapshot on each call. Whatever the context or the gameplay manager can't supply
// keeps the default of Surroundings.
Pause::Surroundings Pause::ReadSurroundings() const
{
    Surroundings surroundings;
    const GameContext* context = GameContext::GetInstance();
    if (GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr) {
        surroundings.location = gameplay->GetCurrentLocation();
        surroundings.level = gameplay->GetCurrentLevel();
        surroundings.tournamentType = gameplay->GetTournamentType();
        surroundings.challenge = gameplay->IsChallenge();
    }
    int location = -1;
    // Only a fallback for when the gameplay manager gave no location: a unit with the id
    // "PauseLoc3" then counts as location 3. An id of another form leaves the location negative.
    if (surroundings.location < 0 && std::sscanf(GetId(), "PauseLoc%d", &location) == 1)
        surroundings.location = location;
    // Must follow the reading of the level, since the fuel is looked up by it.
    if (LocationContext* locationContext = context ? context->GetLocationContext() : nullptr)
        surroundings.fuel = locationContext->GetLevelFuel(surroundings.level);
    return surroundings;
}

// The order matters: sorting fills the lists that the panels are built from, the panels make the
// records that RefreshPanels walks, and SetupMapAndGiveUp later refines the state given to the two
// buttons here.
void Pause::OnLayoutCreated()
{
    const Surroundings surroundings = ReadSurroundings();
    SortLayoutObjects();
    BuildSouvenirPanels();

    if (Orvane::UI::Control* resume = GetControl("ResumeBtn"))
        if (Orvane::UI::Action* action = resume->GetAction(); action && action->GetParameters())
            action->GetParameters()->SetActiveUnit(GetId());
    GameData* data = GameData::GetInstance();
    // False only while level 1 is the last unlocked level of location 1. Missing game data counts
    // as started, so the buttons are not blocked by it.
    const bool firstLocationStarted = !data || data->GetLastUnlockedLevel(1) != 1;
    SetButtonEnabled(GetControl("MapButton"), firstLocationStarted);
    SetButtonEnabled(GetControl("GiveUpButton"), firstLocationStarted);
    m_Timer = GetControl("Timer");

    // New records have a shown count of 0, so a player who already owns 3 of a souvenir would hear
    // the upgrade sound whenever the screen is built. The flag keeps the first refresh silent.
    m_RefreshedOnce = false;
    RefreshPanels();
    m_RefreshedOnce = true;
    m_ChallengeTimer = GetControl("ChallengeTimer");
    // Hidden first and shown again only when there is a current challenge and the control really
    // is a ChallengeTimer.
    ShowControl(m_ChallengeTimer, false);

    if (m_RestartFuel)
        TextHelper::UpdateTextWithInt(m_RestartFuel, surroundings.fuel);
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr;
    if (auto* timer = dynamic_cast<ChallengeTimer*>(m_ChallengeTimer); timer && challenge) {
        timer->SetChallenge(challenge->GetName());
        ShowControl(timer, true);
    }

    const int32_t type = surroundings.tournamentType;
    ShowControl(m_Timer, type >= 0);
    if (auto* timer = dynamic_cast<TournamentTimer*>(m_Timer); timer && type >= 0)
        timer->SetTournament(surroundings.location, type);
    // Type 0 is the tournament, type 1 the daily tournament and a negative type ordinary play. At
    // most one group is shown; a type above 1 would hide all three.
    const struct
    {
        const char* group;
        bool shown;
    } groups[] = {{"tournament", type == 0}, {"daily_tournament", type == 1}, {"pause", type < 0}};
    for (const auto& group : groups)
        for (IObject* object : m_ContextGroups[group.group])
            object->SetVisible(group.shown);
    for (IObject* object : m_ChallengeObjects)
        object->SetVisible(surroundings.challenge);

    SetupRestartButton(surroundings);
    const GameContext* context = GameContext::GetInstance();
    GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    // The action is bound to the gameplay manager itself, so without one the button gets no extra
    // action.
    if (auto* giveUp = dynamic_cast<SmartButton*>(GetControl("GiveUpButton")); giveUp && gameplay) {
        const Orvane::FunctionMember<void, GameplayManager, Orvane::UI::ActionParameters*> onGiveUp(
            gameplay, &GameplayManager::GiveUp);
        giveUp->SetExtraAction(new Orvane::UI::Action(&onGiveUp));
    }
    ShowIncomeTexts(surroundings);
    SetupMapAndGiveUp(surroundings);
    // Done last on purpose: the fuel text and icon may also belong to a context group, and the
    // loop over the groups may have hidden them.
    if (m_RestartFuel)
        m_RestartFuel->SetVisible(true);
    if (m_FuelIcon)
        m_FuelIcon->SetVisible(true);
}

// One pass over the root's direct children. An object joins its context group even when it has no
// UI_ObjectID; the id then decides which single list or field it goes to as well.
void Pause::SortLayoutObjects()
{
    for (IObject* object : PauseChildren(GetLayout())) {
        if (const char* group = GetObjectStringProperty(object, "AdditionalStringProperty", nullptr);
            group && *group)
            m_ContextGroups[group].push_back(object);
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (!id)
            continue;
        // Links an object to a souvenir, counted from 1. An object without the property lands in
        // list 0, which BuildSouvenirPanels does not read.
        const int32_t index = GetObjectIntProperty(object, "AdditionalIntProperty", 0);
        if (Orvane::UI::TextIs(id, kFirstPanel) || Orvane::UI::TextIs(id, kSecondPanel)) {
            // Hidden until BuildSouvenirPanels hands the panel to a souvenir. With two panels and
            // one souvenir, the second stays hidden.
            object->SetVisible(false);
            const int panel = Orvane::UI::TextIs(id, kFirstPanel) ? 0 : 1;
            m_Panels.push_back(object);
            for (IObject* child : PauseChildren(PauseSubLayout(object))) {
                const char* childId = GetObjectStringProperty(child, "UI_ObjectID", nullptr);
                // Slot 0 holds the text of the "Unlock" variant and slot 1 that of the "Unlocked"
                // one; ShowIncome writes the same number into both.
                if (Orvane::UI::TextIs(childId, "CoinsIncomeUnlock"))
                    m_IncomeTexts[panel][0] = PauseText(child);
                else if (Orvane::UI::TextIs(childId, "CoinsIncomeUnlocked"))
                    m_IncomeTexts[panel][1] = PauseText(child);
            }
        } else if (Orvane::UI::TextIs(id, "RestartFuel")) {
            m_RestartFuel = PauseText(object);
        } else if (Orvane::UI::TextIs(id, "Souvenir")) {
            m_SouvenirObjects[index].push_back(object);
            const char* name = GetObjectStringProperty(object, "SouvenirName", nullptr);
            // Index 1 goes to the first name and every higher index to the second; objects with
            // index 0 or an empty name are ignored. These names lack the "Spawner" ending that the
            // helper's names carry.
            if (name && *name && index > 0)
                m_SouvenirNames[index == 1 ? 0 : 1] = name;
        } else if (Orvane::UI::TextIs(id, "PlusCount")) {
            m_PlusCountObjects[index].push_back(object);
        } else if (Orvane::UI::TextIs(id, "LevelNumber")) {
            m_LevelNumber = PauseText(object);
        } else if (Orvane::UI::TextIs(id, "TournamentLevel")) {
            m_TournamentLevel = PauseText(object);
        } else if (Orvane::UI::TextIs(id, "DailyTourLevel")) {
            m_DailyTourLevel = PauseText(object);
        } else if (Orvane::UI::TextIs(id, "FuelIcon")) {
            m_FuelIcon = object;
        } else if (std::strncmp(id, "Challenge", 9) == 0) {
            m_ChallengeObjects.push_back(object);
        } else if (Orvane::UI::TextIs(id, "HoldObject")) {
            // Starts hidden; CreateSouvenirButton later hands the spine and text objects among
            // these to the button they belong to.
            object->SetVisible(false);
            m_HoldObjects[index].push_back(object);
        }
    }
}

// Gives each of the helper's souvenirs a panel, in the helper's order. When it returns early no
// record exists, so RefreshPanels has nothing to do and does not touch the helper.
void Pause::BuildSouvenirPanels()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    // The first panel must come first among the layout's panels, because its offset and height
    // place all the clones.
    if (m_Panels.empty() || !layout ||
        !Orvane::UI::TextIs(GetObjectStringProperty(m_Panels.front(), "UI_ObjectID", nullptr), kFirstPanel)) {
        Plinth::Log("Pause %s: the layout has no panel \"%s\"; no souvenir panels\n", GetId(), kFirstPanel);
        return;
    }
    if (!m_Souvenirs) {
        Plinth::Log("Pause %s: no souvenir helper; no souvenir panels\n", GetId());
        return;
    }
    IObject* first = m_Panels.front();
    const Vector2 origin = first->GetOffset();
    const float height = first->GetSize()->y;
    int32_t k = 0;
    for (const auto& [id, name] : m_Souvenirs->GetSouvenirNames()) {
        IObject* panel = nullptr;
        // The layout's own panels are used up first; after that, each further souvenir clones the
        // panel before it.
        if (static_cast<size_t>(k) < m_Panels.size()) {
            panel = m_Panels[k];
        } else {
            IObject* last = m_Panels.back();
            panel = last->Clone();
            char cloneName[256];
            // The number is appended to the name of the panel cloned, so names grow: from "Panel"
            // come "Panel_2" and then "Panel_2_3". Names that exceed the buffer are cut.
            std::snprintf(cloneName, sizeof cloneName, "%s_%d", last->GetName(), k);
            panel->SetName(cloneName);
            // Clones are stacked downwards from the first panel. With an origin at y 500 and a
            // height of 120, the third panel (k = 2) is placed at y 260.
            panel->SetOffset(Vector2{origin.x, origin.y - static_cast<float>(k) * height});
            layout->AddObject(panel, true);
            m_Panels.push_back(panel);
        }
        panel->SetVisible(true);
        auto record = std::make_unique<SouvenirRecord>();
        record->name = name;
        record->nameText = name;
        record->index = k + 1;
        record->panel = panel;
        // Copies of the sorted lists. An index without objects makes an empty list here, which
        // every later loop accepts.
        record->holdObjects = m_HoldObjects[record->index];
        record->extra = m_SouvenirObjects[record->index];
        const ObjectList& plus = m_PlusCountObjects[record->index];
        record->extra.insert(record->extra.end(), plus.begin(), plus.end());
        for (IObject* child : PauseChildren(PauseSubLayout(panel))) {
            // The state and the id are read independently, so one child can be both in a
            // visibility list and a named field, for example a "SouvenirCount" text shown only
            // when "Unlocked".
            const char* state = GetObjectStringProperty(child, "UI_ControlState", nullptr);
            if (Orvane::UI::TextIs(state, "Locked"))
                record->locked.push_back(child);
            else if (Orvane::UI::TextIs(state, "Unlocked"))
                record->unlocked.push_back(child);
            else if (Orvane::UI::TextIs(state, "Idle"))
                record->idle.push_back(child);
            const char* childId = GetObjectStringProperty(child, "UI_ObjectID", nullptr);
            if (Orvane::UI::TextIs(childId, "SouvenirCount"))
                record->countText = PauseText(child);
            else if (Orvane::UI::TextIs(childId, "RefillCostGems"))
                record->refillCostText = PauseText(child);
            else if (Orvane::UI::TextIs(childId, "UnlockCost"))
                record->unlockCostText = PauseText(child);
            else if (Orvane::UI::TextIs(childId, "RemainingLevels"))
                record->remainingLevels = PauseText(child);
            else if (Orvane::UI::TextIs(childId, "CanBeUnlocked"))
                record->canBeUnlocked = PauseText(child);
            else if (Orvane::UI::TextIs(childId, "RefillButton"))
                record->refillObject = child;
            else if (Orvane::UI::TextIs(childId, "UnlockButton"))
                record->unlockObject = child;
            else if (Orvane::UI::TextIs(childId, "UpgradeSound"))
                record->upgradeSound = SoundObjectOf(child, childId);
        }
        // Written once per layout; RefreshPanel updates the unlock cost but not this one.
        if (record->refillCostText)
            TextHelper::UpdateTextWithInt(record->refillCostText,
                                          m_Souvenirs->GetRefillCostGems(name.c_str()));
        // Only after the loop over the children, which finds the objects the buttons are built on.
        CreateSouvenirButtons(*record);
        m_Records.push_back(std::move(record));
        ++k;
    }
}

void Pause::CreateSouvenirButtons(SouvenirRecord& record)
{
    record.refillButton = CreateSouvenirButton(record, record.refillObject, "refill");
    record.unlockButton = CreateSouvenirButton(record, record.unlockObject, "unlock");
}

// Builds a SmartButton on the object's own sub-layout. Returns null when the object is missing or
// no scene, or when no SmartButton can be made; the record keeps that null, and SetButtonEnabled
// skips it.
Orvane::UI::Control* Pause::CreateSouvenirButton(SouvenirRecord& record, IObject* object, const char* kind)
{
    Orvane::Layout::CLayout2D* layout = PauseSubLayout(object);
    if (!layout)
        return nullptr;
    Orvane::UI::Registry::ControlFactory* factory =
        m_ButtonRegistry ? m_ButtonRegistry->GetControlFactory("SmartButton") : nullptr;
    // Owns the control until AddControl takes it, so a control of the wrong class is deleted on
    // the early return.
    std::unique_ptr<Orvane::UI::Control> control(factory ? factory->Create() : nullptr);
    auto* button = dynamic_cast<SmartButton*>(control.get());
    if (!button) {
        Plinth::Log("Pause %s: the registry makes no \"SmartButton\"; %s has no %s button\n", GetId(),
                    record.name.c_str(), kind);
        return nullptr;
    }
    button->Init(layout, m_ButtonInputIds, m_ButtonRegistry);
    const char* holdName = std::strcmp(kind, "refill") == 0 ? "Refill" : "Unlock";
    // The record's hold objects serve both buttons; their string property, "Refill" or "Unlock",
    // tells which one. If several of a kind match, the last one is set.
    for (IObject* hold : record.holdObjects) {
        if (!Orvane::UI::TextIs(GetObjectStringProperty(hold, "AdditionalStringProperty", nullptr), holdName))
            continue;
        if (hold->GetTypeID() == IObject::TypeSpineAnim)
            button->SetHoldAnimObject(hold);
        else if (hold->GetTypeID() == IObject::TypeText)
            button->SetHoldTextObject(hold);
    }
    const bool refill = std::strcmp(kind, "refill") == 0;
    const Orvane::FunctionMember<void, Pause, Orvane::UI::ActionParameters*> callable(
        this, refill ? &Pause::OnRefillSouvenir : &Pause::OnUnlockSouvenir);
    auto* action = new Orvane::UI::Action(&callable);
    // The souvenir's name travels as the action's arguments, where OnRefillSouvenir and
    // OnUnlockSouvenir read it back.
    action->SetParameters(
        new Orvane::UI::ActionParameters("", "", false, false, false, nullptr, record.name.c_str(), 0));
    button->SetAction(action);
    // The kind makes the id unique within a souvenir: "Kite" gets "Kite-refill" and "Kite-unlock".
    const std::string id = record.name + "-" + kind;
    AddControl(id.c_str(), control.release());
    return button;
}

// Reads the surroundings once, so that all panels are judged by the same level and tournament.
void Pause::RefreshPanels()
{
    const Surroundings surroundings = ReadSurroundings();
    for (const auto& record : m_Records)
        RefreshPanel(*record, surroundings);
}

// Picks one of three states: unlocked at the maximum level, with refill enabled; ready to unlock
// once the played level reaches the unlock level; otherwise locked. With an unlock level of 12, a
// played level of 9 is locked with 3 to go, and 12 enables the unlock button. Needs m_Souvenirs.
void Pause::RefreshPanel(SouvenirRecord& record, const Surroundings& surroundings)
{
    const char* name = record.name.c_str();
    if (m_Souvenirs->IsMaxLevel(name)) {
        ShowLockedVisuals(record, false, surroundings);
        const int32_t count = m_Souvenirs->GetSouvenirCount(name);
        // Must be compared before shownCount is overwritten. Only an increase after the first
        // refresh is heard.
        if (count > record.shownCount && m_RefreshedOnce && record.upgradeSound)
            record.upgradeSound->Play();
        record.shownCount = count;
        if (record.countText)
            TextHelper::UpdateTextWithInt(record.countText, count);
        SetButtonEnabled(record.refillButton, true);
        SetButtonEnabled(record.unlockButton, false);
        return;
    }
    GameData* data = GameData::GetInstance();
    // Without game data this is 0, so a souvenir with an unlock level above 0 shows as locked.
    const int32_t played = data ? data->GetLastPlayedMaxLevel(surroundings.location) : 0;
    const int32_t unlockLevel = m_Souvenirs->GetUnlockLevel(name);
    if (played >= unlockLevel) {
        // Ready to unlock is a state of its own: the idle objects replace both the locked and the
        // unlocked ones.
        for (IObject* object : record.locked)
            ShowFiltered(object, false, surroundings);
        for (IObject* object : record.unlocked)
            ShowFiltered(object, false, surroundings);
        for (IObject* object : record.idle)
            ShowFiltered(object, true, surroundings);
        for (IObject* object : record.extra)
            ShowFiltered(object, true, surroundings);
        if (record.unlockCostText)
            TextHelper::SetPlainText(
                record.unlockCostText, "%s",
                TextHelper::GetNumberPlacementText(m_Souvenirs->GetUnlockCostCoins(name)).c_str());
        SetButtonEnabled(record.refillButton, false);
        SetButtonEnabled(record.unlockButton, true);
        return;
    }
    ShowLockedVisuals(record, true, surroundings);
    FillRemainingLevels(record, unlockLevel - played, surroundings);
    SetButtonEnabled(record.refillButton, false);
    SetButtonEnabled(record.unlockButton, false);
}

// Switches between locked and unlocked. The objects beside the panel follow the unlocked ones, and
// the idle ones are hidden either way.
void Pause::ShowLockedVisuals(SouvenirRecord& record, bool locked, const Surroundings& surroundings)
{
    for (IObject* object : record.locked)
        ShowFiltered(object, locked, surroundings);
    for (IObject* object : record.unlocked)
        ShowFiltered(object, !locked, surroundings);
    for (IObject* object : record.extra)
        ShowFiltered(object, !locked, surroundings);
    for (IObject* object : record.idle)
        ShowFiltered(object, false, surroundings);
}

// RefreshPanel calls this only while the played level is below the unlock level, so remaining is
// then at least 1.
void Pause::FillRemainingLevels(SouvenirRecord& record, int32_t remaining, const Surroundings& surroundings)
{
    if (record.canBeUnlocked) {
        record.canBeUnlocked->SetVisible(remaining < 1);
        if (remaining < 1)
            TextHelper::FormatText(record.canBeUnlocked, record.nameText.c_str());
    }
    Orvane::Layout::CTextObject* text = record.remainingLevels;
    if (!text)
        return;
    text->SetVisible(remaining > 0);
    // A text with another kind of source keeps its content; only its visibility has been set by
    // then.
    auto* phrase = dynamic_cast<KettleCore::Utilities::PhraseText*>(text->GetTextSource());
    if (!phrase)
        return;
    char dictionaryName[128];
    // The location is padded to two digits: location 3 gives "Location_03".
    std::snprintf(dictionaryName, sizeof dictionaryName,
                  "Dictionary:Environments.Location_%02d.Config.Dictionary", surroundings.location);
    // When the lookup fails, the phrase stays with the dictionary it has.
    if (Orvane::CResourceDictionary* dictionary = TextHelper::GetDictionary(dictionaryName))
        phrase->SetDictionary(dictionary);
    const char* format = phrase->GetPhraseText();
    if (!format)
        return;
    Orvane::CResourceDictionary* dictionary = phrase->GetDictionary();
    const Orvane::CDictionary* words = dictionary ? dictionary->GetDictionary() : nullptr;
    std::string shown;
    if (!FormatRemainingLevels(format, words ? words->GetLanguage().c_str() : "", remaining,
                               record.nameText.c_str(), shown))
        Plinth::Log("Pause %s: the phrase \"%s\" does not take the levels and the name; shown as it is\n",
                    GetId(), format);
    phrase->SetText(shown.c_str());
}

// Fills the phrase's two places in the order its language needs. For 3 levels and the name "Kite"
// the values are 3, "Kite", but for Korean "Kite", 3. A null language is treated like any other
// than Korean.
bool Pause::FormatRemainingLevels(const char* format, const char* language, int32_t remaining,
                                  const char* name, std::string& out)
{
    using KettleCore::Utilities::TextValue;
    // Korean puts the souvenir's name before the number of levels.
    const bool nameFirst = language && std::strcmp(language, "ko") == 0;
    const TextValue number = TextValue::Of(remaining);
    const TextValue nameValue = TextValue::Of(name);
    const TextValue values[] = {nameFirst ? nameValue : number, nameFirst ? number : nameValue};
    if (KettleCore::Utilities::TextFormat::Format(format, values, 2, out))
        return true;
    // Replaces whatever the failed formatting left in the output, so the caller can show the raw
    // phrase, or nothing for a null format.
    out = format ? format : "";
    return false;
}

// Only type 0 ties the button to the tournament's state. Other types start enabled, and Update
// disables the button once a running tournament type has no time left.
void Pause::SetupRestartButton(const Surroundings& surroundings)
{
    Orvane::UI::Control* restart = GetControl("RestartBtn");
    const int32_t type = surroundings.tournamentType;
    if (type != 0) {
        SetButtonEnabled(restart, true);
        if (Orvane::Layout::CTextObject* level = type == 1 ? m_DailyTourLevel : m_LevelNumber)
            TextHelper::UpdateTextWithInt(level, surroundings.level);
        return;
    }
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    // Without a tournament manager the button is disabled.
    SetButtonEnabled(restart, tournaments && tournaments->GetTournamentState(surroundings.location, 0) != 0);
    if (m_TournamentLevel)
        TextHelper::UpdateTextWithInt(m_TournamentLevel, surroundings.level);
}

// Walks the scripts' item table with the plain Lua API. Every path must leave the interpreter's
// stack as it was found, hence the saved top.
void Pause::ShowIncomeTexts(const Surroundings& surroundings)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->m_Interpreter || !m_Souvenirs)
        return;
    lua_State* l = state->m_Interpreter;
    const int top = lua_gettop(l);
    if (lua_getglobal(l, LocationContext::kItemParametersTable) != LUA_TTABLE) {
        lua_settop(l, top);
        return;
    }
    const int items = lua_gettop(l);
    // A nil key starts the walk; each lua_next then takes the key from the top of the stack and
    // pushes the next key and value.
    lua_pushnil(l);
    while (lua_next(l, items) != 0) {
        const int item = lua_gettop(l);
        // The scripts come with downloaded packages too: entries of other kinds are passed over.
        if (lua_type(l, item - 1) == LUA_TSTRING && lua_type(l, item) == LUA_TTABLE) {
            // Reached only for keys that are already strings. lua_tostring turns a number key into
            // a string in place, which would confuse the next lua_next.
            const std::string key = lua_tostring(l, item - 1);
            lua_pushstring(l, "Type");
            // The raw read runs no metamethods. The type must be a Lua integer: a float such as
            // 3.0 does not match, even with an equal value.
            const bool souvenir = lua_rawget(l, item) == LUA_TNUMBER && lua_isinteger(l, -1) &&
                                  lua_tointeger(l, -1) == kSouvenirItemType;
            // Drops the value just read, so the item table is on top again for the next read.
            lua_settop(l, item);
            int32_t income = -1;
            // Entry 0 of the item holds the income. For other items the read is skipped, and the
            // settop below suits both cases.
            if (souvenir && lua_rawgeti(l, item, 0) == LUA_TTABLE) {
                lua_pushstring(l, "IncomeCoins");
                // A missing income is passed over silently, and one such as 2.5 or a text is
                // logged. Both leave -1, so nothing is shown; a negative number in the script has
                // the same effect.
                if (lua_rawget(l, -2) == LUA_TNUMBER && lua_isinteger(l, -1))
                    income = static_cast<int32_t>(lua_tointeger(l, -1));
                else if (!lua_isnil(l, -1))
                    Plinth::Log("Pause %s: ItemParameters.%s[0].IncomeCoins is no whole number\n", GetId(),
                                key.c_str());
            }
            lua_settop(l, item);
            if (income >= 0)
                ShowIncome(key, income, surroundings);
        }
        // Removes the value but leaves the key, which lua_next needs to go on.
        lua_settop(l, item - 1);
    }
    lua_settop(l, top);
}

// Writes the income into the panels whose souvenir has this name; "Kite" is looked up in the
// helper as "KiteSpawner". Needs m_Souvenirs, which ShowIncomeTexts has tested.
void Pause::ShowIncome(const std::string& name, int32_t income, const Surroundings& surroundings)
{
    const std::string spawner = name + "Spawner";
    GameData* data = GameData::GetInstance();
    const int32_t last = data ? data->GetLastUnlockedLevel(surroundings.location) : 0;
    for (int panel = 0; panel < 2; ++panel) {
        if (m_SouvenirNames[panel].empty() || name != m_SouvenirNames[panel])
            continue;
        // Goes by the last unlocked level, whereas RefreshPanel goes by the last played one. With
        // an unlock level of 12 the income appears once level 12 is unlocked, or earlier if the
        // souvenir is already at its maximum.
        const bool shown =
            last >= m_Souvenirs->GetUnlockLevel(spawner.c_str()) || m_Souvenirs->IsMaxLevel(spawner.c_str());
        for (const auto& [key, object] : m_IncomeTexts[panel]) {
            TextHelper::UpdateTextWithInt(static_cast<Orvane::Layout::CTextObject*>(object), income);
            object->SetVisible(shown);
        }
    }
}

// Runs after the first setting in OnLayoutCreated and leaves some of it standing: with only level
// 1 unlocked outside location 1, and with level 2 in location 1, the map button keeps the state it
// had.
void Pause::SetupMapAndGiveUp(const Surroundings& surroundings)
{
    Orvane::UI::Control* map = GetControl("MapButton");
    Orvane::UI::Control* giveUp = GetControl("GiveUpButton");
    GameData* data = GameData::GetInstance();
    const int32_t last = data ? data->GetLastUnlockedLevel(surroundings.location) : 0;
    if (last == 1) {
        SetButtonEnabled(giveUp, false);
        if (surroundings.location == 1)
            SetButtonEnabled(map, false);
    } else if (surroundings.location == 1 && last == 2) {
        SetButtonEnabled(giveUp, false);
    } else {
        SetButtonEnabled(map, true);
        SetButtonEnabled(giveUp, true);
    }
}

// The object's context can only hide, never show. With type 0, an object marked "daily_tournament"
// stays hidden even when asked to be visible; an object with no context or an unknown one follows
// the request.
void Pause::ShowFiltered(IObject* object, bool visible, const Surroundings& surroundings) const
{
    const char* context = GetObjectStringProperty(object, "AdditionalStringProperty", nullptr);
    const int32_t type = surroundings.tournamentType;
    if (Orvane::UI::TextIs(context, "tournament"))
        visible = visible && type == 0;
    else if (Orvane::UI::TextIs(context, "daily_tournament"))
        visible = visible && type == 1;
    else if (Orvane::UI::TextIs(context, "pause"))
        visible = visible && type < 0;
    object->SetVisible(visible);
}

// Switches the control and the object that hosts it together. Null is accepted, so results of
// GetControl can be passed straight in.
void Pause::ShowControl(Orvane::UI::Control* control, bool visible)
{
    if (!control)
        return;
    control->SetVisible(visible);
    if (IObject* host = control->GetHostObject())
        host->SetVisible(visible);
}

// Keeps the enabled flag and the visual state in step. Null is accepted, which covers layouts
// without the button and souvenirs whose button could not be made.
void Pause::SetButtonEnabled(Orvane::UI::Control* control, bool enabled)
{
    if (!control)
        return;
    control->SetEnabled(enabled);
    control->SetState(enabled ? kButtonEnabled : kButtonDisabled, false);
}

void Pause::OnRefillSouvenir(Orvane::UI::ActionParameters* parameters)
{
    if (!m_Souvenirs || !parameters)
        return;
    m_Souvenirs->RefillSouvenir(parameters->GetArguments());
    // Refreshes whatever the refill's outcome; if the count rose, this is also what plays the
    // upgrade sound.
    RefreshPanels();
}

void Pause::OnUnlockSouvenir(Orvane::UI::ActionParameters* parameters)
{
    if (!m_Souvenirs || !parameters)
        return;
    // Keeps its own copy, since the name is still needed after the upgrade and the refresh.
    const std::string name = parameters->GetArguments();
    if (m_Souvenirs->IsMaxLevel(name.c_str()))
        return;
    const int result = UnlockApparatus(name.c_str());
    if (result == kNoUpgradeManager)
        return;
    // Any other result leaves the panels' content as it is, but the loop below still runs.
    if (result == UpgradeManager::kUpgraded)
        RefreshPanels();
    for (int panel = 0; panel < 2; ++panel) {
        // The empty test comes first because an unset name would otherwise compare as plain
        // "Spawner".
        if (m_SouvenirNames[panel].empty() || name != m_SouvenirNames[panel] + "Spawner")
            continue;
        for (IObject* object : m_Panels)
            if (Orvane::UI::TextIs(GetObjectStringProperty(object, "UI_ObjectID", nullptr),
                                   panel == 0 ? kFirstPanel : kSecondPanel))
                object->SetVisible(true);
    }
}

// Returns kNoUpgradeManager when there is no manager, so that value must stay distinct from the
// results of UpgradeApparatus.
int Pause::UnlockApparatus(const char* name)
{
    return m_Upgrades ? m_Upgrades->UpgradeApparatus(name, 0) : kNoUpgradeManager;
}

// Disables the restart button when the tournament ends while the screen is open. It never enables
// it again, and once the button is disabled the tournament is no longer looked up each frame.
bool Pause::Update(float dt)
{
    const Surroundings surroundings = IsActive() ? ReadSurroundings() : Surroundings();
    Orvane::UI::Control* restart = surroundings.tournamentType >= 0 ? GetControl("RestartBtn") : nullptr;
    if (restart && restart->IsEnabled()) {
        const TournamentManager* tournaments = TournamentManager::GetInstance();
        const int32_t type = surroundings.tournamentType;
        const TournamentData* data =
            tournaments && tournaments->GetTournamentState(surroundings.location, type) != 0
                ? tournaments->GetTournamentData(surroundings.location, type)
                : nullptr;
        // No data covers a missing manager and a state of 0; both count as ended, as does less
        // than 1 left on the clock.
        if (!data || TournamentManager::GetTimeLeft(data) < 1)
            SetButtonEnabled(restart, false);
    }
    return BaseUnit::Update(dt);
}

// Forgets everything that points into the destroyed layout. The lists must be emptied because
// SortLayoutObjects appends to them, and old pointers would mix with the next layout's. The
// helper, the registry and the input ids are kept, since SetSouvenirManager creates a new layout
// right afterwards.
void Pause::DestroyLayout()
{
    BaseUnit::DestroyLayout();
    m_Records.clear();
    m_Panels.clear();
    m_SouvenirObjects.clear();
    m_PlusCountObjects.clear();
    m_HoldObjects.clear();
    m_ContextGroups.clear();
    m_ChallengeObjects.clear();
    m_TournamentLevel = m_DailyTourLevel = m_RestartFuel = m_LevelNumber = nullptr;
    m_IncomeTexts[0].clear();
    m_IncomeTexts[1].clear();
    m_FuelIcon = nullptr;
    m_Timer = m_ChallengeTimer = nullptr;
    m_SouvenirNames[0].clear();
    m_SouvenirNames[1].clear();
    m_RefreshedOnce = false;
}
}
