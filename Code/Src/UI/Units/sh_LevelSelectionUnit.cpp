// The level selection unit: construction, the list's entries and the challenge sections.
#include "Src/UI/Units/sh_LevelSelectionUnit.h"

#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Map/sh_LevelRewards.h"
#include "Src/Map/sh_LevelRewardsButton.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ChallengeBanner.h"
#include "Src/UI/Controllers/sh_LevelSelector.h"
#include "Src/UI/Controllers/sh_LevelSelectorChallenge.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Skyhaul
{
namespace
{
// Builds a scrolling list of level entries, followed by one section per challenge of the current
// location, by cloning template controls found in the layout. Creating the layout finds the
// templates and makes the level entries; activating gathers the layout's objects under one
// container and adds the sections. While the unit is shown or showing, listeners on the challenge
// manager add sections, and a challenge's end removes its section and rebuilds the scroller's
// items. Entries are held as plain pointers in the unit's maps, the control map and the scroller,
// so removing one means taking it out of each.
GameplayManager* LevelSelectionGameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}

// A missing tutorial manager counts as no active tutorial.
bool LevelSelectionTutorialActive()
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    return tutorials && tutorials->IsTutorialActive();
}

// Null when the unit has no scroller or one of another type, so callers test the result before
// using it.
ScrollBar* LevelSelectionScroller(const BaseUnit& unit)
{
    return dynamic_cast<ScrollBar*>(unit.GetScroller());
}
}

// m_Life holds a pointer to this unit. The challenge listeners keep a weak reference to it instead
// of the unit itself, so a call that comes after the unit's end finds nothing to act on.
LevelSelectionUnit::LevelSelectionUnit()
    : EventHandler(kHandlerName), m_Life(std::make_shared<LevelSelectionUnit*>(this))
{
    RegisterAsEventHandler();
    SubscribeToEvent("TutorialActivated");
    SubscribeToEvent("TOURNAMENT_UPDATED");
    AddChallengeListeners();
}

LevelSelectionUnit::~LevelSelectionUnit()
{
    *m_Life = nullptr;
    // The life pointer is already null at this point, so a listener that still runs during the
    // teardown does not reach the unit.
    ReleaseChallengeListeners();
    UnregisterAsEventHandler();
    m_LevelEntries.clear();
    m_ChallengeSections.clear();
    m_TournamentObjects.clear();
}

void LevelSelectionUnit::AddChallengeListeners()
{
    // The manager is remembered so that the listeners are later removed from the one they were
    // added to. Without a manager no listener is added.
    m_ChallengeManager = ChallengeManager::GetInstance();
    if (!m_ChallengeManager)
        return;
    const std::weak_ptr<LevelSelectionUnit*> life = m_Life;
    m_PhaseListener = m_ChallengeManager->AddPhaseListener([life](const std::string& key) {
        // Both tests are needed: lock fails once the shared pointer is gone, and the inner pointer
        // is null once destruction has begun. The local shared pointer keeps the life object alive
        // during the call.
        if (const std::shared_ptr<LevelSelectionUnit*> unit = life.lock(); unit && *unit)
            (*unit)->AddChallengeSection(key);
    });
    m_EndListener = m_ChallengeManager->AddEndListener([life](const std::string& key) {
        if (const std::shared_ptr<LevelSelectionUnit*> unit = life.lock(); unit && *unit)
            (*unit)->RemoveChallengeSection(key);
    });
}

// A manager no longer published may be gone already; the weak life keeps it from reaching us anyway.
void LevelSelectionUnit::ReleaseChallengeListeners()
{
    // The stored pointer is compared with the published instance before it is used, and is not
    // dereferenced if they differ.
    if (m_ChallengeManager && ChallengeManager::GetInstance() == m_ChallengeManager) {
        m_ChallengeManager->RemoveListener(m_PhaseListener);
        m_ChallengeManager->RemoveListener(m_EndListener);
    }
    m_ChallengeManager = nullptr;
}

// Gives -1 when there is no gameplay manager.
int32_t LevelSelectionUnit::CurrentLocation() const
{
    const GameplayManager* gameplay = LevelSelectionGameplay();
    return gameplay ? gameplay->GetCurrentLocation() : -1;
}

void LevelSelectionUnit::OnLayoutCreated()
{
    for (const auto& [name, control] : GetControlMap()) {
        if (name == kTemplateEntry) {
            if (auto* entry = dynamic_cast<LevelSelector*>(control))
                m_LevelEntries[0] = entry;
            else
                Plinth::Log("LevelSelection: %s is no level entry\n", kTemplateEntry);
        } else if (name == kChallengeTemplate) {
            // The cast may give null, and then no challenge sections are built. The control itself
            // is disabled and hidden either way, since it serves as a source for clones and not as
            // an entry.
            m_ChallengeTemplate = dynamic_cast<LevelSelectorChallenge*>(control);
            control->SetEnabled(false);
            control->SetVisible(false);
        } else if (name == kBannerTemplate) {
            m_BannerTemplate = dynamic_cast<ChallengeBanner*>(control);
            control->SetVisible(false);
            if (!m_BannerTemplate)
                Plinth::Log("LevelSelection: %s is no challenge banner; sections have no banner\n",
                            kBannerTemplate);
        }
    }
    m_TournamentTab = dynamic_cast<SmartButton*>(GetControl("TournamentTab"));
    m_DailyRaceTab = dynamic_cast<SmartButton*>(GetControl("DailyRaceTab"));

    ScrollBar* scroller = LevelSelectionScroller(*this);
    if (scroller)
        scroller->ClearItems();

    const auto templateEntry = m_LevelEntries.find(0);
    const std::vector<Orvane::UI::Control*> ordered = GetControls();
    GameplayManager* gameplay = LevelSelectionGameplay();
    // The level entries are built only if the template was found with the right type and is also
    // among the unit's ordered controls.
    if (templateEntry != m_LevelEntries.end() &&
        std::find(ordered.begin(), ordered.end(), templateEntry->second) != ordered.end()) {
        Orvane::Layout::IObject* templateHost = templateEntry->second->GetHostObject();
        // Without a gameplay manager the list consists of the template's entry alone.
        const int32_t max = gameplay ? gameplay->GetMaxLevel() : 1;
        for (int32_t i = 0; i < max; ++i) {
            if (!m_LevelEntries.count(i)) {
                // Each entry is cloned from its predecessor. For three levels, index 0 is the
                // template, 1 is cloned from 0 and 2 from 1.
                LevelSelector* clone = m_LevelEntries[i - 1]->Clone();
                if (!clone || !clone->GetHostObject()) {
                    delete clone;
                    Plinth::Log("LevelSelection: level entry %d could not be cloned\n", i + 1);
                    // Stopping here keeps the indexes without gaps, so the lookup of i - 1 above
                    // does not meet a missing entry.
                    break;
                }
                m_LevelEntries[i] = clone;
                RegisterEntry(clone, i, "", templateHost);
                // The template's index is asked for anew with each clone, because the insertion
                // before may have shifted it.
                GetLayout()->InsertObject(clone->GetHostObject(), GetLayout()->GetObjectIndex(templateHost),
                                          true);
            }
            // The map counts from 0 and the levels from 1, so entry 0 shows level 1. The
            // template's own entry gets its level here too.
            m_LevelEntries[i]->SetLevel(gameplay, i + 1);
            if (scroller)
                scroller->AddItem(m_LevelEntries[i]);
        }
    }

    Orvane::Layout::CContainerObject* root = GetLayout()->GetRoot();
    // Searches the direct children of the root by their object id. Ids that are absent leave their
    // members as they were, which is why later uses test for null.
    for (size_t n = 0; n < root->GetChildCount(); ++n) {
        Orvane::Layout::IObject* object = root->GetObject(n);
        const std::string id = GetObjectStringProperty(object, "UI_ObjectID", "");
        if (id == "RewardBtnBack") {
            m_RewardButtonBack = object;
        } else if (id == "AppearAnim") {
            m_AppearAnim = object;
        } else if (id == "tournament") {
            m_TournamentObjects.push_back(object);
        } else if (id == "RewardPopup") {
            m_RewardPopup = object;
            // The type is checked first because static_cast does not verify it; only a scene
            // object has a layout of its own to search for the reward text.
            if (object->GetTypeID() == Orvane::Layout::IObject::TypeScene)
                if (Orvane::Layout::CLayout2D* sub =
                        static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout())
                    m_RewardPopupText = static_cast<Orvane::Layout::CTextObject*>(
                        KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(
                            FindLayoutChildById(sub, "Reward")));
        } else if (id == "LevelSelectionTitle" && object->GetTypeID() == Orvane::Layout::IObject::TypeText) {
            m_TitleText = static_cast<Orvane::Layout::CTextObject*>(object);
        }
    }
    // Called after the loop has added the entries, so that the scroller works with the complete
    // list.
    if (scroller)
        scroller->OnLayoutAttached();
    m_RewardButton = dynamic_cast<LevelRewardsButton*>(GetControl(kRewardButton));
}

// Gives a clone one name for both its host object and the control map, built from prefix, index
// and suffix: index 12 with the suffix "abc" ends in "12_abc". A section passes its challenge key
// as suffix, which keeps the names of different sections apart. Level entries pass an empty one
// and end in the underscore.
void LevelSelectionUnit::RegisterEntry(SliderObject* entry, int32_t index, const std::string& suffix,
                                       Orvane::Layout::IObject* templateObject)
{
    char name[160];
    std::snprintf(name, sizeof name, "%s%d_%s", entry->GetNamePrefix(), index, suffix.c_str());
    Orvane::Layout::IObject* host = entry->GetHostObject();
    host->SetName(name);
    if (templateObject)
        KettleCore::Utilities::LayoutHelper::InsertDownLink(templateObject, host);
    AddControl(name, entry);
    const auto stored = GetControlMap().find(name);
    // The entry is given the map's own key string, because the local buffer ends with this call.
    // The comparison makes sure that the name found really belongs to this entry and not to
    // another control.
    if (stored != GetControlMap().end() && stored->second == entry)
        entry->SetName(stored->first.c_str());
    entry->SetVisible(true);
}

// Undoes what registering and inserting did, then frees the entry; null is accepted, as a section
// may lack a banner or a closing entry. The caller must drop its own pointers and take the entry
// out of the scroller, as RemoveChallengeSection does.
void LevelSelectionUnit::DestroyEntry(SliderObject* entry)
{
    if (!entry)
        return;
    Orvane::Layout::IObject* host = entry->GetHostObject();
    if (host) {
        // The mover and the link chain are dealt with first, while the host object still exists.
        RestoreObjectMover(host);
        KettleCore::Utilities::LayoutHelper::RemoveFromLinkChain(host);
    }
    for (const auto& [name, control] : GetControlMap())
        if (control == entry) {
            // The loop has to end right after the removal, since that changes the map being
            // walked.
            RemoveControl(name.c_str());
            break;
        }
    // Out of the name index and the list container, and deleted.
    if (host && GetLayout())
        GetLayout()->RemoveObject(host, true);
    // The highlight must not keep pointing at an entry that is about to be freed.
    if (m_HighlightedChallengeEntry == entry)
        m_HighlightedChallengeEntry = nullptr;
    delete entry;
}

// Compares addresses without using the control, so null or an unrelated control gives false. Level
// entries and a section's level and closing entries count; a section's banner does not.
bool LevelSelectionUnit::IsListEntry(const Orvane::UI::Control* control) const
{
    for (const auto& [index, entry] : m_LevelEntries)
        if (entry == control)
            return true;
    for (const auto& [key, section] : m_ChallengeSections) {
        if (section.closingEntry == control)
            return true;
        for (const auto& [level, entry] : section.levelEntries)
            if (entry == control)
                return true;
    }
    return false;
}

void LevelSelectionUnit::Activate(bool fade)
{
    AddAction("ShowUpgrades", this, &LevelSelectionUnit::OnShowUpgrades);
    AddAction("EnterTournament", this, &LevelSelectionUnit::OnEnterTournament);
    // Has to come before the sections are added, because AddChallengeSection does nothing unless
    // the unit is shown or showing.
    BaseUnit::Activate(fade);
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (layout) {
        m_ListContainer = new Orvane::Layout::CContainerObject(layout->GetRoot()->GetContext());
        m_ListContainer->SetName(kListContainer);
        // The objects are copied to a vector first, so that moving them into the container cannot
        // upset a walk over the layout by index.
        std::vector<Orvane::Layout::IObject*> roots;
        for (size_t n = 0; n < layout->GetObjectCount(); ++n)
            roots.push_back(layout->GetObject(static_cast<int>(n)));
        for (Orvane::Layout::IObject* object : roots)
            m_ListContainer->AddChild(object);
        layout->AddObject(m_ListContainer, true);
    }

    ChallengeManager* challenges = ChallengeManager::GetInstance();
    GameplayManager* gameplay = LevelSelectionGameplay();
    const int32_t location = CurrentLocation();
    // The sections are added after the container exists, so InsertIntoList can place their objects
    // inside it next to the templates.
    if (challenges && gameplay)
        for (const auto& [key, challenge] : challenges->GetChallengesForLocation(location, false))
            AddChallengeSection(key);

    if (m_TitleText)
        if (Orvane::CResourceFont* font = ResourceHelper::GetLanguageFont())
            m_TitleText->SetFont(font);
    if (gameplay)
        gameplay->ClearTournament();
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->SetLevelHudVisible(false);

    GameData* data = GameData::GetInstance();
    m_FuelSnapshot = data ? data->GetFuel() : 0;
    UpdateTournamentTabs();

    // Compares the listed challenges with the sections built so far and adds those still lacking.
    // With three listed and two built, only the key without a section is passed on.
    if (challenges) {
        const auto listed = challenges->GetChallengesForLocation(location, false);
        if (listed.size() != m_ChallengeSections.size())
            for (const auto& [key, challenge] : listed)
                if (!m_ChallengeSections.count(key))
                    AddChallengeSection(key);
    }

    ScrollBar* scroller = LevelSelectionScroller(*this);
    if (scroller)
        scroller->OnLayoutAttached();
    ScrollToCurrentEntry();

    // Stays 0 when the layout has no reward button, which leads to the first branch of the timer
    // choice below.
    int32_t completed = 0;
    if (m_RewardButton) {
        m_RewardButton->SetLocation(location);
        completed = LevelRewardsButton::GetCompletedLevels(location);
    }
    m_LocationCompletePending = false;
    if (completed < kMinCompletedForRewards) {
        m_RewardButtonTimer = kFlyInDelay;
    } else {
        // From kMinCompletedForRewards completed levels on, the wait depends on whether the
        // location has rewards left. The location is marked as complete only in this branch, once
        // the completed levels reach the gameplay manager's maximum.
        m_RewardButtonTimer = LevelRewards::HasMoreRewards(location) ? kClaimableWait : kNoRewardsWait;
        if (gameplay && completed >= gameplay->GetMaxLevel())
            m_LocationCompletePending = true;
    }

    if (m_RewardButtonBack)
        m_RewardButtonBack->SetVisible(false);
    if (m_RewardButton) {
        if (Orvane::Layout::IObject* host = m_RewardButton->GetHostObject())
            host->SetVisible(false);
        // The button starts hidden and also disabled.
        m_RewardButton->SetEnabled(false);
    }

    ResetLevelEntries();
    if (m_ChallengeTemplate) {
        m_ChallengeTemplate->SetEnabled(false);
        m_ChallengeTemplate->SetVisible(false);
    }
    if (m_BannerTemplate)
        m_BannerTemplate->SetVisible(false);
    // The list cannot be scrolled by the player while a tutorial is active.
    if (scroller)
        scroller->SetEnabled(!LevelSelectionTutorialActive());

    const GameContext* context = GameContext::GetInstance();
    const LocationContext* locationContext = context ? context->GetLocationContext() : nullptr;
    // While the last unlocked level is below 2, the close button is disabled. If the game data or
    // the location context is missing, the button is left as it is.
    if (locationContext && data && data->GetLastUnlockedLevel(locationContext->GetCurrentLocation()) < 2)
        if (Orvane::UI::Control* close = GetControl(kCloseButton)) {
            close->SetEnabled(false);
            close->SetState(kDisabledState, true);
        }

    if (m_RewardPopup)
        m_RewardPopup->SetVisible(false);
    HighlightCurrentLevel();
}

void LevelSelectionUnit::ResetLevelEntries()
{
    for (const auto& [index, entry] : m_LevelEntries)
        entry->Reset();
}

// Puts a host where its template stands: with the template at index 5 the host is inserted at 5. A
// template outside the container sends the host to the end, and before the container exists the
// host goes straight into the layout.
void LevelSelectionUnit::InsertIntoList(Orvane::Layout::IObject* host, Orvane::Layout::IObject* templateHost)
{
    if (!m_ListContainer) {
        GetLayout()->AddObject(host, true);
        return;
    }
    const int index = m_ListContainer->IndexOfChild(templateHost);
    if (index >= 0)
        m_ListContainer->InsertChild(host, index);
    else
        m_ListContainer->AddChild(host);
}

// Fills an empty section with an optional banner, one entry per challenge level and a closing
// entry, adding them to the scroller in that order. The challenge template must not be null, which
// AddChallengeSection checks. A clone that fails is left out and the rest is still built.
void LevelSelectionUnit::BuildSection(const std::string& key, ChallengeInfo* challenge,
                                      ChallengeSection& section)
{
    ScrollBar* scroller = LevelSelectionScroller(*this);
    GameplayManager* gameplay = LevelSelectionGameplay();
    // The names are numbered from the items already listed. With 10 items and three levels keyed 1
    // to 3, the banner gets 11, the levels 12 to 14 and the closing entry 10 + 3 + 2 = 15.
    const int32_t base = scroller ? static_cast<int32_t>(scroller->GetItemCount()) : 0;
    if (m_BannerTemplate) {
        if (ChallengeBanner* banner = m_BannerTemplate->Clone()) {
            section.banner = banner;
            RegisterEntry(banner, base + 1, key, m_BannerTemplate->GetHostObject());
            InsertIntoList(banner->GetHostObject(), m_BannerTemplate->GetHostObject());
            if (scroller)
                scroller->AddItem(banner);
            banner->OnLayoutAttached();
            if (ChallengeTimer* timer = banner->GetChallengeTimer())
                timer->SetChallenge(key);
        }
    }
    // Challenge levels are linked and placed by the host of the first level entry; the challenge
    // template's host stands in when there is no such entry.
    Orvane::Layout::IObject* levelTemplateHost =
        m_LevelEntries.count(0) ? m_LevelEntries[0]->GetHostObject() : m_ChallengeTemplate->GetHostObject();
    for (const auto& [n, level] : challenge->GetLevels()) {
        LevelSelectorChallenge* entry = m_ChallengeTemplate->Clone();
        if (!entry)
            continue;
        // Stored only after the null test, so the code that later walks the section can use its
        // level entries unchecked.
        section.levelEntries[n] = entry;
        RegisterEntry(entry, n + base + 1, key, levelTemplateHost);
        InsertIntoList(entry->GetHostObject(), levelTemplateHost);
        entry->SetChallengeLevel(gameplay, challenge, n, false);
        entry->Reset();
        if (scroller)
            scroller->AddItem(entry);
    }
    if (LevelSelectorChallenge* closing = m_ChallengeTemplate->Clone()) {
        section.closingEntry = closing;
        RegisterEntry(closing, base + challenge->GetLevelCount() + 2, key,
                      m_ChallengeTemplate->GetHostObject());
        InsertIntoList(closing->GetHostObject(), m_ChallengeTemplate->GetHostObject());
        if (scroller)
            scroller->AddItem(closing);
        // The closing entry is set up with level 0 and the last argument true, where the level
        // entries pass their own number and false.
        closing->SetChallengeLevel(gameplay, challenge, 0, true);
        closing->Reset();
    }
}

// May be called repeatedly for the same key: the first call builds the section, later ones refresh
// its level entries and put back items the scroller has lost. Activate and RemoveChallengeSection
// rely on this when they pass on every listed key.
void LevelSelectionUnit::AddChallengeSection(const std::string& key)
{
    if (!IsShownOrShowing())
        return;
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    GameplayManager* gameplay = LevelSelectionGameplay();
    ScrollBar* scroller = LevelSelectionScroller(*this);
    if (challenges && m_ChallengeTemplate && gameplay) {
        const int32_t location = CurrentLocation();
        const auto listed = challenges->GetChallengesForLocation(location, false);
        const auto found = listed.find(key);
        // A key that belongs to another location, or has no challenge behind it, builds nothing;
        // the highlight and the scroller are still updated.
        if (found != listed.end() && found->second) {
            ChallengeInfo* challenge = found->second;
            const auto existing = m_ChallengeSections.find(key);
            if (existing == m_ChallengeSections.end()) {
                // Indexing the map creates the empty section, and BuildSection fills it in place
                // through the reference.
                BuildSection(key, challenge, m_ChallengeSections[key]);
            } else if (scroller) {
                ChallengeSection& section = existing->second;
                // RemoveChallengeSection empties the scroller but keeps the other sections, so
                // their items are added again here. The test for contained items prevents double
                // entries when nothing was cleared.
                if (section.banner && !scroller->ContainsItem(section.banner))
                    scroller->AddItem(section.banner);
                for (const auto& [n, entry] : section.levelEntries) {
                    entry->Refresh();
                    if (!scroller->ContainsItem(entry))
                        scroller->AddItem(entry);
                }
                if (section.closingEntry && !scroller->ContainsItem(section.closingEntry))
                    scroller->AddItem(section.closingEntry);
            }
            // The layout's name index learns the new objects' paths only when the container enters again.
            Orvane::Layout::CLayout2D* layout = GetLayout();
            if (m_ListContainer && layout) {
                // Taken out only if the layout really finds the container under its path. The
                // false argument keeps the object, as it is added again right after.
                if (layout->FindObject(m_ListContainer->GetFullPath()) == m_ListContainer)
                    layout->RemoveObject(m_ListContainer, false);
                layout->AddObject(m_ListContainer, true);
            }
            UpdateChallengeHighlight(location, challenge->GetLevel());
        }
        HighlightCurrentLevel();
    }
    SettleScroller();
    // During a tutorial the list keeps its position instead of moving to the current entry.
    if (!LevelSelectionTutorialActive())
        ScrollToCurrentEntry();
}

// Attaches the scroller first and then runs one update of kSettleStep, so the changed list is
// worked through at once and not at the next regular update.
void LevelSelectionUnit::SettleScroller()
{
    if (ScrollBar* scroller = LevelSelectionScroller(*this)) {
        scroller->OnLayoutAttached();
        scroller->Update(kSettleStep);
    }
}

void LevelSelectionUnit::RemoveChallengeSection(const std::string& key)
{
    if (m_RewardPopup && m_RewardPopup->IsVisible())
        m_RewardPopup->SetVisible(false);
    ScrollBar* scroller = LevelSelectionScroller(*this);
    if (scroller) {
        // Cleared before any entry is destroyed, so that the scroller holds no pointer to a freed
        // one. The level entries go back first, which keeps them ahead of the sections.
        scroller->ClearItems();
        for (const auto& [index, entry] : m_LevelEntries)
            scroller->AddItem(entry);
    }
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (challenges && m_ChallengeTemplate && LevelSelectionGameplay()) {
        const auto section = m_ChallengeSections.find(key);
        if (section != m_ChallengeSections.end()) {
            // The section holds plain pointers, so erasing it would free nothing; its entries have
            // to be destroyed one by one beforehand.
            for (const auto& [n, entry] : section->second.levelEntries)
                DestroyEntry(entry);
            DestroyEntry(section->second.banner);
            DestroyEntry(section->second.closingEntry);
            m_ChallengeSections.erase(section);
        }
        // Gives the remaining sections their place in the scroller again. They still exist in the
        // map, so their items are added back without new clones.
        for (const auto& [listed, challenge] : challenges->GetChallengesForLocation(CurrentLocation(), false))
            AddChallengeSection(listed);
    }
    SettleScroller();
    // Reset before the highlight is worked out again, so that nothing is carried over from the
    // list as it was.
    m_HighlightedChallengeEntry = nullptr;
    HighlightCurrentLevel();
}

// Forgets the pointers into the layout without deleting anything itself, and does so before the
// base class releases the resources. The challenge listeners stay registered until the destructor.
void LevelSelectionUnit::ReleaseResources(bool flush, bool destroyLayout)
{
    m_LevelEntries.clear();
    m_TournamentObjects.clear();
    m_ChallengeTemplate = nullptr;
    m_TournamentTab = nullptr;
    m_DailyRaceTab = nullptr;
    m_TitleText = nullptr;
    m_ListContainer = nullptr;
    m_RewardButtonBack = nullptr;
    m_RewardButton = nullptr;
    m_AppearAnim = nullptr;
    m_ChallengeSections.clear();
    m_RewardPopup = nullptr;
    m_BannerTemplate = nullptr;
    m_RewardPopupText = nullptr;
    m_HighlightedEntry = nullptr;
    m_HighlightedChallengeEntry = nullptr;
    BaseUnit::ReleaseResources(flush, destroyLayout);
}
}
