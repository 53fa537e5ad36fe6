// The local-notification manager: the game's own reminders, their scheduling at pause and the
// notification permission's bookkeeping.
#include "Src/Notifications/sh_LocalNotificationManager.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Skyhaul
{
namespace
{
// Not owned: SetInstance only stores the pointer.
LocalNotificationManager* g_LocalNotificationManager = nullptr;

// Just above the default m_MinimumDelay of 10, so ScheduleAll lets these reminders through; a
// value under 10 would have them dropped.
constexpr uint32_t kSoonDelay = 11;
constexpr int64_t kDaySeconds = 86400;
constexpr int32_t kDailyRewardReminders = 14;
// An expiring offer is announced this long before it ends.
constexpr int64_t kOfferWarning = 3600;
constexpr uint32_t kLateDailyRewardDelay = 3600;

constexpr const char* kDailyRewardKind = "daily_reward";
constexpr const char* kDailyRewardTitle = "LOCAL_PUSH_NOTIFICATION_4_TITLE";
constexpr const char* kDailyRewardBody = "LOCAL_PUSH_NOTIFICATION_4_BODY";
constexpr const char* kConditionalOffer = "offer_conditional";

std::string PhraseText(const std::string& phraseId)
{
    return KettleCore::Utilities::TextHelper::GetPhraseText(phraseId.c_str(), 0).CStr();
}

// The text FindNotifications compares for a field index.
std::string FieldText(const LocalNotification& notification, int32_t field)
{
    // Delays compare as plain decimal text: "11" matches a delay of 11, "011" does not.
    switch (field) {
    case LocalNotificationManager::kFieldDelay:
        return std::to_string(notification.delay);
    case 1:
    case 2:
        // Indices 1 and 2 have no member behind them and read as a constant, so a criterion of "0"
        // fits every reminder and any other text fits none. Index 9 works the same way with "1".
        return "0";
    case LocalNotificationManager::kFieldAction:
        return notification.action;
    // Both title indices read the same stored text. They differ only in the criterion, which
    // NotificationTranslatedCriteria has already translated for the phrase index; the body pair
    // works alike.
    case LocalNotificationManager::kFieldTitle:
    case LocalNotificationManager::kFieldTitlePhrase:
        return notification.title;
    case LocalNotificationManager::kFieldBody:
    case LocalNotificationManager::kFieldBodyPhrase:
        return notification.body;
    case LocalNotificationManager::kFieldKind:
        return notification.kind;
    case 9:
        return "1";
    default:
        return std::string();
    }
}

// The criteria with the phrase ids of title and body replaced by their dictionary texts.
std::map<int32_t, std::string> NotificationTranslatedCriteria(const std::map<int32_t, std::string>& criteria)
{
    std::map<int32_t, std::string> wanted = criteria;
    for (const int32_t field :
         {LocalNotificationManager::kFieldTitlePhrase, LocalNotificationManager::kFieldBodyPhrase}) {
        const auto found = wanted.find(field);
        // An empty phrase id stays empty and so finds reminders without that text, such as the
        // fuel reminder, which has no title.
        if (found != wanted.end() && !found->second.empty())
            found->second = PhraseText(found->second);
    }
    return wanted;
}

const NimbrelRewardManager* FindRewardManager()
{
    return Manager::Find<NimbrelRewardManager>();
}
}

// The builder keeps a pointer to m_Notifications. That member is declared before m_Builder, so it
// is constructed first and destroyed last, and the deleted copy operations keep a builder from
// pointing into another manager's list.
LocalNotificationManager::LocalNotificationManager()
    : m_Builder(std::make_unique<LocalNotificationBuilder>(&m_Notifications))
{}

LocalNotificationManager::~LocalNotificationManager()
{
    // Destroying a manager that is not the published one must leave the published pointer alone.
    if (g_LocalNotificationManager == this)
        g_LocalNotificationManager = nullptr;
}

LocalNotificationManager* LocalNotificationManager::GetInstance()
{
    return g_LocalNotificationManager;
}

void LocalNotificationManager::SetInstance(LocalNotificationManager* instance)
{
    g_LocalNotificationManager = instance;
}

// Goes past the builder, so title and body must already be translated texts, not phrase ids. The
// append may move the list and invalidate pointers that FindNotifications returned.
void LocalNotificationManager::AddNotification(const LocalNotification& notification)
{
    m_Notifications.push_back(notification);
}

void LocalNotificationManager::RemoveNotification(const LocalNotification& notification)
{
    // Equality covers all five fields, so a reminder that differs only in its delay stays. The
    // others keep their order.
    m_Notifications.erase(std::remove(m_Notifications.begin(), m_Notifications.end(), notification),
                          m_Notifications.end());
}

// With {0: "11", 8: "fuel"} a reminder qualifies by its delay or by its kind. Empty criteria find
// nothing.
std::vector<LocalNotification*>
LocalNotificationManager::FindNotifications(const std::map<int32_t, std::string>& criteria)
{
    const std::map<int32_t, std::string> wanted = NotificationTranslatedCriteria(criteria);
    std::vector<LocalNotification*> matches;
    for (LocalNotification& notification : m_Notifications)
        for (const auto& [field, text] : wanted)
            if (FieldText(notification, field) == text) {
                matches.push_back(&notification);
                // Stops at the first matching criterion, so a reminder that meets several is
                // listed once.
                break;
            }
    return matches;
}

std::vector<LocalNotification*>
LocalNotificationManager::FindNotificationsMatchingAll(const std::map<int32_t, std::string>& criteria)
{
    const std::map<int32_t, std::string> wanted = NotificationTranslatedCriteria(criteria);
    std::vector<LocalNotification*> matches;
    for (LocalNotification& notification : m_Notifications) {
        // Starts true, so empty criteria return every reminder, the opposite of FindNotifications.
        bool all = true;
        for (const auto& [field, text] : wanted)
            all = all && FieldText(notification, field) == text;
        if (all)
            matches.push_back(&notification);
    }
    return matches;
}

void LocalNotificationManager::BuildStandardNotifications()
{
    const Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // The reminders' texts come from the dictionaries. When this returns early, ScheduleAll still
    // schedules whatever screens and scripts have added.
    if (!resources || !resources->HasResource(kDictionary))
        return;
    // Read once, so the fuel, first-day and offer delays all count from the same instant.
    const int64_t nowMs = Nimbrel_Helper::GetServerTimeMs();
    AddFuelNotification(nowMs);
    AddQuestsNotification();
    AddDailyRewardNotifications();
    AddFirstDayNotification(nowMs);
    AddExpiringOfferNotification(nowMs);
    // Must come after the quests and daily-reward steps, because it searches the list for what
    // they added. Nothing here looks for earlier copies, so a second call before the list is
    // cleared appends duplicates.
    AddAchievementsNotification();
    AddFirstLevelNotification();
}

// A generation of 0 never fills the tank: 3600 / g would be infinite.
void LocalNotificationManager::AddFuelNotification(int64_t nowMs)
{
    const GameData* data = GameData::GetInstance();
    if (!data)
        return;
    const int64_t cap = FuelGenerationManager::GetMaxFuelCap();
    const uint32_t generation = FuelGenerationManager::GetFuelGeneration();
    const int32_t fuel = data->GetFuel();
    if (fuel >= cap || data->IsUnlimitedFuelActive() || generation == 0)
        return;
    // Both times are in milliseconds. A sync time ahead of the server clock would give a negative
    // span and lengthen the delay, so it counts as zero.
    int64_t elapsed = (nowMs - data->GetFuelSyncTime()) / 1000;
    if (elapsed < 0)
        elapsed = 0;
    // Seconds per unit times the missing units, less the time already waited. With a generation of
    // 30, 60 units missing and 600 seconds elapsed: 3600 / 30 = 120, 120 * 60 = 7200, and the
    // delay is 6600.
    const float delay =
        std::floor((3600.0f / static_cast<float>(generation)) * static_cast<float>(cap - fuel) -
                   static_cast<float>(elapsed));
    // A delay past the 32-bit range never comes; it is kept at the largest one.
    constexpr float kLargest = static_cast<float>(std::numeric_limits<uint32_t>::max());
    // As a float the 32-bit maximum rounds up to 4294967296, so testing with >= keeps every value
    // that reaches the cast within range. A tank that should be full by now gives 0, which
    // ScheduleAll drops under the default minimum.
    const uint32_t seconds = delay <= 0.0f       ? 0
                             : delay >= kLargest ? std::numeric_limits<uint32_t>::max()
                                                 : static_cast<uint32_t>(delay);
    m_Builder->Create()
        .SetDelay(seconds)
        .SetAction("Menu:Shop:Fuel")
        .SetBody("LOCAL_PUSH_NOTIFICATION_1_BODY")
        .SetKind("fuel")
        .Commit();
}

void LocalNotificationManager::AddQuestsNotification()
{
    const GameContext* context = GameContext::GetInstance();
    const DailyQuestManager* quests = context ? context->GetDailyQuestManager() : nullptr;
    if (!quests || quests->GetCompletedQuestCount() < 1)
        return;
    // Filed under the daily-reward kind, so a search by that kind finds this reminder too.
    m_Builder->Create()
        .SetDelay(kSoonDelay)
        .SetTitle("PUSH_NOTIFICATION_QUEST_UNCLAIMED_TITLE")
        .SetBody("PUSH_NOTIFICATION_QUEST_UNCLAIMED_BODY")
        .SetKind(kDailyRewardKind)
        .Commit();
}

void LocalNotificationManager::AddDailyRewardNotifications()
{
    const GameData* data = GameData::GetInstance();
    const NimbrelRewardManager* rewards = FindRewardManager();
    // Needs at least one stored star for (1, 2) as well as a daily reward to offer.
    if (!data || !rewards || data->GetStoredLevelStars(1, 2) < 1 || rewards->GetDailyRewardCount() < 1)
        return;
    // One reminder a day at the same offset: day 0 is due after 11 seconds, day 1 after 86411, and
    // day 13, the last, after 1123211. The product is 64-bit because kDaySeconds is.
    for (int32_t day = 0; day < kDailyRewardReminders; ++day)
        m_Builder->Create()
            .SetDelay(kSoonDelay + static_cast<uint32_t>(day * kDaySeconds))
            .SetTitle(kDailyRewardTitle)
            .SetBody(kDailyRewardBody)
            .SetKind(kDailyRewardKind)
            .Commit();
}

void LocalNotificationManager::AddFirstDayNotification(int64_t nowMs)
{
    const GameData* data = GameData::GetInstance();
    if (!data)
        return;
    // Aims at one day after the first session: 3600 seconds in, the delay is 82800. Once more than
    // a day has passed, as at 90000 seconds, the reminder is due after kSoonDelay instead.
    const int64_t elapsed = nowMs / 1000 - data->GetFirstSessionTime() / 1000;
    m_Builder->Create()
        .SetDelay(elapsed <= kDaySeconds ? static_cast<uint32_t>(kDaySeconds - elapsed) : kSoonDelay)
        .SetAction("Menu:Zavuza")
        .SetTitle("LOCAL_PUSH_NOTIFICATION_2_TITLE")
        .SetBody("LOCAL_PUSH_NOTIFICATION_2_BODY")
        .SetKind("newbie")
        .Commit();
}

void LocalNotificationManager::AddExpiringOfferNotification(int64_t nowMs)
{
    const OfferManager* offers = OfferManager::GetInstance();
    if (!offers)
        return;
    const int64_t now = nowMs / 1000;
    for (const auto& [id, offer] : offers->GetOffers()) {
        // Data that is not an object, such as the null of a default record, yields the end
        // iterator just as a missing "typeName" does, so one test skips both.
        const auto type = offer.data.is_object() ? offer.data.find("typeName") : offer.data.end();
        if (type == offer.data.end() || *type != kConditionalOffer)
            continue;
        // Signed, so an offer that has already ended gives a negative remainder and is skipped
        // along with those in their last hour. With 5000 seconds left the delay is 1400.
        const int64_t remaining = static_cast<int64_t>(offer.endTime) - now;
        if (remaining <= kOfferWarning)
            continue;
        m_Builder->Create()
            .SetDelay(static_cast<uint32_t>(remaining - kOfferWarning))
            .SetAction("Menu:Shop")
            .SetTitle("LOCAL_PUSH_NOTIFICATION_3_TITLE")
            .SetBody("LOCAL_PUSH_NOTIFICATION_3_BODY")
            .SetKind("offer_expiring")
            .Commit();
        // One reminder at most: the first qualifying offer in the container's order, not
        // necessarily the one that ends soonest.
        return;
    }
}

// Daily-reward reminders due soon already bring the player back.
void LocalNotificationManager::AddAchievementsNotification()
{
    const AchievementManager* achievements = AchievementManager::GetInstance();
    if (!achievements || achievements->GetCompletedCount() < 1)
        return;
    // These point into m_Notifications, so they may only be read before the Commit below appends
    // to it.
    const std::vector<LocalNotification*> dailyRewards =
        FindNotifications({{kFieldTitlePhrase, kDailyRewardTitle},
                           {kFieldBodyPhrase, kDailyRewardBody},
                           {kFieldKind, kDailyRewardKind}});
    // Only the first match in list order is tested. A day-0 daily reward is due after 11 seconds,
    // so it suppresses this reminder.
    if (!dailyRewards.empty() && dailyRewards.front()->delay < kLateDailyRewardDelay)
        return;
    m_Builder->Create()
        .SetDelay(kSoonDelay)
        .SetAction("Menu:daily quests")
        .SetTitle("LOCAL_PUSH_NOTIFICATION_5_TITLE")
        .SetBody("LOCAL_PUSH_NOTIFICATION_5_BODY")
        .SetKind("quest_unclaimed")
        .Commit();
}

// Never played reads -1.
void LocalNotificationManager::AddFirstLevelNotification()
{
    const GameData* data = GameData::GetInstance();
    // A level that was played but earned no star still gets the reminder, as 0 is below 1 too.
    if (!data || data->GetStoredLevelStars(1, 1) >= 1)
        return;
    m_Builder->Create()
        .SetDelay(kSoonDelay)
        .SetAction("unit:levelSelection")
        .SetTitle("LOCAL_PUSH_NOTIFICATION_7_TITLE")
        .SetBody("LOCAL_PUSH_NOTIFICATION_7_BODY")
        .SetKind("newbie")
        .Commit();
}

void LocalNotificationManager::ScheduleAll()
{
    BuildStandardNotifications();
    for (const LocalNotification& notification : m_Notifications)
        if (static_cast<int64_t>(notification.delay) >= m_MinimumDelay)
            ScheduleLocalNotification(notification.delay, notification.title.c_str(),
                                      notification.body.c_str(), notification.kind.c_str(),
                                      notification.action.c_str());
    // Reminders under the minimum are discarded here as well, not kept for the next pause.
    // Clearing also lets the next call rebuild the standard ones without duplicates.
    m_Notifications.clear();
}

bool LocalNotificationManager::CanAskPermission()
{
    return CanAskForNotificationPermission() && GameData::CanAskNotificationPermission();
}

void LocalNotificationManager::MarkPermissionAsked()
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // The player data and the counter get the same value. Without a bridge the player data records
    // 0 and no counter is updated.
    const int32_t now = bridge ? static_cast<int32_t>(bridge->GetServerTime()) : 0;
    if (GameData* data = GameData::GetInstance())
        data->SetPermissionAskTime(now);
    if (bridge)
        bridge->UpdateCounter(kPermissionCounter, now);
}

void LocalNotificationManager::CreateLocalNotification(int delay, const char* title, const char* body,
                                                       const char* action, const char* kind)
{
    // Shares the builder that GetBuilder hands out, so a reminder begun there and not yet
    // committed is lost. The finished one waits in the list for the next ScheduleAll, which
    // applies the minimum delay to it too.
    m_Builder->Create()
        .SetDelay(static_cast<uint32_t>(delay))
        .SetTitle(title)
        .SetBody(body)
        .SetAction(action)
        .SetKind(kind)
        .Commit();
}
}
