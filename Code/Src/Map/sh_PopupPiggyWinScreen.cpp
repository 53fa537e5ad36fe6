// The piggy-bank popup over the win screen: whether it shows, its layout binding, activation, the stars'
// flight and the fill, the sounds, the purchase and its events.
#include "Src/Map/sh_PopupPiggyWinScreen.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/sh_GameData.h"

#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// The constructor subscribes to each of these and HandleEvent tells them apart by the same text,
// so a new event needs an entry in both places.
constexpr const char* kPiggyWinEvents[] = {"OFFER_REMOVED", "CountersUpdated", "INNAPP_DATA_UPDATED"};
// The order matters: Activate gives entry 0 the coins and the other entry the gems.
constexpr const char* kPiggyWinBoards[] = {"TextLevelCoins", "TextLevelGems"};

// Builds cache keys, skins, animation names and sound ids. The format must take one int; more than
// 63 characters would be cut.
std::string PiggyWinIndexed(const char* format, int32_t number)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, number);
    return text;
}

// Reads the counter anew at each call, while m_Tier keeps the tier the popup was opened with.
// HandleEvent compares the two.
int32_t PiggyWinTier()
{
    int32_t tier = 1;
    if (const GameData* data = GameData::GetInstance())
        data->GetCounter(PopupPiggyBankMain::kTierCounter, tier);
    return tier;
}

// The main popup owns the shown amounts and the purchase, and this popup borrows both. It is
// looked up at each use and may be null, so callers have to check.
PopupPiggyBankMain* PiggyWinMainPopup()
{
    DialogManager* dialogs = DialogManager::GetInstance();
    return dialogs ? dynamic_cast<PopupPiggyBankMain*>(dialogs->FindUnit(PopupPiggyBankMain::kUnitId))
                   : nullptr;
}

// A cached number this popup wrote; another text counts as 0.
int32_t PiggyWinCachedNumber(const std::string& key, const std::string& text)
{
    int32_t number = 0;
    if (!ReadWholeDecimal(text, number)) {
        Plinth::Log("PopupPiggyWinScreen: the cached \"%s\" is no number: \"%s\"\n", key.c_str(),
                    text.c_str());
        return 0;
    }
    return number;
}

// A failed cast gives null, which the static_cast keeps; the members filled from it are therefore
// checked before use.
Orvane::Layout::CTextObject* PiggyWinText(IObject* object)
{
    return static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

// Folds a missing object and an object without an animation into one null, so callers test once.
Orvane::CSpineAnimation* PiggyWinAnimation(const Orvane::Layout::CSpineAnimObject* object)
{
    return object ? object->GetAnimation() : nullptr;
}
}

PopupPiggyWinScreen::PopupPiggyWinScreen() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    for (const char* event : kPiggyWinEvents)
        SubscribeToEvent(event);
    // Before the first showing too: the dialog manager decides on pausing and shading when it stacks it.
    SetOverlay(true);
    AddAction("Submit", this, &PopupPiggyWinScreen::Buy);
}

PopupPiggyWinScreen::~PopupPiggyWinScreen()
{
    UnregisterAsEventHandler();
}

// Takes the result of a level. The time the level's stars need to reach the HUD is passed on as
// the delay of the bank's own stars, so that the two flights follow each other.
void PopupPiggyWinScreen::ShowProgress(int32_t newStars, int32_t kind, float starToHudSpan)
{
    m_NewStars = newStars;
    m_Kind = kind;
    m_StarToHudSpan = starToHudSpan;
    ++m_ShowCount;
    // The bank's stars set off once the level's stars have reached the HUD.
    TryShowAfterLevel(newStars, starToHudSpan);
}

// Decides whether the popup comes up after a level. A bank that is not full shows whenever stars
// were earned; a full one takes no more stars and shows as often as its rule allows. The stars are
// just planned here and reach the counter later, in CommitStars.
void PopupPiggyWinScreen::TryShowAfterLevel(int32_t earned, float startDelay)
{
    const GameData* data = GameData::GetInstance();
    const OfferManager* offers = OfferManager::GetInstance();
    if (!data || !offers || !PopupPiggyBankMain::IsPiggyBankAvailable())
        return;
    m_StartDelay = startDelay;
    if (!PopupPiggyBankMain::IsLevelTypeSupported())
        return;
    int32_t progress = 0;
    data->GetCounter(PopupPiggyBankMain::kProgressCounter, progress);
    const int32_t offer = PopupPiggyBankMain::GetPiggyBankOfferId();
    const bool full = progress == offers->GetIntProperty(offer, "stars");
    const int32_t rule = offers->GetIntProperty(offer, "winPopupTriggerWhenFull");
    // Nothing earned and nothing full to point at, so there is nothing to show.
    if (earned <= 0 && !full)
        return;
    if (full && !FullBankRuleAllows(rule))
        return;
    // Takes over the amounts as they are before the new stars, so that the boards can start from
    // the old values and count up.
    SyncFromMainPopup();
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->ShowPopup(kPopupId);
    // Activate picks the stars' flight by m_PendingStars, so the plan has to be in place by the
    // time it runs.
    if (!full)
        PlanStars(earned);
}

// Rule 1 lets the popup through once per period, rule 2 once per session, any other value each
// time. The numbers differ from those in PopupPiggyBankMain::TryAutoOpen, where 2 is the period
// and 3 the session. A true answer also stores the stamp, so ask just when the popup is about to
// be shown.
bool PopupPiggyWinScreen::FullBankRuleAllows(int32_t rule) const
{
    if (rule == 1) {
        if (!Nimbrel_Helper::GetInstance())
            return true;
        const int64_t ms = Nimbrel_Helper::GetServerTimeMs();
        // From milliseconds to seconds, with 0 when no time is known. Subtracting the period from
        // 0 wraps to a huge number, which is not below any stored stamp, so the popup shows.
        const uint64_t now = ms > 0 ? static_cast<uint64_t>(ms / 1000) : 0;
        const std::string key = PiggyWinIndexed(kTimestampKey, PiggyWinTier());
        const std::string stored = SavesHelper::GetCacheString(key);
        // Unsigned on purpose: a server time below a day, none received yet included, always shows.
        if (!stored.empty() && now - kTimestampPeriod < static_cast<uint64_t>(static_cast<int64_t>(
                                                            PiggyWinCachedNumber(key, stored))))
            return false;
        // Stamped just when the popup is let through, so refusals do not lengthen the wait.
        SavesHelper::SaveCacheString(key, std::to_string(now));
        return true;
    }
    if (rule == 2) {
        const int32_t session = GetSessionNumber();
        // The key is shared by all tiers. A stored 4 refuses the rest of session 4 and lets
        // session 5 through; the same entry is then raised to 5.
        const std::string stored = SavesHelper::GetCacheString(kSessionKey);
        if (!stored.empty() && PiggyWinCachedNumber(kSessionKey, stored) >= session)
            return false;
        SavesHelper::SaveCacheString(kSessionKey, std::to_string(session));
    }
    return true;
}

// Runs AddStars on copies to learn how many stars the bank can take, without writing the counter.
// With 95 of 100 filled and 10 earned, 5 stars become pending, and the flight, the fill and the
// booking all use that 5.
void PopupPiggyWinScreen::PlanStars(int32_t earned)
{
    const GameData* data = GameData::GetInstance();
    if (!data)
        return;
    int32_t progress = 0;
    data->GetCounter(PopupPiggyBankMain::kProgressCounter, progress);
    int32_t taken = earned;
    if (PopupPiggyBankMain::AddStars(progress, taken)) {
        m_PendingStars = taken;
        m_HasPendingStars = true;
    }
}

// Books the pending stars for good. StartFill calls it when they arrive, and Deactivate when the
// popup closes before that; the m_HasPendingStars flag keeps the two from booking the same stars
// twice.
void PopupPiggyWinScreen::CommitStars(int32_t stars)
{
    GameData* data = GameData::GetInstance();
    PopupPiggyBankMain* main = PiggyWinMainPopup();
    if (!data || !OfferManager::GetInstance() || !main)
        return;
    int32_t progress = 0;
    if (stars > 0) {
        // The counter is read again instead of trusting the plan, and AddStars cuts once more, so
        // a counter that changed during the flight still ends within the capacity.
        data->GetCounter(PopupPiggyBankMain::kProgressCounter, progress);
        int32_t taken = stars;
        if (PopupPiggyBankMain::AddStars(progress, taken))
            data->SetCounter(PopupPiggyBankMain::kProgressCounter, progress);
    }
    // Has to follow SetCounter: the main popup works out its coins and gems from the counter, and
    // the amounts read below would otherwise be the old ones.
    main->RefreshData();
    m_Progress = progress;
    m_ShownCoins = main->GetShownCoins();
    m_ShownGems = main->GetShownGems();
}

// Brings the main popup's data up to date and copies its amounts without changing the counter.
// Without a main popup the earlier amounts stay.
void PopupPiggyWinScreen::SyncFromMainPopup()
{
    PopupPiggyBankMain* main = PiggyWinMainPopup();
    if (!main)
        return;
    main->RefreshData();
    ReadProgress();
    m_ShownCoins = main->GetShownCoins();
    m_ShownGems = main->GetShownGems();
}

// Also refreshes m_Progress. It is set to 0 first so that an absent counter reads as an empty
// bank. Without game data the answer is 1 and the member stays as it was.
int32_t PopupPiggyWinScreen::ReadProgress()
{
    const GameData* data = GameData::GetInstance();
    if (!data)
        return 1;
    m_Progress = 0;
    data->GetCounter(PopupPiggyBankMain::kProgressCounter, m_Progress);
    return m_Progress;
}

// Gives 0 without offers, so a caller has to test for more than 0 before dividing by it.
int32_t PopupPiggyWinScreen::ReadCapacity() const
{
    const OfferManager* offers = OfferManager::GetInstance();
    return offers ? offers->GetIntProperty(PopupPiggyBankMain::GetPiggyBankOfferId(), "stars") : 0;
}

void PopupPiggyWinScreen::OnLayoutCreated()
{
    if (auto* delegates = dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates()))
        delegates->RefreshInAppPurchasePrices();
    if (!GetLayout())
        return;
    ForEachIdentifiedObject([this](IObject* object, const char* id) { BindLayoutObject(object, id); });
    CollectSoundAndTierObjects();
    if (auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl("TextLevelCoins"))) {
        // The getter captures this unit, so the board may call it just as long as the unit lives.
        board->SetValueGetter([this] { return GetCoinsValue(); }, false);
        board->SetPrefix("@ ");
    }
    if (auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl("TextLevelGems"))) {
        board->SetValueGetter([this] { return GetGemsValue(); }, false);
        board->SetPrefix("@ ");
    }
    m_PurchaseButton = GetControl("PurchaseButton");
    // The back key is taken and the popup stays: the win screen under it closes it.
    SetBackCallback([] { return true; });
}

// Keeps one pointer for each known id. An id the layout does not have leaves its member null,
// which the code using it checks for.
void PopupPiggyWinScreen::BindLayoutObject(IObject* object, const char* id)
{
    if (Orvane::UI::TextIs(id, "PriceText"))
        m_PriceText = PiggyWinText(object);
    else if (Orvane::UI::TextIs(id, "StarGoal"))
        m_StarGoal = PiggyWinText(object);
    else if (Orvane::UI::TextIs(id, "TextFull"))
        m_TextFull = object;
    else if (Orvane::UI::TextIs(id, "PiggyMain"))
        m_Piggy = SpineObjectOf(object, id);
    else if (Orvane::UI::TextIs(id, "PiggyBankFill"))
        m_Fill = SpineObjectOf(object, id);
    else if (Orvane::UI::TextIs(id, "StarsToHud"))
        m_StarsToHud = SpineObjectOf(object, id);
}

// Kept apart from the binding because Deactivate empties these two maps while a kept layout stays,
// and Activate then has to fill them again.
void PopupPiggyWinScreen::CollectSoundAndTierObjects()
{
    m_SoundObjects = CollectSoundObjects();
    m_TierObjects = PopupPiggyBankMain::FindTierObjects(GetLayout());
}

void PopupPiggyWinScreen::DestroyLayout()
{
    // The layout owns all these objects, so the pointers go before the base class destroys it.
    m_SoundObjects.clear();
    m_TierObjects.clear();
    m_PriceText = m_StarGoal = nullptr;
    m_TextFull = nullptr;
    m_Piggy = m_Fill = m_StarsToHud = nullptr;
    m_PurchaseButton = nullptr;
    BaseUnit::DestroyLayout();
}

// Null when the layout has no such sound, which can happen for ids built from a tier or a number
// of stars.
Orvane::Layout::CSoundObject* PopupPiggyWinScreen::Sound(const std::string& id) const
{
    const auto found = m_SoundObjects.find(id);
    return found != m_SoundObjects.end() ? found->second : nullptr;
}

// Sets the whole showing up: the boards and the fill at the old values, the pop-in, then the times
// at which the stars land and the sounds start. Update counts these times down, and StartFill
// moves the display to the new values.
void PopupPiggyWinScreen::Activate(bool fade)
{
    // Again for a layout made anew, since a destroyed layout takes the unit's actions with it.
    AddAction("Submit", this, &PopupPiggyWinScreen::Buy);
    BaseUnit::Activate(fade);
    if (m_SoundObjects.empty() && m_TierObjects.empty())
        CollectSoundAndTierObjects();
    const int32_t capacity = ReadCapacity();
    for (const char* id : kPiggyWinBoards)
        if (auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl(id))) {
            // Known first, so that showing the value starts no count from an earlier showing's number.
            board->SyncToGetter();
            board->ClearRemaining();
            // The comparison is between pointers, not texts. It works because id is taken from the
            // array itself.
            board->SetValue(id == kPiggyWinBoards[0] ? m_ShownCoins : m_ShownGems, true);
        }
    // Remembered for the whole showing; a tier counter above it later tells HandleEvent that the
    // bank was bought.
    m_Tier = PiggyWinTier();
    for (const auto& [tier, object] : m_TierObjects)
        object->SetVisible(tier == m_Tier);
    Orvane::CSpineAnimation* piggy = PiggyWinAnimation(m_Piggy);
    if (piggy && piggy->DoesAnimationExist("Idle") && piggy->DoesAnimationExist("PopIn")) {
        piggy->SetSkin(PiggyWinIndexed("Piggy_T%d", m_Tier).c_str());
        const float popIn = piggy->GetAnimationDuration("PopIn");
        // A loop left from the last showing would hold the pop-in back until it ends.
        piggy->ClearAnimationTrack(0);
        piggy->AddAnimation("PopIn", false, 0, 0.0f);
        // Queued behind the pop-in with its length as the delay, so the loop begins when the
        // pop-in is over.
        piggy->AddAnimation("Idle", true, 0, popIn);
        m_IdleSoundPeriod = piggy->GetAnimationDuration("Idle");
        // The first idle sound waits for the pop-in and the layout's extra offset: 0.8 s plus 0.2
        // s gives 1.0 s. After that Update repeats it every m_IdleSoundPeriod.
        m_IdleSoundTime = GetObjectFloatProperty(m_Piggy, "PopInEndOffset", 0.0f) + popIn;
    }
    if (m_PriceText)
        TextHelper::UpdateTextWithString(m_PriceText, PopupPiggyBankMain::GetTierPriceText(m_Tier));
    Orvane::CSpineAnimation* fill = PiggyWinAnimation(m_Fill);
    // The pending stars are not in the counter yet, so this is the fill before they land.
    const int32_t progress = ReadProgress();
    if (fill && fill->DoesAnimationExist("Fill") && capacity > 0) {
        fill->ClearAnimationTrack(0);
        // Sets the fill to a fixed point without playing it: 30 of 120 stars put it at 0.25.
        fill->ApplyAnimationAtProgress("Fill", static_cast<float>(progress) / static_cast<float>(capacity));
    }
    if (m_PendingStars > 0 && m_StarsToHud) {
        const int32_t half = capacity / 2;
        // True when these stars carry the bank over the half, rounded down. With capacity 25 the
        // half is 12: from 10, 3 stars cross it; from 12 they do not, as the bank was there
        // already.
        m_CrossesHalf = progress < half && progress + m_PendingStars >= half;
        Orvane::CSpineAnimation* stars = m_StarsToHud->GetAnimation();
        // The layout has a flight for each number of stars, such as "Star_3". If it lacks one, no
        // fill time is set here, and stars still pending at closing are booked by Deactivate.
        const std::string flight = PiggyWinIndexed("Star_%d", m_PendingStars);
        if (stars && stars->DoesAnimationExist(flight.c_str())) {
            const float delay = GetObjectFloatProperty(m_StarsToHud, "AutoplayDelay", 0.0f) + m_StartDelay;
            stars->ClearAnimationTrack(0);
            stars->AddAnimation(flight.c_str(), false, 0, delay);
            // The fill starts when the stars arrive, not when they set off. An own delay of 0.5 s,
            // a start delay of 1.2 s and a trigger delay of 0.8 s make 2.5 s.
            m_FillStartTime = delay + GetObjectFloatProperty(m_StarsToHud, "TriggerDelay", 0.0f);
        }
    }
    PlayLayoutSound(Sound("SoundPopIn"));
    // The name is kept because Update starts this sound later and has to find it again.
    m_StarsSoundName = PiggyWinIndexed("SoundStars_%d", m_PendingStars);
    if (Orvane::Layout::CSoundObject* sound = Sound(m_StarsSoundName))
        m_StarsSoundTime = GetObjectFloatProperty(sound, "AutoplayDelay", -1.0f) + m_FillStartTime;
    UpdateView();
    SetOverlay(true);
}

// Reads capacity and progress anew, so it has to run after a change of the counter to show it.
void PopupPiggyWinScreen::UpdateView()
{
    const int32_t capacity = ReadCapacity();
    const int32_t progress = ReadProgress();
    if (m_StarGoal)
        TextHelper::SetPlainText(m_StarGoal, "%d/%d", progress, capacity);
    if (m_TextFull)
        m_TextFull->SetVisible(progress == capacity);
    if (m_PurchaseButton) {
        // The bank can be bought from half full on, rounded down: 12 stars are enough for a
        // capacity of 25.
        const bool buyable = progress >= capacity / 2;
        m_PurchaseButton->SetEnabled(buyable);
        m_PurchaseButton->SetState(
            buyable ? Orvane::UI::Control::StateIdle : Orvane::UI::Control::StateDisabled, true);
    }
}

// Runs the popup's timers. A time above 0 is armed, and its step runs in the frame in which it
// falls to 0 or below; it then stays off until it is set again. The base class gets each frame,
// whether the popup is active or not.
bool PopupPiggyWinScreen::Update(float dt)
{
    if (IsActive()) {
        if (m_StarsSoundTime > 0.0f) {
            m_StarsSoundTime -= dt;
            if (m_StarsSoundTime <= 0.0f)
                PlayLayoutSound(Sound(m_StarsSoundName));
        }
        if (m_IdleSoundPeriod > 0.0f && m_IdleSoundTime > 0.0f) {
            m_IdleSoundTime -= dt;
            if (m_IdleSoundTime <= 0.0f) {
                // Armed again at once, which makes this timer repeat, unlike the others. The sound
                // is stopped before it is played so that it starts from its beginning.
                m_IdleSoundTime = m_IdleSoundPeriod;
                Orvane::Layout::CSoundObject* idle = Sound(PiggyWinIndexed("SoundIdleT%d", m_Tier));
                StopLayoutSound(idle);
                PlayLayoutSound(idle);
            }
        }
        if (m_BarSoundTime > 0.0f) {
            // Both sounds started together in StartFill and are ended together here.
            m_BarSoundTime -= dt;
            if (m_BarSoundTime <= 0.0f) {
                StopLayoutSound(Sound("SoundBar"));
                StopLayoutSound(Sound("SoundResCount"));
            }
        }
        // The flag is needed besides the time, since StartFill must run once and just for stars
        // that were planned.
        if (m_HasPendingStars && m_FillStartTime > 0.0f) {
            m_FillStartTime -= dt;
            if (m_FillStartTime <= 0.0f)
                StartFill();
        }
    }
    return BaseUnit::Update(dt);
}

// The moment the stars reach the bank: the fill moves, the stars are booked, the boards count up
// and the button may be released. The order counts, because the fill needs the progress from
// before the booking and the rest needs the one after it.
void PopupPiggyWinScreen::StartFill()
{
    // Cleared first, so that Deactivate does not book the same stars a second time.
    m_HasPendingStars = false;
    const int32_t capacity = ReadCapacity();
    const int32_t progress = ReadProgress();
    Orvane::CSpineAnimation* fill = PiggyWinAnimation(m_Fill);
    if (fill && fill->DoesAnimationExist("Fill") && capacity > 0) {
        const float from = static_cast<float>(progress) / static_cast<float>(capacity);
        // With 30 of 100 filled and 10 pending, the fill runs from 0.3 to 0.4. PlanStars has cut
        // the pending stars to the free space, which keeps the end at 1 or below.
        const float to = static_cast<float>(progress + m_PendingStars) / static_cast<float>(capacity);
        fill->SetAnimationFromTo("Fill", false, 0, from, to);
        m_BarSoundTime = fill->GetAnimationDuration("Fill") * to;
        if (m_BarSoundTime > 0.0f) {
            PlayLayoutSound(Sound("SoundBar"));
            PlayLayoutSound(Sound("SoundResCount"));
        }
    }
    // Has to come after progress was read above; the fill would otherwise start with the new stars
    // already in it.
    CommitStars(m_PendingStars);
    for (const char* id : kPiggyWinBoards)
        if (auto* board = dynamic_cast<ScoreBoardWithCounter*>(GetControl(id)))
            board->Retarget();
    if (m_CrossesHalf) {
        PlayMiniPop();
        PlayLayoutSound(Sound("SoundHalfPop"));
    }
    // The counter now holds the new stars, so the goal text, the full mark and the purchase button
    // change here.
    UpdateView();
    // Reset last, as the fill and the booking above both need the number.
    m_PendingStars = 0;
}

// A short jump for passing the half, after which the idle loop goes on. If either animation is
// missing, nothing is changed and the running loop stays.
void PopupPiggyWinScreen::PlayMiniPop()
{
    Orvane::CSpineAnimation* piggy = PiggyWinAnimation(m_Piggy);
    if (!piggy || !piggy->DoesAnimationExist("Idle") || !piggy->DoesAnimationExist("MiniPop"))
        return;
    piggy->SetSkin(PiggyWinIndexed("Piggy_T%d", m_Tier).c_str());
    const float length = piggy->GetAnimationDuration("MiniPop");
    piggy->SetAnimation("MiniPop", false, 0);
    piggy->AddAnimation("Idle", true, 0, length);
    // Moves the next idle sound to the end of the jump, where the loop starts again; the one now
    // playing is stopped below so that it does not run on through the jump.
    m_IdleSoundTime = length;
    StopLayoutSound(Sound(PiggyWinIndexed("SoundIdleT%d", m_Tier)));
}

void PopupPiggyWinScreen::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
    // Activate takes the two empty maps as the sign to collect the objects again.
    m_SoundObjects.clear();
    m_TierObjects.clear();
    // Stars still on their way when the popup closes early reach the counter all the same.
    if (m_HasPendingStars && m_PendingStars > 0)
        CommitStars(m_PendingStars);
    // Without this reset the next showing could play a flight and a fill for stars that are
    // already booked.
    m_HasPendingStars = false;
    m_PendingStars = 0;
}

void PopupPiggyWinScreen::Buy(Orvane::UI::ActionParameters*)
{
    // The purchase is left to the main popup. Nothing closes here; the popup hides when a higher
    // tier arrives with "CountersUpdated".
    if (PopupPiggyBankMain* main = PiggyWinMainPopup())
        main->InitBuy();
}

void PopupPiggyWinScreen::HideSelf()
{
    HideThroughDialogs(false);
}

int32_t PopupPiggyWinScreen::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return 1;
    const char* name = game->GetName();
    if (Orvane::UI::TextIs(name, "OFFER_REMOVED")) {
        // An event without an "ID" is ignored, as the lookup has to succeed before the ids are
        // compared.
        int32_t id = 0;
        if (game->TryGetArg("ID", id) && id == PopupPiggyBankMain::GetPiggyBankOfferId() && IsActive())
            HideSelf();
    } else if (Orvane::UI::TextIs(name, "CountersUpdated")) {
        // A new tier means the bank was bought.
        if (PiggyWinTier() > m_Tier && IsActive())
            HideSelf();
    } else if (Orvane::UI::TextIs(name, "INNAPP_DATA_UPDATED")) {
        // Also while the popup is still fading in, since Activate may already have set an older
        // price by then.
        if ((IsActive() || IsActivating()) && m_PriceText)
            TextHelper::UpdateTextWithString(m_PriceText, PopupPiggyBankMain::GetTierPriceText(m_Tier));
    }
    // The same answer for events that were used and for those that were ignored.
    return 1;
}
}
