// The level info popup.
#include "Src/UI/Units/sh_PopupLevelInfo.h"

#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/Log.h"
#include "Src/Content/sh_GameConfigValues.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

// Null arguments count as empty text. "12" gives one part, the level; "12_key" gives two, the
// level and the challenge key, so callers test the number of parts before reading the second.
std::vector<std::string> LevelInfoSplitArguments(const char* arguments)
{
    std::vector<std::string> parts;
    TextHelper::SplitString(arguments ? arguments : "", '_', parts, true);
    return parts;
}

// The cast gives null when the prepared object is no text object, so every use of a stored text
// pointer has to test it first.
Orvane::Layout::CTextObject* LevelInfoPreparedText(Orvane::Layout::IObject* object)
{
    return dynamic_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

// Before any server time has arrived, and with no period bought, the end time compares as not passed;
// neither is an unlimited period.
bool LevelInfoUnlimitedFuel(const GameData& data)
{
    return data.GetUnlimitedFuelEnd() > 0 && Nimbrel_Helper::GetServerTimeMs() > 0 &&
           data.IsUnlimitedFuelActive();
}

// Tolerates an empty table, but each stored object must be non-null; CollectObjects only stores
// objects it found in the layout.
void LevelInfoShow(const std::map<std::string, Orvane::Layout::IObject*>& objects, bool visible)
{
    for (const auto& entry : objects)
        entry.second->SetVisible(visible);
}
}

PopupLevelInfo::PopupLevelInfo() = default;

// Defined here, where ActiveZone is a complete type: the header only declares it, and destroying
// the unique_ptr to it needs the full definition.
PopupLevelInfo::~PopupLevelInfo() = default;

void PopupLevelInfo::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                          Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    // ProcessInput reads this pointer later and treats null as no press. The ids are borrowed, not
    // owned.
    m_InputIds = inputIds;
    BaseUnit::Init(name, resourceName, resources, registry, inputIds);
}

// Rebuilds the tables first, then selects the challenge from the arguments, checks the level,
// fills the texts and marks, shows the banner and finally drops the selection. The steps in
// between depend on that selection, so their order matters.
void PopupLevelInfo::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    CollectObjects();

    const std::vector<std::string> parts = LevelInfoSplitArguments(GetArguments());
    // An earlier activation may have left a banner visible, so all are hidden before one is
    // picked. Either half of a banner can be null when the layout has only the other.
    for (const auto& entry : m_Banners)
        for (Orvane::Layout::IObject* object : {entry.second.first, entry.second.second})
            if (object)
                object->SetVisible(false);

    ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (parts.size() >= 2 && challenges) {
        // The selection lasts only until the end of this method. IsLevelOfLocation, the star count
        // and the banner lookup read it through GetCurrentChallenge, so it has to come before
        // them.
        challenges->SelectChallenge(parts[1]);
        if (!challenges->GetCurrentChallenge())
            Plinth::Log("PopupLevelInfo: %s: no challenge \"%s\"; the level shows as the location's\n",
                        GetId(), parts[1].c_str());
    }
    if (m_GoToLevelButton) {
        // Undoes the disabling done below when an earlier activation carried a level that could
        // not be opened.
        m_GoToLevelButton->SetEnabled(true);
        Orvane::UI::Action* action = m_GoToLevelButton->GetAction();
        if (Orvane::UI::ActionParameters* parameters = action ? action->GetParameters() : nullptr)
            parameters->SetArguments(GetArguments());
    }

    GameContext* context = GameContext::GetInstance();
    GameData* data = GameData::GetInstance();
    std::string bannerName;
    if (!parts.empty() && context && data) {
        // Text that does not start with a number gives 0, which IsLevelOfLocation rejects as being
        // below 1.
        const int32_t level = std::atoi(parts[0].c_str());
        if (IsLevelOfLocation(level)) {
            const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr;
            const GameplayManager* gameplay = context->GetGameplayManager();
            const int32_t location = gameplay ? gameplay->GetCurrentLocation() : -1;
            int32_t stars = data->GetStoredLevelStars(location, level);
            // A challenge level is either done or not, so the location's stored stars are replaced
            // by 1 or 0. That fits the token layout, where m_MaxStars is 1 and a single star means
            // fully won.
            if (challenge)
                stars = challenges->IsChallengeLevelDone(location, challenge->GetLevel(), level) ? 1 : 0;
            LocationContext* locationContext = context->GetLocationContext();
            const int32_t price = locationContext ? locationContext->GetLevelFuel(level) : 0;
            // During unlimited fuel the price shown is 0, whatever the level costs otherwise.
            Fill(level, stars, LevelInfoUnlimitedFuel(*data) ? 0 : price);
            if (const Level* challengeLevel = challenge ? challenge->FindLevel(level) : nullptr)
                bannerName = challengeLevel->GetBanner();
        } else if (m_GoToLevelButton) {
            m_GoToLevelButton->SetEnabled(false);
        }
    }
    // The name only picks one of the layout's banners; it is never written into a text.
    const auto banner = m_Banners.find(bannerName);
    // Looked up with find, so an unknown name adds no entry to the table and simply shows no
    // banner.
    if (!bannerName.empty() && banner != m_Banners.end())
        for (Orvane::Layout::IObject* object : {banner->second.first, banner->second.second})
            if (object)
                object->SetVisible(true);
    // No path returns before this line, and none should: the manager is shared, and a selection
    // left behind would make later readers take this popup's challenge as the current one.
    if (challenges)
        challenges->SelectChallenge("");
}

// Each activation starts from the layout as it is now: the tables of an earlier one are dropped.
void PopupLevelInfo::CollectObjects()
{
    ForgetObjects();
    m_BackgroundZone = std::make_unique<KettleCore::Utilities::ActiveZone>();
    m_GoToLevelButton = GetControl(kGoToLevelButton);
    // Set before the walk so that a missing layout, or one without star objects, still leaves a
    // defined maximum.
    m_MaxStars = kLevelStars;
    const Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        const char* found = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (!found)
            continue;
        const std::string id = found;
        if (id == kTitleText) {
            m_TitleText = LevelInfoPreparedText(object);
        } else if (id == kBackgroundFrame) {
            m_BackgroundZone->AddObject(object);
        } else if (id == kFuelCostText) {
            m_FuelCostText = LevelInfoPreparedText(object);
        } else if (id == kUnclaimedStarReward || id == kUnclaimedCashReg) {
            m_UnclaimedObjects[id] = object;
        } else if (id == kUnclaimedCountText) {
            // Stored twice on purpose: as a mark it is shown and hidden with the other unclaimed
            // ones, and as a text it receives the count.
            m_UnclaimedObjects[id] = object;
            m_UnclaimedCountText = LevelInfoPreparedText(object);
        } else if (id == kClaimedCashReg) {
            m_ClaimedObjects[id] = object;
        } else if (id == kLevelToken) {
            // The token takes the place of star 1 and lowers the maximum to 1, so Fill needs no
            // separate case for the challenge layout.
            m_StarObjects[1] = object;
            m_MaxStars = 1;
        } else if (id.find(kBannerMark) != std::string::npos) {
            // An id such as "Banner_Gold_Text" splits into three pieces and fills the first half
            // of entry "Gold"; "Banner_Gold_Background" fills the second. The entry is created
            // with both halves null, so the two may come in any order.
            std::vector<std::string> pieces;
            TextHelper::SplitString(id, '_', pieces, true);
            if (pieces.size() == 3 && pieces[2] == "Text")
                m_Banners[pieces[1]].first = object;
            else if (pieces.size() == 3 && pieces[2] == "Background")
                m_Banners[pieces[1]].second = object;
        }
        // Compares the id with "LevelStars1" to "LevelStars3". A match puts the maximum back to 3.
        for (int32_t star = 1; star <= kLevelStars; ++star) {
            char name[32];
            std::snprintf(name, sizeof(name), kLevelStarsFormat, star);
            if (id == name) {
                m_StarObjects[star] = object;
                m_MaxStars = kLevelStars;
            }
        }
    }
}

// The start action would clamp such a level into the location's range and start another one.
bool PopupLevelInfo::IsLevelOfLocation(int32_t level) const
{
    // The result depends on the selected challenge, so call this only after the selection is made.
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    if (!gameplay) {
        Plinth::Log("PopupLevelInfo: %s: no flight to take level %d from; no level opens\n", GetId(), level);
        return false;
    }
    const int32_t count = gameplay->GetMaxLevel();
    // With 40 levels, 0 and 41 are refused while 1 and 40 pass.
    if (level < 1 || level > count) {
        Plinth::Log("PopupLevelInfo: %s: arguments \"%s\" name no level of 1 to %d; no level opens\n",
                    GetId(), GetArguments(), count);
        return false;
    }
    // Tournaments and challenges bring their own levels.
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const bool ownLevels = gameplay->IsTournament() || (challenges && challenges->GetCurrentChallenge());
    if (!ownLevels && !GameConfigValues::IsLevelPlayable(gameplay->GetCurrentLocation(), level)) {
        Plinth::Log("PopupLevelInfo: %s: level %d is not playable; no level opens\n", GetId(), level);
        return false;
    }
    return true;
}

// Needs the tables and m_MaxStars from CollectObjects. With 2 stars of 3, stars 1 and 2 are shown,
// star 3 is hidden, the claimed marks are hidden and the unclaimed ones show a count of 1.
void PopupLevelInfo::Fill(int32_t level, int32_t stars, int32_t fuel)
{
    if (m_TitleText)
        TextHelper::UpdateTextWithInt(m_TitleText, level);
    if (m_FuelCostText)
        TextHelper::UpdateTextWithInt(m_FuelCostText, fuel);
    for (const auto& entry : m_StarObjects)
        entry.second->SetVisible(stars >= entry.first);
    const bool won = stars == m_MaxStars;
    LevelInfoShow(m_ClaimedObjects, won);
    LevelInfoShow(m_UnclaimedObjects, !won);
    // Negative stars count as 0, so -1 of 3 gives 3 rather than 4. The lower bound of 1 keeps an
    // unclaimed mark from ever showing 0 or less.
    if (!won && m_UnclaimedCountText)
        TextHelper::UpdateTextWithInt(m_UnclaimedCountText, std::max(m_MaxStars - std::max(stars, 0), 1));
}

bool PopupLevelInfo::ProcessInput(Orvane::CMappedInput& input)
{
    // While input is disabled, neither the controls nor the close on an outside press react.
    if (!IsInputEnabled())
        return false;
    const bool handled = BaseUnit::ProcessInput(input);
    const Orvane::CMappedInput::Pointer* press = m_InputIds ? input.GetPointer(m_InputIds->Press) : nullptr;
    // The zone is null before the first activation and after a release, so it is tested after the
    // base call and before use. The close does not change the returned value, which stays the base
    // unit's answer.
    if (press && m_BackgroundZone && !m_BackgroundZone->IsPointOver(Vector2{press->x, press->y}))
        if (DialogManager* dialogs = DialogManager::GetInstance()) {
            Orvane::UI::ActionParameters parameters;
            // The hide request names this popup by its id, so it does not rely on which unit is
            // active.
            parameters.SetActiveUnit(GetId());
            dialogs->HideUnit(&parameters);
        }
    return handled;
}

void PopupLevelInfo::OnResume()
{
    // The key is read from the arguments again because Activate has already cleared the manager's
    // selection. A popup without a key stays open.
    const std::vector<std::string> parts = LevelInfoSplitArguments(GetArguments());
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (parts.size() >= 2 && challenges && !challenges->FindAvailableChallenge(parts[1]))
        OnBack();
}

// The layout's objects are only pointed to, so clearing the tables destroys none of them; the zone
// is owned and is destroyed. m_MaxStars keeps its value until the next CollectObjects.
void PopupLevelInfo::ForgetObjects()
{
    m_BackgroundZone.reset();
    m_GoToLevelButton = nullptr;
    m_TitleText = nullptr;
    m_FuelCostText = nullptr;
    m_UnclaimedCountText = nullptr;
    m_StarObjects.clear();
    m_UnclaimedObjects.clear();
    m_ClaimedObjects.clear();
    m_Banners.clear();
}

void PopupLevelInfo::ReleaseResources(bool flush, bool destroyLayout)
{
    // The pointers go first, because the base call may destroy the layout they point into.
    ForgetObjects();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}
}
