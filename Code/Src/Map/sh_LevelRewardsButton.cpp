// The level rewards button: its parts, its look and its claim.
#include "Src/Map/sh_LevelRewardsButton.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Map/sh_LevelRewards.h"
#include "Src/UI/Controllers/sh_CurrencySegment.h"
#include "Src/UI/Controllers/sh_NestedControl.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

constexpr const char* kRewardsButtonObjectId = "UI_ObjectID";
constexpr const char* kRewardsButtonControl = "UI_Control";
constexpr const char* kRewardsButtonPlace = "AdditionalIntProperty";
// Compared as a prefix of the class name, so a longer name that begins with it also counts as a
// segment.
constexpr const char* kRewardsButtonSegmentPrefix = "CurrencySegment";
constexpr const char* kRewardsButtonClaimPrefix = "SmartButton";
constexpr int32_t kRewardsButtonThreeStars = 3;

// The dummies that hold the amounts, by the number of amounts shown.
constexpr int32_t kRewardsButtonPlaces[3][3] = {{2}, {4, 5}, {1, 2, 3}};

// The length of the prefix limits the comparison, so whatever follows it in the text is ignored.
bool RewardsButtonStartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Stands in for a missing path, because a null pointer must not reach the %s of a log line.
const char* RewardsButtonObjectName(const IObject* object)
{
    return object->GetFullPath() ? object->GetFullPath() : "(unnamed)";
}

// A layout may lack any of the parts, so the look code passes its members here without checking
// them first.
void RewardsButtonShow(IObject* object, bool show)
{
    if (object)
        object->SetVisible(show);
}
}

LevelRewardsButton::LevelRewardsButton() = default;
LevelRewardsButton::~LevelRewardsButton() = default;

void LevelRewardsButton::Reset()
{
    Control::Reset();
    for (const auto& child : m_ChildControls)
        child->Reset();
}

void LevelRewardsButton::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_Visible || !m_Enabled)
        return;
    for (const auto& child : m_ChildControls)
        child->HandleInput(input);
}

void LevelRewardsButton::Update(float dt)
{
    for (const auto& child : m_ChildControls)
        child->Update(dt);
}

// The single parts are plain pointers, so a second object with the same id replaces the first,
// while the two all-claimed lists collect as many as the layout has. A position dummy is stored
// under its number, and a later one with the same number takes its place.
void LevelRewardsButton::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                            Orvane::UI::Registry* registry)
{
    using Orvane::UI::TextIs;
    const char* id = Orvane::UI::GetStringPropertyValue(object, kRewardsButtonObjectId);
    if (TextIs(id, "CompleteMoreLevels"))
        m_CompleteMoreLevelsText = TextObject(object, id);
    else if (TextIs(id, "ClaimText"))
        m_ClaimText = TextObject(object, id);
    else if (TextIs(id, "RewardsClaimed"))
        m_RewardsClaimedObjects.push_back(object);
    else if (TextIs(id, "RewardsClaimedUncomplete"))
        m_RewardsClaimedUncompleteObjects.push_back(object);
    else if (TextIs(id, "PosDummy"))
        m_PositionDummies[Orvane::UI::GetIntPropertyValue(object, kRewardsButtonPlace)] = object;
    else if (TextIs(id, "ClaimEffect"))
        m_ClaimEffect = object;
    else if (TextIs(id, "RewardBtnGlow"))
        m_GlowObject = SpineObject(object, id);
    else if (TextIs(id, "RewardProgress"))
        m_ProgressObject = SpineObject(object, id);

    // Runs for an object whatever its id was, so one object can be a part of the look and also
    // host a child control.
    AddChildControl(object, inputIds, registry);

    // The control base keeps an object without state, part or event always on already.
    if (std::find(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), object) == m_AlwaysOnObjects.end())
        AddAlwaysOnObject(object);
    else
        object->SetVisible(false);
}

Orvane::Layout::CSpineAnimObject* LevelRewardsButton::SpineObject(IObject* object, const char* id) const
{
    // The type id is what makes the static cast valid. An object of another kind leaves the member
    // null, and the look then goes without that part.
    if (object->GetTypeID() == IObject::TypeSpineAnim)
        return static_cast<Orvane::Layout::CSpineAnimObject*>(object);
    Plinth::Log("LevelRewardsButton: \"%s\" %s is no Spine object; left out\n", id,
                RewardsButtonObjectName(object));
    return nullptr;
}

Orvane::Layout::CTextObject* LevelRewardsButton::TextObject(IObject* object, const char* id) const
{
    if (IObject* text = TextHelper::CastTextObjectAndPrepare(object))
        return static_cast<Orvane::Layout::CTextObject*>(text);
    Plinth::Log("LevelRewardsButton: \"%s\" %s is no text object; left out\n", id,
                RewardsButtonObjectName(object));
    return nullptr;
}

void LevelRewardsButton::AddChildControl(IObject* object, Orvane::UI::InputIds* inputIds,
                                         Orvane::UI::Registry* registry)
{
    Orvane::UI::Control* control = CreateObjectControl(object, registry);
    if (!control)
        return;
    // Ownership passes to the list before the type is looked at. m_CurrencySegments and
    // m_ClaimButton merely point into it, and a control that fits neither role still gets its
    // reset, input and updates.
    m_ChildControls.emplace_back(control);
    InitObjectControl(control, object, inputIds, registry);
    const char* className = Orvane::UI::GetStringPropertyValue(object, kRewardsButtonControl);
    if (RewardsButtonStartsWith(className, kRewardsButtonSegmentPrefix)) {
        // The class name comes from the layout and the control from the registry, so the cast
        // checks that the two agree before the segment is used.
        if (auto* segment = dynamic_cast<CurrencySegment*>(control))
            m_CurrencySegments.push_back(segment);
        else
            Plinth::Log(
                "LevelRewardsButton: the %s control of %s is no currency segment; it shows no amount\n",
                className, RewardsButtonObjectName(object));
    } else if (RewardsButtonStartsWith(className, kRewardsButtonClaimPrefix)) {
        m_ClaimButton = dynamic_cast<SmartButton*>(control);
        if (!m_ClaimButton) {
            Plinth::Log("LevelRewardsButton: the %s control of %s is no smart button; nothing claims\n",
                        className, RewardsButtonObjectName(object));
            return;
        }
        const Orvane::FunctionMember<void, LevelRewardsButton, Orvane::UI::ActionParameters*> onClaim(
            this, &LevelRewardsButton::OnClaim);
        m_ClaimButton->SetExtraAction(new Orvane::UI::Action(&onClaim));
    }
}

void LevelRewardsButton::SetLocation(int32_t location)
{
    // The location must be stored first, since the refresh reads its tiers, stars and completed
    // levels through the member.
    m_Location = location;
    Refresh();
}

void LevelRewardsButton::Refresh()
{
    // PlaceAmounts shows just the segments it fills. Without this, going from a tier with three
    // amounts to one with a single amount would leave two old ones on screen.
    for (CurrencySegment* segment : m_CurrencySegments)
        segment->SetVisible(false);
    // Cleared before the early return, so that a location with every tier claimed does not keep
    // the flag of the look before it.
    m_Claimable = false;
    // This call also loads the tiers. It has to come before the two tier queries below, which do
    // not load and would find nothing.
    if (!LevelRewards::HasMoreRewards(m_Location)) {
        ShowAllClaimed();
        return;
    }

    // Starts at a full step, so the bar stands at 0 if no tier reports its missing levels: 1 - 5 /
    // 5.
    int32_t missing = kLevelStep;
    const int32_t completed = GetCompletedLevels(m_Location);
    // A claimable tier is preferred. The next one is asked for, along with its missing levels,
    // when the threshold is not reached yet.
    const LevelRewards::LevelReward* tier = LevelRewards::GetClaimableReward(m_Location, completed);
    if (tier)
        m_Claimable = true;
    else
        tier = LevelRewards::GetNextReward(m_Location, completed, missing);
    if (tier)
        PlaceAmounts(tier->coins, tier->gems, tier->fuel);

    RewardsButtonShow(m_ProgressObject, !m_Claimable);
    Orvane::CSpineAnimation* progress = m_ProgressObject ? m_ProgressObject->GetAnimation() : nullptr;
    const char* fill = progress ? progress->GetAnimationName(0) : nullptr;
    // With 2 levels missing the bar stands at 1 - 2 / 5 = 0.6. A tier 7 levels away would give
    // -0.4, which the clamp turns into an empty bar.
    if (!m_Claimable && fill)
        progress->ApplyAnimationAtProgress(
            fill,
            std::clamp(1.0f - static_cast<float>(missing) / static_cast<float>(kLevelStep), 0.0f, 1.0f));

    if (m_ClaimButton) {
        // Shown again: the all-claimed look of another location may have hidden it.
        m_ClaimButton->SetVisible(true);
        m_ClaimButton->SetEnabled(m_Claimable);
        m_ClaimButton->Reset();
    }
    RewardsButtonShow(m_ClaimText, m_Claimable);
    RewardsButtonShow(m_GlowObject, m_Claimable);
    if (m_Claimable && m_GlowObject)
        m_GlowObject->AnimationPlay();

    // Written in the claimable case too, where missing still holds its starting value; the text is
    // hidden right after, so that number is not seen.
    if (m_CompleteMoreLevelsText)
        TextHelper::UpdateTextWithInt(m_CompleteMoreLevelsText, missing);
    RewardsButtonShow(m_CompleteMoreLevelsText, !m_Claimable);

    // Takes back what ShowAllClaimed may have shown for the location before this one.
    for (IObject* object : m_RewardsClaimedObjects)
        object->SetVisible(false);
    for (IObject* object : m_RewardsClaimedUncompleteObjects)
        object->SetVisible(false);
}

void LevelRewardsButton::ShowAllClaimed()
{
    // Disabled as well as hidden, so the look leaves no claim to press. Refresh turns both back on
    // when a location has a tier to claim.
    if (m_ClaimButton) {
        m_ClaimButton->SetEnabled(false);
        m_ClaimButton->SetVisible(false);
    }
    RewardsButtonShow(m_ClaimText, false);
    RewardsButtonShow(m_CompleteMoreLevelsText, false);
    RewardsButtonShow(m_GlowObject, false);
    RewardsButtonShow(m_ProgressObject, false);
    int32_t threeStars = 0;
    // Levels count from 1, and one counts with exactly three stars. With 49 of the 50 at three
    // stars the uncomplete objects show; without player data the count stays 0 and they show as
    // well.
    if (GameData* data = GameData::GetInstance())
        for (int32_t level = 1; level <= kLevelCount; ++level)
            if (data->GetLevelStars(m_Location, level) == kRewardsButtonThreeStars)
                ++threeStars;
    const bool allThreeStars = threeStars == kLevelCount;
    for (IObject* object : m_RewardsClaimedObjects)
        object->SetVisible(allThreeStars);
    for (IObject* object : m_RewardsClaimedUncompleteObjects)
        object->SetVisible(!allThreeStars);
}

// Packs the amounts that are not zero to the front, in the order coins, gems, fuel, and lets their
// number choose the row of places. Coins 100, gems 0 and fuel 2 make two amounts: the first
// segment shows 100 coins at dummy 4, the second 2 fuel at dummy 5.
void LevelRewardsButton::PlaceAmounts(int32_t coins, int32_t gems, int32_t fuel)
{
    struct Amount
    {
        int32_t value;
        CurrencySegment::CurrencyKind kind;
    };
    Amount amounts[3];
    size_t count = 0;
    for (const Amount& amount : {Amount{coins, CurrencySegment::Coins}, Amount{gems, CurrencySegment::Gems},
                                 Amount{fuel, CurrencySegment::Fuel}})
        if (amount.value != 0)
            amounts[count++] = amount;
    // Guards the table lookup below, where a count of 0 would index row -1.
    if (count == 0)
        return;
    // Bounded by the segments as well, so amounts beyond the layout's segments are not shown. The
    // index stays below count, so the zeros that pad the shorter rows are never read as places.
    for (size_t i = 0; i < count && i < m_CurrencySegments.size(); ++i) {
        CurrencySegment* segment = m_CurrencySegments[i];
        segment->Set(amounts[i].value, -1, -1, amounts[i].kind);
        const auto dummy = m_PositionDummies.find(kRewardsButtonPlaces[count - 1][i]);
        if (IObject* host = segment->GetHostObject()) {
            // Without a dummy for the place, the segment keeps the offset it already has.
            if (dummy != m_PositionDummies.end())
                host->SetOffset(dummy->second->GetOffset());
            host->Refresh();
        }
        segment->SetVisible(true);
    }
}

void LevelRewardsButton::SetShown(bool shown)
{
    // Hiding reaches objects that the look leaves alone, the plates and the hosts of the segments and of
    // the claim button: showing brings them back before the look decides the rest.
    ShowObjects(m_AlwaysOnObjects, shown);
    if (shown)
        Refresh();
}

int32_t LevelRewardsButton::GetCompletedLevels(int32_t location)
{
    const GameData* data = GameData::GetInstance();
    if (!data)
        return 0;
    // Searches downwards and stops at the first level with stars. With level 8 unlocked but not
    // won and stars on 7, the result is 7, even if level 5 has none.
    for (int32_t level = data->GetLastUnlockedLevel(location); level >= 1; --level)
        if (data->GetStoredLevelStars(location, level) > 0)
            return level;
    return 0;
}

void LevelRewardsButton::OnClaim(Orvane::UI::ActionParameters*)
{
    // One call grants one tier. When several are due, the refresh at the end shows the following
    // one as claimable and the player presses again.
    LevelRewards::Claim(m_Location, GetCompletedLevels(m_Location));
    if (m_ClaimEffect) {
        m_ClaimEffect->SetVisible(true);
        // The effect part is kept as a plain object, since its id alone does not prove its kind.
        // One that is no effect object is made visible and nothing more.
        auto* effect = m_ClaimEffect->GetTypeID() == IObject::TypeEffect
                           ? static_cast<Orvane::Layout::CEffectObject*>(m_ClaimEffect)
                           : nullptr;
        if (Orvane::CEffectEmitter* emitter = effect ? effect->GetEmitter() : nullptr) {
            emitter->Start();
            // Puts the emitter back to its beginning, so a second claim plays the effect from the
            // start.
            emitter->SetProgress(0.0f);
        }
    }
    // Has to follow the claim, because the look depends on the claimed count. It leaves the effect
    // object alone, which therefore stays visible.
    Refresh();
}
}
