// The tournament final-rank popup: its content from the pending reward, the box's fall, opening and
// idle sounds, and the credit, telemetry and claim on close.
#include "Src/UI/Units/sh_PopupFinalRank.h"

#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextFormat.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Nimbrel/Context/Reward.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::CSoundObject;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;

// The position is the value of the reward's "rtype", so the order must not change: 0 reports
// "static-rewards", 2 reports "dynamic-cumulative", and 3 or -1 falls back on "unknown". A reward
// without a readable "rtype" counts as 0.
constexpr const char* kFinalRankRuleNames[] = {"static-rewards", "dynamic-checkpoint", "dynamic-cumulative"};
constexpr const char* kFinalRankUnknownRule = "unknown";
// The rewards a close credits, with their telemetry modifiers.
const struct
{
    // Must match the key in the reward's "reward" object. The same keys choose the opening
    // animation in OnSubmit and the sound in CollectObjects, so a new row here only adds the
    // credit.
    const char* name;
    const char* modifier;
    void (GameData::*add)(int32_t, const char*);
} kFinalRankCredits[] = {{"coins", "COINS", &GameData::AddCoins},
                         {"gems", "GEMS", &GameData::AddGems},
                         {"fuel", "FUEL", &GameData::AddFuel}};

// Looked up, never added: the game context owns the managers list.
NimbrelRewardManager* FinalRankRewardManager()
{
    return Manager::Find<NimbrelRewardManager>();
}

// True when the value can be read as int32_t without change: 2147483647 passes, while 2147483648,
// 3.0 and "3" do not.
bool FinalRankIsInt(const nlohmann::json& value)
{
    // Unsigned values are tested first because is_number_integer is true for them as well; read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range test below.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (!value.is_number_integer())
        return false;
    const int64_t number = value.get<int64_t>();
    return number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
}

// The reward's data comes from the service: a member of another type is logged and counts as absent.
const nlohmann::json* FinalRankMember(const nlohmann::json& data, const char* name,
                                      bool (*isKind)(const nlohmann::json&), const char* kind)
{
    // Data that is null or an array counts as having no members, and nothing is logged for it.
    if (!data.is_object())
        return nullptr;
    const auto found = data.find(name);
    if (found == data.end())
        return nullptr;
    if (!isKind(*found)) {
        Plinth::Log("PopupFinalRank: the reward's \"%s\" is no %s: %s\n", name, kind, found->dump().c_str());
        return nullptr;
    }
    // Points into data, so the result may be used only as long as data lives unchanged.
    return &*found;
}

// A missing member, a wrong type and a real 0 all give 0. Refresh builds on this: without a usable
// "loc" the location is 0 and its text is hidden.
int32_t FinalRankInt(const nlohmann::json& data, const char* name)
{
    const nlohmann::json* member = FinalRankMember(data, name, &FinalRankIsInt, "32-bit integer");
    return member ? member->get<int32_t>() : 0;
}

std::string FinalRankString(const nlohmann::json& data, const char* name)
{
    const nlohmann::json* member = FinalRankMember(
        data, name, [](const nlohmann::json& value) { return value.is_string(); }, "text");
    return member ? member->get<std::string>() : std::string();
}

// By name, so the first entry is the alphabetically first reward.
std::map<std::string, int32_t> FinalRankRewards(const nlohmann::json& data)
{
    // {"gems": 5, "coins": 100} gives coins first, then gems, whatever the order in the data. Zero
    // and negative amounts are kept as entries.
    std::map<std::string, int32_t> rewards;
    const nlohmann::json* reward = FinalRankMember(
        data, "reward", [](const nlohmann::json& value) { return value.is_object(); }, "object");
    if (!reward)
        return rewards;
    for (const auto& [name, amount] : reward->items()) {
        // An unreadable amount drops its own entry only; the other rewards still count.
        if (FinalRankIsInt(amount))
            rewards[name] = amount.get<int32_t>();
        else
            Plinth::Log("PopupFinalRank: the reward \"%s\" is no 32-bit integer: %s\n", name.c_str(),
                        amount.dump().c_str());
    }
    return rewards;
}

const char* FinalRankRuleName(int32_t rule)
{
    // The number comes from the reward's data, so it is checked against both ends before it
    // indexes the table.
    return rule >= 0 && rule < static_cast<int32_t>(std::size(kFinalRankRuleNames))
               ? kFinalRankRuleNames[rule]
               : kFinalRankUnknownRule;
}

void FinalRankSetVisible(IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}

// A missing sound counts as not playing, so a layout without an appear sound goes straight on to
// its idle sound in Update.
bool FinalRankIsPlaying(const CSoundObject* sound)
{
    return sound && sound->IsPlaying();
}

// Shown as it is: a substitutable phrase keeps it as its own text, a plain source takes it as its text,
// never as a format.
void FinalRankShowText(CTextObject* object, const std::string& text)
{
    if (!object)
        return;
    // An object without a text source also lands in the plain branch, as dynamic_cast of null
    // gives null.
    if (auto* phrase = dynamic_cast<KettleCore::Utilities::PhraseText*>(object->GetTextSource()))
        phrase->SetText(text.c_str());
    else
        TextHelper::SetPlainText(object, "%s", text.c_str());
}

// Null when the object cannot be used as a text, so each user of the text pointers tests them
// first.
CTextObject* FinalRankPreparedText(IObject* object)
{
    return dynamic_cast<CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}
}

// Before the layout is loaded: its button takes the action by name when its control is made.
PopupFinalRank::PopupFinalRank()
{
    AddAction(kSubmitAction, this, &PopupFinalRank::OnSubmit);
}

// The register holds the box by address only; it must not outlive the layout that owns it.
PopupFinalRank::~PopupFinalRank()
{
    if (m_Box)
        UnregisterUnitAnimation(m_Box);
}

// Only stores the id and marks the content as stale; the reward is read by the next Activate. Set
// the id before showing the popup.
void PopupFinalRank::SetRewardId(const std::string& id)
{
    m_RewardId = id;
    m_NeedsRefresh = true;
    m_RewardType.clear();
}

// The order matters: Refresh writes through the pointers that CollectObjects gathers, and the
// appear sound is one of them. The content is filled only when a new id was set or an earlier
// Refresh found no reward manager.
void PopupFinalRank::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    CollectObjects();
    if (m_NeedsRefresh)
        Refresh();
    PlayLayoutSound(m_AppearSound);
}

// Collected again at every showing: a layout made anew has new objects.
void PopupFinalRank::CollectObjects()
{
    // Everything is reset before the layout is looked at, so that a missing layout or object
    // leaves null instead of a pointer from an earlier showing.
    m_OkText = m_ClaimText = nullptr;
    m_RankText = m_LocationNameText = m_CountText = nullptr;
    m_Box = nullptr;
    m_AppearSound = m_IdleSound = m_BoxIdleSound = nullptr;
    m_RewardSounds.clear();
    m_OccasionGroups.clear();
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        if (const char* group = GetObjectStringProperty(object, "AdditionalStringProperty", nullptr))
            m_OccasionGroups[group].push_back(object);
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        // The group was recorded above, so an object without an id can still be switched by
        // ApplyOccasionGroups.
        if (!id)
            continue;
        using Orvane::UI::TextIs;
        // When several objects carry the same id, the last one in layout order is kept.
        if (TextIs(id, "Rank"))
            m_RankText = FinalRankPreparedText(object);
        else if (TextIs(id, "LocName"))
            m_LocationNameText = FinalRankPreparedText(object);
        else if (TextIs(id, "CountText"))
            m_CountText = FinalRankPreparedText(object);
        else if (TextIs(id, "Text_OK"))
            m_OkText = object;
        else if (TextIs(id, "Text_Claim"))
            m_ClaimText = object;
        else if (TextIs(id, "Box"))
            m_Box = SpineObjectOf(object, id);
        else if (TextIs(id, "AppearSnd"))
            m_AppearSound = SoundObjectOf(object, id);
        else if (TextIs(id, "IdleSnd"))
            m_IdleSound = SoundObjectOf(object, id);
        else if (TextIs(id, "BoxIdleSnd"))
            m_BoxIdleSound = SoundObjectOf(object, id);
        else if (TextIs(id, "GemSnd"))
            m_RewardSounds["gems"] = SoundObjectOf(object, id);
        else if (TextIs(id, "CoinSnd"))
            m_RewardSounds["coins"] = SoundObjectOf(object, id);
        else if (TextIs(id, "FuelSnd"))
            m_RewardSounds["fuel"] = SoundObjectOf(object, id);
    }
    // The box idles with the popup's own idle sound when the layout gives it none, wherever either stands.
    if (!m_BoxIdleSound)
        m_BoxIdleSound = m_IdleSound;
}

// Fills the layout from the pending reward and keeps what Deactivate reports later: location,
// rank, leaderboard, group, rule and level. Nothing is credited here.
void PopupFinalRank::Refresh()
{
    m_HasReward = false;
    m_BoxOpened = false;
    NimbrelRewardManager* rewards = FinalRankRewardManager();
    // m_NeedsRefresh stays set, so the next Activate tries again.
    if (!rewards)
        return;
    const Nimbrel::Context::Reward* reward = rewards->FindReward(m_RewardId);
    if (!reward) {
        Plinth::Log("PopupFinalRank %s: no pending reward \"%s\"; the layout is shown as it is\n", GetId(),
                    m_RewardId.c_str());
        // Unlike a missing manager, a missing reward is not tried again until SetRewardId is
        // called. m_HasReward stays false, so a press of the button just closes the popup.
        m_NeedsRefresh = false;
        return;
    }
    const nlohmann::json* data = &reward->GetRewardData();
    m_Location = FinalRankInt(*data, "loc");
    if (m_Location > 0)
        ShowLocationName();
    FinalRankSetVisible(m_LocationNameText, m_Location > 0);

    m_Rank = FinalRankInt(*data, "rank");
    if (m_RankText)
        TextHelper::UpdateTextWithInt(m_RankText, m_Rank);
    m_LeaderboardId = FinalRankString(*data, "lid");
    m_Group = FinalRankString(*data, "grp");
    m_RewardRule = FinalRankInt(*data, "rtype");
    m_RewardLevel = FinalRankInt(*data, "rlevel");

    const std::map<std::string, int32_t> amounts = FinalRankRewards(*data);
    m_HasReward = !amounts.empty();
    // Only the first reward by name is presented, though Credit pays each one it knows. With
    // {"gems": 5, "fuel": 2} the type is "fuel", the count text is set to 2 and the box plays
    // "Open_Fuel".
    m_RewardType = m_HasReward ? amounts.begin()->first : std::string();
    // Has to come before the visibility calls below: it overwrites the visibility of each grouped
    // object, and the box or a button text may be in a group too.
    ApplyOccasionGroups({m_HasReward ? kRewardGroup : kNoRewardGroup});

    FinalRankSetVisible(m_Box, m_HasReward);
    // The amount stays hidden until OnSubmit opens the box.
    FinalRankSetVisible(m_CountText, false);
    if (m_HasReward) {
        if (m_CountText)
            TextHelper::NumberPlacement(m_CountText, amounts.begin()->second);
        if (Orvane::CSpineAnimation* box = m_Box ? m_Box->GetAnimation() : nullptr) {
            // A box shown before still idles on its tracks.
            box->ClearAnimation();
            box->AddAnimation("Falling", false, 0, kFallDelay);
            // The idle loop waits on track 1 until the fall on track 0 is over: a fall of 2 with a
            // delay of 0.5 starts it at 2.5. Keeping the loop off track 0 lets OnSubmit ask for
            // track 0 alone to know whether the box still falls.
            box->AddAnimation("Idle", true, 1, box->GetAnimationDuration("Falling") + kFallDelay);
        }
    }
    FinalRankSetVisible(m_OkText, !m_HasReward);
    FinalRankSetVisible(m_ClaimText, m_HasReward);

    TournamentManager* tournaments = TournamentManager::GetInstance();
    if (TournamentData* tournament =
            tournaments ? tournaments->FindTournamentData(m_LeaderboardId) : nullptr) {
        // The results are made final before the event goes out, so that its receivers find the
        // finished state.
        tournament->SetFinalResults();
        EventHelper::SendEvent(kUpdatedEvent);
    }
    m_NeedsRefresh = false;
}

// The title phrase may come from a downloaded dictionary: it takes the location's name only when its
// conversions are one "%s".
void PopupFinalRank::ShowLocationName()
{
    if (!m_LocationNameText)
        return;
    // Refresh calls this only for a location above 0, so the cast keeps the value.
    const unsigned location = static_cast<unsigned>(m_Location);
    char locationPhrase[32];
    std::snprintf(locationPhrase, sizeof locationPhrase, kLocationPhrase, m_Location);
    const CString name = TextHelper::GetPhraseText(locationPhrase, location);
    const CString title = TextHelper::GetPhraseText(kTitlePhrase, location);
    // The value is made from name's character pointer, so name must be a local that outlives the
    // Format call, not a temporary.
    const KettleCore::Utilities::TextValue values[] = {KettleCore::Utilities::TextValue::Of(name.CStr())};
    std::string shown;
    if (!KettleCore::Utilities::TextFormat::Format(title.CStr(), values, 1, shown)) {
        Plinth::Log(
            "PopupFinalRank %s: the phrase \"%s\" does not take the location's name; shown as it is\n",
            GetId(), title.CStr());
        // The phrase appears with its conversions unreplaced; FinalRankShowText never formats it,
        // so they do no harm there.
        shown = title.CStr();
    }
    FinalRankShowText(m_LocationNameText, shown);
}

// Shows the objects of the listed groups and hides those of the others; objects without a group
// are left alone. Within a listed group, an object whose "Occasion" is "winter" shows only while
// the game's occasion is "winter", and one without the property always shows.
void PopupFinalRank::ApplyOccasionGroups(const std::vector<std::string>& groups)
{
    const std::string& occasion = GameContext::GetOccasion();
    for (const auto& [name, objects] : m_OccasionGroups) {
        const bool listed = std::find(groups.begin(), groups.end(), name) != groups.end();
        for (IObject* object : objects) {
            const char* only = GetObjectStringProperty(object, "Occasion", nullptr);
            object->SetVisible(listed && (!only || occasion == only));
        }
    }
}

// With a reward the press does not close the popup: it starts the opening, and Update closes once
// that has played. Nothing is credited before Deactivate.
void PopupFinalRank::OnSubmit(Orvane::UI::ActionParameters*)
{
    if (!m_HasReward) {
        OnBack();
        return;
    }
    Orvane::CSpineAnimation* box = m_Box ? m_Box->GetAnimation() : nullptr;
    // Presses while the box falls are ignored.
    if (!box || box->IsPlaying(0))
        return;
    // Removes the idle loop from track 1, which would otherwise play along with the opening. The
    // opening runs on track 0, so the test above also ignores further presses until it ends.
    box->ClearAnimation();
    if (m_RewardType == "gems")
        box->SetAnimation("Open_Gems", false, 0);
    else if (m_RewardType == "coins")
        box->SetAnimation("Open_Coins", false, 0);
    else if (m_RewardType == "fuel")
        box->SetAnimation("Open_Fuel", false, 0);
    if (m_CountText) {
        m_CountText->SetVisible(true);
        // Starts from opaque white, since FollowNumbersSlot changes the alpha and leaves it alone
        // while the slot's is 0.
        m_CountText->SetColor(RGBA(255, 255, 255, 255));
    }
    StopLayoutSound(m_IdleSound);
    StopLayoutSound(m_BoxIdleSound);
    // Each way out of the opening undoes this: its end in Update, Deactivate, ReleaseResources and
    // the destructor.
    RegisterUnitAnimation(GetId(), m_Box);
    const auto sound = m_RewardSounds.find(m_RewardType);
    if (sound != m_RewardSounds.end())
        PlayLayoutSound(sound->second);
    // From here on Update follows the opening instead of looping the idle sounds.
    m_BoxOpened = true;
}

// A text object is laid out at its base scale, so the slot's scale applies on top of it.
void PopupFinalRank::FollowNumbersSlot()
{
    // Copies the slot's current place, angle, alpha and scale to the count text. Update calls it
    // at each step of the opening, so the number moves with the animation.
    const Orvane::CSpineAnimation* box = m_Box ? m_Box->GetAnimation() : nullptr;
    Spine::Slot* slot = box ? box->FindSlot(kNumbersSlot) : nullptr;
    if (!slot || !m_CountText)
        return;
    Vector2 position{}, scale{}, size{};
    float angle = 0.0f;
    uint32_t colour = 0;
    box->GetSlotGeometry(slot, position, scale, angle, colour, size);
    m_CountText->SetOffset(position);
    // The skeleton turns counter-clockwise where the layout turns clockwise.
    m_CountText->SetAngle(-angle);
    // The alpha is the top byte: a colour of 0x80FFFFFF gives 128.
    const auto alpha = static_cast<unsigned char>(colour >> 24);
    if (alpha != 0)
        m_CountText->SetAlphaI(alpha);
    // A slot scale of 0.5 on a reference scale of 2 gives 1. Starting from the reference scale,
    // not the current one, keeps the factor from piling up with each call.
    const Vector2 base = m_CountText->GetReferenceScale();
    m_CountText->SetScale(Vector2{scale.x * base.x, scale.y * base.y});
    m_CountText->Refresh();
}

bool PopupFinalRank::Update(float dt)
{
    if (IsActive()) {
        if (m_BoxOpened) {
            const Orvane::CSpineAnimation* box = m_Box ? m_Box->GetAnimation() : nullptr;
            if (box && box->IsPlaying(0)) {
                FollowNumbersSlot();
            } else {
                // Track 0 has ended, so the opening is over. The box leaves the register before
                // the popup starts to close.
                UnregisterUnitAnimation(m_Box);
                OnBack();
                m_BoxOpened = false;
            }
        } else if (!FinalRankIsPlaying(m_AppearSound)) {
            // Starts only after the appear sound has ended, and again whenever it runs out. With a
            // reward it is the box's sound, otherwise the popup's own.
            CSoundObject* idle = m_HasReward ? m_BoxIdleSound : m_IdleSound;
            if (!FinalRankIsPlaying(idle))
                PlayLayoutSound(idle);
        }
    }
    if (!FinalRankIsPlaying(m_AppearSound) && !FinalRankIsPlaying(m_IdleSound))
        PlayLayoutSound(m_IdleSound);
    return BaseUnit::Update(dt);
}

// Closing is what pays the reward, whether or not the box was opened. The order is credit,
// "FINISH" event, claim, then clearing the ids that those steps use.
void PopupFinalRank::Deactivate(bool fade)
{
    // Closed while the box opens: the register must not keep the box past this showing.
    if (m_Box)
        UnregisterUnitAnimation(m_Box);
    m_BoxOpened = false;
    BaseUnit::Deactivate(fade);
    const std::string telemetryClass =
        TextHelper::FormatString(kTelemetryClass, m_LeaderboardId.c_str(), m_Location);
    NimbrelRewardManager* rewards = FinalRankRewardManager();
    // Without the manager nothing is credited, reported or claimed, and the ids are kept.
    if (!rewards)
        return;
    // Credit changes this to "1" when it finds a reward it knows. The event then reads "A|1" for a
    // group "A", and "A|0" otherwise.
    std::string claimed = "0";
    Credit(telemetryClass, claimed);
    const std::string event = m_Group + "|" + claimed;
    // Rule 1 at level 3 gives "dynamic-checkpoint|3".
    const std::string modifier =
        TextHelper::FormatString("%s|%d", FinalRankRuleName(m_RewardRule), m_RewardLevel);
    EventHelper::SendExternalEvent("EVENT", telemetryClass.c_str(), event.c_str(), modifier.c_str(), "FINISH",
                                   m_Rank);
    // Comes after Credit, which looks the reward up in the manager by this same id.
    rewards->ClaimReward(m_RewardId);
    m_RewardId.clear();
    m_LeaderboardId.clear();
    m_Group.clear();
    // A later showing without a pending reward must not report this result again.
    m_Location = m_Rank = m_RewardRule = m_RewardLevel = 0;
}

// Read again: the reward may have left the manager while the popup was open.
void PopupFinalRank::Credit(const std::string& telemetryClass, std::string& claimed) const
{
    NimbrelRewardManager* rewards = FinalRankRewardManager();
    const Nimbrel::Context::Reward* reward = rewards ? rewards->FindReward(m_RewardId) : nullptr;
    if (!reward)
        return;
    const std::map<std::string, int32_t> amounts = FinalRankRewards(reward->GetRewardData());
    GameData* player = GameData::GetInstance();
    // Goes by the table, not by the reward: of {"coins": 100, "tickets": 2} the coins are
    // credited, while tickets have no row and are passed over.
    for (const auto& credit : kFinalRankCredits) {
        const auto found = amounts.find(credit.name);
        if (found == amounts.end())
            continue;
        const int32_t amount = found->second;
        if (player)
            (player->*credit.add)(amount, kRewardSource);
        claimed = "1";
        // An amount of 0 still marks the reward as claimed but sends no "REWARD" event.
        if (amount > 0)
            EventHelper::SendExternalEvent("EVENT", telemetryClass.c_str(), "", credit.modifier, "REWARD",
                                           amount);
    }
}

void PopupFinalRank::ReleaseResources(bool flush, bool destroyLayout)
{
    // Must run before m_Box is cleared and before the base may destroy the layout that owns the
    // box. The other pointers are dropped for the same reason; the next Activate collects them
    // again.
    if (m_Box)
        UnregisterUnitAnimation(m_Box);
    m_BoxOpened = false;
    m_OkText = m_ClaimText = nullptr;
    m_RankText = m_LocationNameText = m_CountText = nullptr;
    m_Box = nullptr;
    m_AppearSound = m_IdleSound = m_BoxIdleSound = nullptr;
    m_RewardSounds.clear();
    m_OccasionGroups.clear();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}
}
