// The rows of the server's player data, in the order they apply. Every value is checked for the JSON
// type its row reads before anything is read from it, so no type error leaves ApplyPlayerData.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Plinth/Log.h"
#include "Plinth/Unicode/Unicode.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Map/sh_BoughtUnlimitedFuelNotice.h"
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
using PlayerDataJson = nlohmann::json;

// Rows 7, 8, 9 and 16 pass it on: the first data of a player raises no change events.
struct PlayerDataRowContext
{
    // A reference, so the context must not outlive the game data. ApplyPlayerData makes one for a
    // single run.
    GameData& data;
    // Filled from "initData" before the first row runs; when that is absent it stays false. The
    // coins, gems and smiles setters receive it.
    bool silent = false;
};

void LogPlayerDataSkip(const std::string& where, const char* expected, const PlayerDataJson& value)
{
    // The dump is cut to its first 120 bytes so that a large object does not flood the log. A text
    // of 300 bytes shows 120 of them and "...", while one of exactly 120 is shown whole.
    std::string text = value.dump();
    constexpr size_t kShown = 120;
    if (text.size() > kShown)
        text = text.substr(0, kShown) + "...";
    Plinth::Log("Nimbrel_Helper: player data %s is not %s: %s; skipped\n", where.c_str(), expected,
                text.c_str());
}

// Floating numbers are cut toward zero; a value outside the range reads as the wrong type.
bool ReadPlayerDataInt32(const PlayerDataJson& value, int32_t& out)
{
    return Skyhaul::Json::ReadInt32(value, out);
}

bool ReadPlayerDataInt64(const PlayerDataJson& value, int64_t& out)
{
    return Skyhaul::Json::ReadInt64(value, out);
}

// What "%d" reads: white space, one sign, then at least one digit (without sscanf's overflow).
bool PlayerDataReadsAsInteger(const std::string& text)
{
    // Tells numbered entries from named ones without converting them: " -12x" passes, while "-",
    // "+-5" and "ended" do not. The digits are not read further, so their size does not matter
    // here.
    size_t at = 0;
    // isspace and isdigit are undefined for negative values, hence the casts for bytes above 127.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

template <typename Apply>
void ForEachPlayerDataObjectMember(const char* key, const PlayerDataJson& value, Apply apply)
{
    // A value of another kind is logged and the callable never runs, so callers need no check of
    // their own for the row's outer value.
    if (!value.is_object()) {
        LogPlayerDataSkip(std::string("\"") + key + "\"", "an object", value);
        return;
    }
    // The JSON library keeps object members sorted by their text, so "10" comes before "2". A
    // callable must not count on numeric order or on the order the server wrote.
    for (const auto& [name, member] : value.items())
        apply(name, member);
}

// Object: key (atoi) to a 32-bit number.
using KeyNumberSetter = void (*)(PlayerDataRowContext&, int32_t key, int32_t value);
void ApplyKeyNumberRow(PlayerDataRowContext& context, const char* key, const PlayerDataJson& value,
                       KeyNumberSetter set)
{
    // Members stand alone: one that is not a 32-bit number is logged and the others are still set.
    // For example {"3": 2, "4": "x"} calls the setter with 3 and 2, then logs "4".
    ForEachPlayerDataObjectMember(key, value, [&](const std::string& name, const PlayerDataJson& member) {
        int32_t number = 0;
        if (ReadPlayerDataInt32(member, number))
            set(context, ReadLeadingInt32(name), number);
        else
            LogPlayerDataSkip(std::string("\"") + key + "\" \"" + name + "\"", "a 32-bit number", member);
    });
}

// Object: key (atoi) to an object of key (text) to a 32-bit number.
using KeyKeyNumberSetter = void (*)(PlayerDataRowContext&, int32_t outer, const std::string& inner,
                                    int32_t value);
void ApplyKeyKeyNumberRow(PlayerDataRowContext& context, const char* key, const PlayerDataJson& value,
                          KeyKeyNumberSetter set)
{
    // The inner key is handed over as text because some rows look at its first letter before they
    // take a number from it. {"2": {"15": 3}} calls the setter with 2, "15" and 3.
    ForEachPlayerDataObjectMember(key, value, [&](const std::string& outerName, const PlayerDataJson& inner) {
        const std::string where = std::string("\"") + key + "\" \"" + outerName + "\"";
        // The return leaves the lambda alone, so the walk goes on with the next outer key.
        if (!inner.is_object()) {
            LogPlayerDataSkip(where, "an object", inner);
            return;
        }
        const int32_t outer = ReadLeadingInt32(outerName);
        for (const auto& [innerName, member] : inner.items()) {
            int32_t number = 0;
            if (ReadPlayerDataInt32(member, number))
                set(context, outer, innerName, number);
            else
                LogPlayerDataSkip(where + " \"" + innerName + "\"", "a 32-bit number", member);
        }
    });
}

void ApplyTaskStateRow(PlayerDataRowContext& context, const char* key, const PlayerDataJson& value)
{
    // A task comes in one of two forms: a plain number, which is its progress, or an object of
    // numbers, which becomes its data list. {"1": {"7": 3, "8": {"0": 5, "1": 9}}} sets progress 3
    // for task 7 of location 1 and the list 5, 9 for task 8.
    ForEachPlayerDataObjectMember(
        key, value, [&](const std::string& locationName, const PlayerDataJson& tasks) {
            const std::string where = std::string("\"") + key + "\" \"" + locationName + "\"";
            if (!tasks.is_object()) {
                LogPlayerDataSkip(where, "an object", tasks);
                return;
            }
            const int32_t location = ReadLeadingInt32(locationName);
            for (const auto& [taskName, task] : tasks.items()) {
                const int32_t id = ReadLeadingInt32(taskName);
                int32_t progress = 0;
                // The number form is tried first and ends this task's turn. A number outside the
                // 32-bit range falls through and is logged, as it is not an object either.
                if (ReadPlayerDataInt32(task, progress)) {
                    context.data.SetTaskProgress(location, id, progress);
                    continue;
                }
                // The list drops the keys and keeps their text order. With ten or more members,
                // the value of "10" therefore stands before that of "2".
                std::vector<int64_t> list;
                // Tested ahead of the iterator in the loop, so a text or a null is never walked.
                bool readable = task.is_object();
                for (auto word = task.begin(); readable && word != task.end(); ++word) {
                    int64_t number = 0;
                    // One unreadable number ends the loop and rejects the whole list, since the
                    // positions in a list with a gap would no longer match. What was pushed before
                    // it is thrown away.
                    readable = ReadPlayerDataInt64(*word, number);
                    list.push_back(number);
                }
                // An empty object is readable too and hands over an empty list.
                if (readable)
                    context.data.SetTaskData(location, id, list);
                else
                    LogPlayerDataSkip(where + " \"" + taskName + "\"",
                                      "a 32-bit number or an object of 64-bit numbers", task);
            }
        });
}

// An object member read by a plain reader; absent members are skipped silently.
template <typename Read, typename Value>
bool ReadPlayerDataMember(const PlayerDataJson& object, const char* where, const char* member,
                          const char* expected, Read read, Value& out)
{
    // Both an absent member and one of the wrong kind return false; the log entry is the one
    // difference. Callers that go on without testing the result must give the output a start
    // value.
    const auto found = object.find(member);
    if (found == object.end())
        return false;
    if (read(*found, out))
        return true;
    LogPlayerDataSkip(std::string(where) + " \"" + member + "\"", expected, *found);
    return false;
}

bool ReadPlayerDataBool(const PlayerDataJson& value, bool& out)
{
    // No conversion takes place: 1 and "true" are refused. The kind is tested first because get
    // would throw on a mismatch, and the rows promise to let no type error out.
    if (!value.is_boolean())
        return false;
    out = value.get<bool>();
    return true;
}

bool ReadPlayerDataString(const PlayerDataJson& value, std::string& out)
{
    // As with the boolean, a refused value leaves the output untouched, so a number is not turned
    // into text.
    if (!value.is_string())
        return false;
    out = value.get<std::string>();
    return true;
}

void ApplyCounterRule(PlayerDataRowContext& context, const char* key, const PlayerDataJson& value)
{
    // May be null. The counters still go into the game data then, and just the achievement
    // progress is left out.
    AchievementManager* achievements = AchievementManager::GetInstance();
    GameData& data = context.data;
    // The service's own counters: an achievement they complete was reached before, so no banner.
    ForEachPlayerDataObjectMember(key, value, [&](const std::string& name, const PlayerDataJson& member) {
        int32_t number = 0;
        if (!ReadPlayerDataInt32(member, number)) {
            LogPlayerDataSkip(std::string("\"") + key + "\" \"" + name + "\"", "a 32-bit number", member);
            return;
        }
        // The achievement index this counter feeds; -1 means none has been found yet. Three names
        // below have fixed indices: "clientsServed" goes to 4, "spentGems" to 5 and
        // "levelsWonInRow" to 6.
        int32_t progress = -1;
        // Handled apart from the others: it feeds index 1 and leaves at once, so it does not reach
        // the shared progress call at the end.
        if (name == "3stars") {
            data.SetThreeStarLevels(static_cast<uint32_t>(number));
            if (achievements)
                achievements->SetProgress(1, number, false);
            return;
        }
        if (name == "clientsServed") {
            data.SetClientsServed(number);
            progress = 4;
        } else if (name == "spentGems") {
            data.SetSpentGems(number);
            progress = 5;
        } else if (name == "levelsWonInRow") {
            data.SetLevelsWonInRow(number);
            progress = 6;
        } else {
            // Other names are looked up among the achievement counters, and the loop condition
            // stops at the first match. If index 2 carries the name, both the stored counter and
            // the progress of achievement 2 take the number.
            for (int index = 0; index < AchievementManager::kKindCount && progress < 0; ++index) {
                const char* counter = AchievementManager::GetCounterName(index);
                // Indices without a counter name may give null or an empty text; both are passed
                // over before the comparison.
                if (counter && *counter && name == counter)
                    progress = index;
            }
            // A counter that no achievement uses is ignored without a log, so the server may send
            // names this code does not know.
            if (progress < 0)
                return;
            data.SetAchievementCounter(progress, number);
        }
        if (achievements)
            achievements->SetProgress(progress, number, false);
    });
}

void ApplyCountersRow(PlayerDataRowContext& context, const char* key, const PlayerDataJson& value)
{
    if (!value.is_object()) {
        LogPlayerDataSkip(std::string("\"") + key + "\"", "an object", value);
        return;
    }
    for (const auto& [name, member] : value.items()) {
        int32_t number = 0;
        int64_t end = 0;
        // This one counter holds a time that may need 64 bits, so it has a setter of its own
        // besides the general one.
        const bool isEnd = name == "UnlimitedFuelEndTime";
        // Runs for the end time as well. An end time of 100 fits 32 bits and reaches both setters;
        // 5000000000 does not fit and reaches the 64-bit setter alone.
        if (ReadPlayerDataInt32(member, number))
            context.data.SetCounter(name, number);
        // The second 32-bit read just decides whether to log. A good end time stops at the first
        // condition, so one too large for 32 bits is not reported as an error.
        if (isEnd && ReadPlayerDataInt64(member, end))
            context.data.SetUnlimitedFuelEndTime(end);
        else if (!ReadPlayerDataInt32(member, number))
            LogPlayerDataSkip(std::string("\"") + key + "\" \"" + name + "\"",
                              isEnd ? "a 64-bit number" : "a 32-bit number", member);
    }
    // Sent once after all members, so a handler sees the full set. An empty object sends it too,
    // but a value that is not an object returned above.
    EventHelper::SendEvent("CountersUpdated");
}

using TagSetter = void (GameData::*)(const char*);
void ApplyTagsRow(PlayerDataRowContext& context, const char* key, const PlayerDataJson& value, TagSetter set)
{
    // Session and revenue tags share this walk and differ in the member function they pass. A bad
    // element is logged and the tags after it are still set.
    if (!value.is_array()) {
        LogPlayerDataSkip(std::string("\"") + key + "\"", "an array", value);
        return;
    }
    for (const PlayerDataJson& tag : value) {
        // The pointer refers to the text inside the received JSON and is good as long as that
        // object lives; no copy is made here.
        if (tag.is_string())
            (context.data.*set)(tag.get_ref<const std::string&>().c_str());
        else
            LogPlayerDataSkip(std::string("\"") + key + "\" element", "a string", tag);
    }
}

void ApplyActivityRow(PlayerDataRowContext& context, const char* key, const PlayerDataJson& value)
{
    if (!value.is_object()) {
        LogPlayerDataSkip(std::string("\"") + key + "\"", "an object", value);
        return;
    }
    const std::string where = std::string("\"") + key + "\"";
    std::string dayText;
    // The day gates the whole row: when it is absent or not a string, "Days" is not read either.
    if (!ReadPlayerDataMember(value, where.c_str(), "mostActiveDay", "a string", ReadPlayerDataString,
                              dayText))
        return;
    // The day comes as text and counts from 1, so "3" gives 3. A result outside 1 to 7 ends the
    // row without a log.
    const int32_t day = ReadLeadingInt32(dayText);
    if (day < 1 || day > 7)
        return;
    context.data.SetMostActiveDay(day);
    // Absent or malformed windows are passed over in silence; the most active day set above stays.
    const auto days = value.find("Days");
    if (days == value.end() || !days->is_object())
        return;
    for (const auto& [name, window] : days->items()) {
        if (!window.is_object()) {
            LogPlayerDataSkip(std::string("\"") + key + "\" day \"" + name + "\"", "an object", window);
            continue;
        }
        // Fresh zeros for each day, because the results of the two reads are not tested. A window
        // with "Begin" 9 and no "End" is set as 9 and 0, not with the end of the day before.
        int32_t begin = 0;
        int32_t end = 0;
        ReadPlayerDataMember(window, where.c_str(), "Begin", "a 32-bit number", ReadPlayerDataInt32, begin);
        ReadPlayerDataMember(window, where.c_str(), "End", "a 32-bit number", ReadPlayerDataInt32, end);
        // The names in "Days" count from 0 and the setter from 1: "0" becomes day 1 and "6"
        // becomes day 7. "mostActiveDay" already counts from 1 and gets no such shift.
        context.data.SetActiveDay(ReadLeadingInt32(name) + 1, begin, end);
    }
}

void ApplyTournamentRule(const char* key, const PlayerDataJson& value, bool daily)
{
    // Needed for the finished tournaments alone. The running ones go to TournamentPlayerData by
    // their lid, with or without a manager.
    TournamentManager* tournaments = TournamentManager::GetInstance();
    ForEachPlayerDataObjectMember(key, value, [&](const std::string& name, const PlayerDataJson& entry) {
        const std::string where = std::string("\"") + key + "\" \"" + name + "\"";
        // The one member that is not a tournament itself: it maps an index to an object with a
        // "lid". It must be caught before the number test below, which would drop it.
        if (name == "ended") {
            if (!entry.is_object()) {
                LogPlayerDataSkip(where, "an object", entry);
                return;
            }
            for (const auto& [index, ended] : entry.items()) {
                // Entries with an index of zero or less, or that are not objects, are passed over
                // without a log.
                if (ReadLeadingInt32(index) <= 0 || !ended.is_object())
                    continue;
                const auto lid = ended.find("lid");
                if (lid != ended.end() && lid->is_string() && tournaments)
                    tournaments->AddFinishedTournamentData(lid->get<std::string>());
            }
            return;
        }
        // Numbered members are tournaments; other names are ignored in silence. The number serves
        // no further purpose, since the values below are stored under the lid.
        if (!PlayerDataReadsAsInteger(name))
            return;
        std::string lid;
        // The lid is the key of everything stored below, so an entry without one cannot be kept at
        // all.
        if (!entry.is_object() ||
            !ReadPlayerDataMember(entry, where.c_str(), "lid", "a string", ReadPlayerDataString, lid)) {
            LogPlayerDataSkip(where, "an object with a string \"lid\"", entry);
            return;
        }
        // From here on the members are independent: one that is absent or wrong leaves its stored
        // value alone and the next is still read.
        int32_t number = 0;
        if (ReadPlayerDataMember(entry, where.c_str(), "level", "a 32-bit number", ReadPlayerDataInt32,
                                 number))
            TournamentPlayerData::SetInt(lid, "playing_level", number);
        // The group arrives as text and is stored as a number, so "12" is kept as 12.
        std::string group;
        if (ReadPlayerDataMember(entry, where.c_str(), "group", "a string", ReadPlayerDataString, group))
            TournamentPlayerData::SetInt(lid, "group", ReadLeadingInt32(group));
        // "tournament" entries end here. The times and the completion mark are read for "dailyTrn"
        // entries alone.
        if (!daily)
            return;
        // Shared by the two reads below. It is stored just after a successful read, so the
        // register time cannot end up as the start delay.
        int64_t time = 0;
        if (ReadPlayerDataMember(entry, where.c_str(), "rt", "a 64-bit number", ReadPlayerDataInt64, time))
            TournamentPlayerData::SetUInt64(lid, "register_time", static_cast<uint64_t>(time));
        if (ReadPlayerDataMember(entry, where.c_str(), "start", "a 64-bit number", ReadPlayerDataInt64, time))
            TournamentPlayerData::SetUInt64(lid, "start_delay", static_cast<uint64_t>(time));
        if (ReadPlayerDataMember(entry, where.c_str(), "fin", "a 32-bit number", ReadPlayerDataInt32, number))
            TournamentPlayerData::SetInt(lid, "completed", number);
    });
}

void ApplyProfileRow(const PlayerDataJson& playerData)
{
    // Without a profile manager the row does nothing, and no listener is told.
    const GameContext* game = GameContext::GetInstance();
    ProfileManager* profile = game ? game->GetProfileManager() : nullptr;
    if (!profile)
        return;
    const auto found = playerData.find("playerProfile");
    // Avatar and custom-name flag are read separately, so one may change without the other. An
    // absent or malformed "playerProfile" does not end the row: the name and the notice to
    // listeners below still follow.
    if (found != playerData.end() && found->is_object()) {
        int32_t avatar = 0;
        if (ReadPlayerDataMember(*found, "\"playerProfile\"", "avatarID", "a 32-bit number",
                                 ReadPlayerDataInt32, avatar))
            profile->SetAvatar(avatar);
        bool custom = false;
        if (ReadPlayerDataMember(*found, "\"playerProfile\"", "customName", "a boolean", ReadPlayerDataBool,
                                 custom))
            profile->SetCustomName(custom);
    } else if (found != playerData.end()) {
        LogPlayerDataSkip("\"playerProfile\"", "an object", *found);
    }
    // The name does not come from the player data but from the nick in the client's settings.
    // Without a client or settings the old name stays.
    const Nimbrel::Manager* client = Nimbrel_Helper::GetManager();
    if (const Nimbrel::Context::Settings* settings = client ? client->GetSettings() : nullptr) {
        // Invalid sequences decode as U+FFFD.
        const std::u32string nick = Plinth::Unicode::Utf8ToUtf32(settings->GetNick().c_str());
        // The profile keeps code points, not UTF-8 bytes, so the decoded text is copied into its
        // own container type.
        profile->SetName(ProfileManager::CodePoints(nick.begin(), nick.end()));
    }
    // Set before the listeners run, so that they find the profile marked as received and already
    // holding the new avatar and name.
    profile->SetPlayerDataReceived(true);
    profile->NotifyListeners();
}

void ApplyVideoAdRow(PlayerDataRowContext& context, const char* key, const PlayerDataJson& value)
{
    // The member names are the ad categories. For {"fuel": {"viewCount": 2}} the view count of
    // "fuel" becomes 2 and its last view day is left as it was.
    ForEachPlayerDataObjectMember(key, value, [&](const std::string& category, const PlayerDataJson& entry) {
        const std::string where = std::string("\"") + key + "\" \"" + category + "\"";
        if (!entry.is_object()) {
            LogPlayerDataSkip(where, "an object", entry);
            return;
        }
        int32_t number = 0;
        if (ReadPlayerDataMember(entry, where.c_str(), "viewCount", "a 32-bit number", ReadPlayerDataInt32,
                                 number))
            context.data.SetVideoAdViewCount(category.c_str(), number);
        if (ReadPlayerDataMember(entry, where.c_str(), "lastViewDay", "a 32-bit number", ReadPlayerDataInt32,
                                 number))
            context.data.SetVideoAdLastViewDay(category.c_str(), number);
    });
}

// A top-level member of one JSON kind; absent is silent, another kind is logged.
template <typename Read, typename Value>
bool ReadPlayerDataRow(const PlayerDataJson& playerData, const char* key, const char* expected, Read read,
                       Value& out)
{
    // Follows the same rules as ReadPlayerDataMember, but for the outermost object, so the log
    // names the key alone. On false the caller must not use the output, which may still hold an
    // earlier row's value.
    const auto found = playerData.find(key);
    if (found == playerData.end())
        return false;
    if (read(*found, out))
        return true;
    LogPlayerDataSkip(std::string("\"") + key + "\"", expected, *found);
    return false;
}

void SavePlayerDataSwitch(const char* key, bool on)
{
    // The switch is kept as the text "True" or "False", so whoever reads it back has to compare
    // with exactly these words.
    SavesHelper::SaveCacheString(key, on ? "True" : "False");
}

// The rows of one shape, each in its place of the order.
struct PlayerDataRow
{
    // Tells ApplyPlayerDataRow which of the function pointers below to call. The builder functions
    // set the pointer that belongs to the shape and leave the others null, so a row should be made
    // through them.
    enum class Shape
    {
        KeyNumber,
        KeyKeyNumber,
        Int32,
        Int64,
        Custom,
    };
    // Serves both as the member to look up and as the name in log lines. The rows pass string
    // literals, so the pointer stays valid as long as the table.
    const char* key;
    Shape shape;
    KeyNumberSetter keyNumber = nullptr;
    KeyKeyNumberSetter keyKeyNumber = nullptr;
    void (*int32)(PlayerDataRowContext&, int32_t) = nullptr;
    void (*int64)(PlayerDataRowContext&, int64_t) = nullptr;
    // Receives the key, so that one function can serve several rows and still log the right name,
    // and the whole player data besides the row's own value.
    void (*custom)(PlayerDataRowContext&, const char* key, const PlayerDataJson& value,
                   const PlayerDataJson& playerData) = nullptr;
};

PlayerDataRow KeyNumberRow(const char* key, KeyNumberSetter set)
{
    // The values fill the members in the order of their declaration. A member added or moved in
    // PlayerDataRow shifts them, so the builders must change with it.
    return {key, PlayerDataRow::Shape::KeyNumber, set};
}

PlayerDataRow KeyKeyNumberRow(const char* key, KeyKeyNumberSetter set)
{
    return {key, PlayerDataRow::Shape::KeyKeyNumber, nullptr, set};
}

PlayerDataRow Int32Row(const char* key, void (*set)(PlayerDataRowContext&, int32_t))
{
    return {key, PlayerDataRow::Shape::Int32, nullptr, nullptr, set};
}

PlayerDataRow Int64Row(const char* key, void (*set)(PlayerDataRowContext&, int64_t))
{
    return {key, PlayerDataRow::Shape::Int64, nullptr, nullptr, nullptr, set};
}

PlayerDataRow CustomRow(const char* key,
                        void (*apply)(PlayerDataRowContext&, const char* key, const PlayerDataJson& value,
                                      const PlayerDataJson& playerData))
{
    // The four nulls stand for the unused setters of the other shapes, which come before the
    // custom one.
    return {key, PlayerDataRow::Shape::Custom, nullptr, nullptr, nullptr, nullptr, apply};
}

// Rows 1 to 5, 45 and 52 read the whole object or the bridge and run outside the table.
const std::vector<PlayerDataRow>& PlayerDataRowsFrom6To44()
{
    using Context = PlayerDataRowContext;
    // Built once, on the first call, and then shared. The order of the entries is the order in
    // which they apply, whatever order the server's object has.
    static const std::vector<PlayerDataRow> rows = {
        KeyNumberRow("achievState",
                     [](Context&, int32_t id, int32_t value) {
                         // The manager is looked up when the row runs, not when the table is
                         // built, because the table outlives a single update.
                         if (AchievementManager* achievements = AchievementManager::GetInstance())
                             achievements->SetState(id, value);
                     }),
        CustomRow("achievVal", [](Context& c, const char* key, const PlayerDataJson& value,
                                  const PlayerDataJson&) { ApplyCounterRule(c, key, value); }),
        Int32Row("coins", [](Context& c, int32_t value) { c.data.SetCoins(value, c.silent); }),
        Int32Row("gems", [](Context& c, int32_t value) { c.data.SetGems(value, c.silent); }),
        CustomRow("dailyRewards",
                  [](Context& c, const char*, const PlayerDataJson& value, const PlayerDataJson&) {
                      // Custom because it reads two named members with different setters. Day and
                      // month are independent: either may be absent.
                      if (!value.is_object()) {
                          LogPlayerDataSkip("\"dailyRewards\"", "an object", value);
                          return;
                      }
                      int32_t number = 0;
                      if (ReadPlayerDataMember(value, "\"dailyRewards\"", "Day", "a 32-bit number",
                                               ReadPlayerDataInt32, number))
                          c.data.SetPlayingDaysThisMonth(number);
                      if (ReadPlayerDataMember(value, "\"dailyRewards\"", "Month", "a 32-bit number",
                                               ReadPlayerDataInt32, number))
                          c.data.SetDailyRewardMonth(number);
                  }),
        KeyKeyNumberRow("locStars",
                        [](Context& c, int32_t location, const std::string& level, int32_t value) {
                            // The level key is still text at this point and becomes a number here:
                            // {"1": {"20": 3}} gives level 20 of location 1 three stars.
                            c.data.SetLevelStars(location, ReadLeadingInt32(level), value);
                        }),
        KeyKeyNumberRow("locScore",
                        [](Context& c, int32_t location, const std::string& level, int32_t value) {
                            c.data.SetBestScore(location, ReadLeadingInt32(level), value);
                        }),
        KeyNumberRow("locState", [](Context& c, int32_t location,
                                    int32_t value) { c.data.SetLocationState(location, value); }),
        KeyNumberRow("locRewards", [](Context& c, int32_t location,
                                      int32_t value) { c.data.SetLocationRewardState(location, value); }),
        CustomRow("rateApp",
                  [](Context& c, const char*, const PlayerDataJson& value, const PlayerDataJson&) {
                      int64_t state = 0;
                      // Just the member "2" is read; other members are ignored without a log. The
                      // value is taken as 64 bits here, unlike the 32-bit count in the next row.
                      if (!value.is_object())
                          LogPlayerDataSkip("\"rateApp\"", "an object", value);
                      else if (ReadPlayerDataMember(value, "\"rateApp\"", "2", "a 64-bit number",
                                                    ReadPlayerDataInt64, state))
                          c.data.SetRateAppValue(state);
                  }),
        CustomRow("rateAppCount",
                  [](Context& c, const char*, const PlayerDataJson& value, const PlayerDataJson&) {
                      int32_t count = 0;
                      if (!value.is_object())
                          LogPlayerDataSkip("\"rateAppCount\"", "an object", value);
                      else if (ReadPlayerDataMember(value, "\"rateAppCount\"", "2", "a 32-bit number",
                                                    ReadPlayerDataInt32, count))
                          c.data.SetRateAppCount(static_cast<uint32_t>(count));
                  }),
        Int32Row("smiles", [](Context& c, int32_t value) { c.data.SetSmiles(value, c.silent); }),
        CustomRow("taskState", [](Context& c, const char* key, const PlayerDataJson& value,
                                  const PlayerDataJson&) { ApplyTaskStateRow(c, key, value); }),
        CustomRow("tutorialState",
                  [](Context&, const char* key, const PlayerDataJson& value, const PlayerDataJson&) {
                      TutorialManager* tutorials = TutorialManager::GetInstance();
                      // The ids alone matter: being listed means completed, and the value is not
                      // looked at. {"5": 0} therefore marks tutorial 5 as completed.
                      ForEachPlayerDataObjectMember(
                          key, value, [tutorials](const std::string& id, const PlayerDataJson&) {
                              if (tutorials)
                                  tutorials->AddCompleted(ReadLeadingInt32(id));
                          });
                  }),
        KeyKeyNumberRow("souvenir",
                        [](Context& c, int32_t location, const std::string& souvenir, int32_t value) {
                            c.data.SetSouvenirCount(location, ReadLeadingInt32(souvenir), value);
                        }),
        KeyKeyNumberRow("upgr",
                        [](Context& c, int32_t location, const std::string& upgrade, int32_t value) {
                            // Keys that begin with 'p' are left to the "seats" form of key and are
                            // skipped here, as is an empty key. Without this test such a key would
                            // be read as a number and set the level of the wrong apparatus.
                            if (!upgrade.empty() && upgrade[0] != 'p')
                                c.data.SetApparatusLevel(location, ReadLeadingInt32(upgrade), value);
                        }),
        KeyKeyNumberRow("seats",
                        [](Context& c, int32_t location, const std::string& seat, int32_t value) {
                            // The opposite test to the one in "upgr": just keys that begin with
                            // 'p' are taken.
                            if (seat.empty() || seat[0] != 'p')
                                return;
                            // The number follows the first underscore, so "p1_4" gives 4 and the
                            // "p1" in front is not used. Without an underscore an empty text goes
                            // to the number reader.
                            const size_t underscore = seat.find('_');
                            const std::string number =
                                underscore == std::string::npos ? std::string() : seat.substr(underscore + 1);
                            c.data.SetSeatClassLevel(location, ReadLeadingInt32(number), value);
                        }),
        Int32Row("stars", [](Context& c, int32_t value) { c.data.SetStars(value); }),
        CustomRow("locNotif",
                  [](Context& c, const char* key, const PlayerDataJson& value, const PlayerDataJson&) {
                      ForEachPlayerDataObjectMember(
                          key, value, [&](const std::string& location, const PlayerDataJson& entry) {
                              const std::string where = std::string("\"locNotif\" \"") + location + "\"";
                              int32_t count = 0;
                              // Of each location's entry just "kitchen" is read. The setter adds
                              // to a count rather than replacing it, so the reset before the rows
                              // matters here.
                              if (!entry.is_object())
                                  LogPlayerDataSkip(where, "an object", entry);
                              else if (ReadPlayerDataMember(entry, where.c_str(), "kitchen",
                                                            "a 32-bit number", ReadPlayerDataInt32, count))
                                  c.data.AddKitchenNotifications(ReadLeadingInt32(location), count);
                          });
                  }),
        Int32Row("fuel", [](Context& c, int32_t value) { c.data.SetFuel(value); }),
        KeyNumberRow("oilrigState",
                     [](Context& c, int32_t rig, int32_t value) { c.data.SetOilRigState(rig, value); }),
        CustomRow("oilColTime",
                  [](Context& c, const char* key, const PlayerDataJson& value, const PlayerDataJson&) {
                      // Not a KeyNumberRow, because the collect times need 64 bits and that shape
                      // would refuse the larger ones.
                      ForEachPlayerDataObjectMember(
                          key, value, [&](const std::string& rig, const PlayerDataJson& member) {
                              int64_t time = 0;
                              if (ReadPlayerDataInt64(member, time))
                                  c.data.SetOilRigCollectTime(ReadLeadingInt32(rig), time);
                              else
                                  LogPlayerDataSkip(std::string("\"oilColTime\" \"") + rig + "\"",
                                                    "a 64-bit number", member);
                          });
                  }),
        KeyKeyNumberRow("oilrigUpgrade",
                        [](Context& c, int32_t rig, const std::string& upgrade, int32_t value) {
                            c.data.SetOilRigUpgrade(rig, ReadLeadingInt32(upgrade), value);
                        }),
        KeyNumberRow("oilrigOdometer",
                     [](Context& c, int32_t rig, int32_t value) { c.data.SetOilRigOdometer(rig, value); }),
        KeyNumberRow("levelRewards", [](Context& c, int32_t location,
                                        int32_t value) { c.data.SetLevelRewardsClaimed(location, value); }),
        Int64Row("fuelSyncTime", [](Context& c, int64_t value) { c.data.SetFuelSyncTime(value); }),
        Int32Row("autotest", [](Context& c, int32_t value) { c.data.SetAutotest(value > 0); }),
        Int32Row("offerdebug", [](Context& c, int32_t value) { c.data.SetOfferDebug(value > 0); }),
        CustomRow("legacylogin",
                  [](Context& c, const char*, const PlayerDataJson& value, const PlayerDataJson&) {
                      // Not an Int32Row, because that shape leaves the flag alone when the value
                      // cannot be read, whereas here the flag has to be turned off.
                      int32_t number = 0;
                      const bool read = ReadPlayerDataInt32(value, number);
                      if (!read)
                          LogPlayerDataSkip("\"legacylogin\"", "a 32-bit number", value);
                      // Set in every case: 1 gives true, while 0, a negative number and an
                      // unreadable value give false.
                      c.data.SetLegacyLogin(read && number > 0);
                  }),
        CustomRow("counters", [](Context& c, const char* key, const PlayerDataJson& value,
                                 const PlayerDataJson&) { ApplyCountersRow(c, key, value); }),
        KeyNumberRow("offers",
                     [](Context& c, int32_t offer, int32_t value) { c.data.SetOfferStep(offer, value); }),
        CustomRow("sessionTags",
                  [](Context& c, const char* key, const PlayerDataJson& value, const PlayerDataJson&) {
                      ApplyTagsRow(c, key, value, &GameData::SetSessionTag);
                  }),
        CustomRow("revenueTags",
                  [](Context& c, const char* key, const PlayerDataJson& value, const PlayerDataJson&) {
                      ApplyTagsRow(c, key, value, &GameData::SetRevenueTag);
                  }),
        KeyNumberRow("trnTokens",
                     [](Context&, int32_t location, int32_t value) {
                         // This row and the next fill the same score table of the tournament
                         // manager, kept apart by the type: tokens go to the tournament,
                         // "trnScore" to the daily race.
                         if (TournamentManager* tournaments = TournamentManager::GetInstance())
                             tournaments->SetScore(location, value, TournamentManager::kTypeTournament);
                     }),
        KeyNumberRow("trnScore",
                     [](Context&, int32_t location, int32_t value) {
                         if (TournamentManager* tournaments = TournamentManager::GetInstance())
                             tournaments->SetScore(location, value, TournamentManager::kTypeDailyRace);
                     }),
        CustomRow("activityStat", [](Context& c, const char* key, const PlayerDataJson& value,
                                     const PlayerDataJson&) { ApplyActivityRow(c, key, value); }),
        CustomRow("DailyRewardTimeZone",
                  [](Context& c, const char*, const PlayerDataJson& value, const PlayerDataJson&) {
                      // Exactly "Device" turns device time on; any other string, "device"
                      // included, turns it off. A value that is not a string changes nothing.
                      if (value.is_string())
                          c.data.SetDailyRewardInDeviceTime(value.get_ref<const std::string&>() == "Device");
                      else
                          LogPlayerDataSkip("\"DailyRewardTimeZone\"", "a string", value);
                  }),
        CustomRow("DailyQuestsActive",
                  [](Context& c, const char*, const PlayerDataJson& value, const PlayerDataJson&) {
                      // A number is not accepted in place of the boolean; the flag then keeps its
                      // value.
                      if (value.is_boolean())
                          c.data.SetDailyQuestsActive(value.get<bool>());
                      else
                          LogPlayerDataSkip("\"DailyQuestsActive\"", "a boolean", value);
                  }),
        CustomRow("tournament", [](Context&, const char* key, const PlayerDataJson& value,
                                   const PlayerDataJson&) { ApplyTournamentRule(key, value, false); }),
        CustomRow("dailyTrn", [](Context&, const char* key, const PlayerDataJson& value,
                                 const PlayerDataJson&) { ApplyTournamentRule(key, value, true); }),
    };
    // The reference stays valid after the call, since the table is static.
    return rows;
}

void ApplyPlayerDataRow(PlayerDataRowContext& context, const PlayerDataRow& row,
                        const PlayerDataJson& playerData)
{
    // An absent row is no error and is not logged. The game data then keeps what it had, which
    // after OnDataUpdate's reset is the cleared state.
    const auto found = playerData.find(row.key);
    if (found == playerData.end()) {
        // The one row whose absence has an effect.
        if (std::strcmp(row.key, "legacylogin") == 0)
            context.data.SetLegacyLogin(false);
        return;
    }
    const PlayerDataJson& value = *found;
    // Calls the pointer that the builder of this shape has set; the others are null and must not
    // be called.
    switch (row.shape) {
    case PlayerDataRow::Shape::KeyNumber:
        ApplyKeyNumberRow(context, row.key, value, row.keyNumber);
        break;
    case PlayerDataRow::Shape::KeyKeyNumber:
        ApplyKeyKeyNumberRow(context, row.key, value, row.keyKeyNumber);
        break;
    case PlayerDataRow::Shape::Int32: {
        int32_t number = 0;
        if (ReadPlayerDataInt32(value, number))
            row.int32(context, number);
        else
            LogPlayerDataSkip(std::string("\"") + row.key + "\"", "a 32-bit number", value);
        break;
    }
    case PlayerDataRow::Shape::Int64: {
        int64_t number = 0;
        if (ReadPlayerDataInt64(value, number))
            row.int64(context, number);
        else
            LogPlayerDataSkip(std::string("\"") + row.key + "\"", "a 64-bit number", value);
        break;
    }
    case PlayerDataRow::Shape::Custom:
        // A custom row does its own checks of the value, since nothing but the key's presence has
        // been tested so far.
        row.custom(context, row.key, value, playerData);
        break;
    }
}

// Rows 46 to 51 and 53 to 54.
void ApplyLaterPlayerDataRows(PlayerDataRowContext& context, const PlayerDataJson& playerData)
{
    // Has the same form as the table's two-level rows, but must wait until the profile has been
    // applied.
    if (const auto found = playerData.find("locChallenge"); found != playerData.end())
        ApplyKeyKeyNumberRow(
            context, "locChallenge", *found,
            [](PlayerDataRowContext& c, int32_t location, const std::string& challenge, int32_t value) {
                c.data.SetChallengeProgress(location, ReadLeadingInt32(challenge), value);
            });
    // This text and the switch below are reused by several reads. They are used just where the
    // read succeeded, so an absent key cannot pass on the value of the one before.
    std::string text;
    if (ReadPlayerDataRow(playerData, "oc", "a string", ReadPlayerDataString, text))
        SavesHelper::SaveCacheString("Occasion", text);
    bool on = false;
    if (ReadPlayerDataRow(playerData, "mcp", "a boolean", ReadPlayerDataBool, on)) {
        // The switch takes effect at once and is also saved as text.
        RequestTiming::SetMeasureEnabled(on);
        SavePlayerDataSwitch("MCP", on);
    }
    if (ReadPlayerDataRow(playerData, "sendmcp", "a boolean", ReadPlayerDataBool, on)) {
        RequestTiming::SetSendEnabled(on);
        SavePlayerDataSwitch("SENDMCP", on);
    }
    if (ReadPlayerDataRow(playerData, "referralDynamicLink", "a string", ReadPlayerDataString, text))
        context.data.SetReferralLink(text);
    int32_t count = 0;
    // The value is read before the manager is looked up, so a wrong kind is logged even when there
    // is no friends manager.
    if (ReadPlayerDataRow(playerData, "availableToInviteFriendCount", "a 32-bit number", ReadPlayerDataInt32,
                          count))
        if (FriendsManager* friends = FriendsManager::GetInstance())
            friends->SetAvailableInvitations(count);
}

void ApplyPredictionsAndVideoAds(PlayerDataRowContext& context, const PlayerDataJson& playerData)
{
    if (const auto found = playerData.find("predictions"); found != playerData.end()) {
        // Elements are checked one by one: a number among the tags is logged and the rest are
        // still taken.
        if (!found->is_array())
            LogPlayerDataSkip("\"predictions\"", "an array", *found);
        else
            for (const PlayerDataJson& tag : *found) {
                if (!tag.is_string()) {
                    LogPlayerDataSkip("\"predictions\" element", "a string", tag);
                    continue;
                }
                const char* name = tag.get_ref<const std::string&>().c_str();
                // Looked up first so that a tag the game data already finds is not added a second
                // time.
                if (!context.data.FindPlayerTag(name))
                    context.data.AddPlayerTag(name);
            }
    }
    if (const auto found = playerData.find("videoAd"); found != playerData.end())
        ApplyVideoAdRow(context, "videoAd", *found);
}
}

void Nimbrel_Helper::ApplyPlayerData(GameData& data, const nlohmann::json& playerData)
{
    // Set before the check below, so the data counts as arrived even when it is not an object and
    // nothing can be applied from it.
    NimbrelHelperState::Get().playerDataReady = true;
    // The rows rely on this check: they look up their keys without testing the outer value again.
    if (!playerData.is_object()) {
        LogPlayerDataSkip("", "an object", playerData);
        return;
    }
    // The managers take their parts from the whole object before any of the rows below run.
    Manager::LoadPlayerDataAll(playerData);
    PlayerDataRowContext context{data};
    // Has to come before the table, whose balance setters read the flag. An absent or wrong
    // "initData" leaves it false, so change events are raised.
    ReadPlayerDataRow(playerData, "initData", "a boolean", ReadPlayerDataBool, context.silent);
    if (OfferManager* offers = OfferManager::GetInstance())
        offers->SetMetaData(playerData);
    const GameContext* game = GameContext::GetInstance();
    // Quest data goes to its manager without a check of its kind here, so ApplyQuestData has to do
    // that itself.
    if (const auto quests = playerData.find("dailyQuests"); quests != playerData.end())
        if (DailyQuestManager* manager = game ? game->GetDailyQuestManager() : nullptr)
            manager->ApplyQuestData(*quests);
    if (BoughtUnlimitedFuelNotice* notice = game ? game->GetBoughtUnlimitedFuelNotice() : nullptr)
        notice->LoadFromPlayerData(playerData);
    // Table, profile, later rows, sign-in, then predictions and video ads: this sequence is the
    // order of the rows, so a new row belongs at its place and not simply at the end.
    for (const PlayerDataRow& row : PlayerDataRowsFrom6To44())
        ApplyPlayerDataRow(context, row, playerData);
    ApplyProfileRow(playerData);
    ApplyLaterPlayerDataRows(context, playerData);
    ApplyAppleSignIn(playerData);
    ApplyPredictionsAndVideoAds(context, playerData);
}

void Nimbrel_Helper::ApplyAppleSignIn(const nlohmann::json& playerData)
{
    const auto found = playerData.find("appleSignIn");
    // Linked means a string that is not empty. The order of the tests matters: the end iterator
    // must not be read, and get_ref would throw on another kind.
    const bool linked =
        found != playerData.end() && found->is_string() && !found->get_ref<const std::string&>().empty();
    // Logged before the services are tested, so a wrong kind is reported even when there is no
    // record to update.
    if (found != playerData.end() && !found->is_string())
        LogPlayerDataSkip("\"appleSignIn\"", "a string", *found);
    if (!m_Services)
        return;
    const auto record = m_Services->playerIdentifiers.find(kPlatformAccountProviderId);
    // The provider may be unknown, or known with a null record; both leave nothing to update.
    if (record == m_Services->playerIdentifiers.end() || !record->second)
        return;
    // The id is passed on just when there is one and the record has a function to take it. This
    // happens before the linked flag changes, so the function still sees the old flag.
    if (linked && record->second->setId)
        record->second->setId(found->get<std::string>());
    // Written in both directions: an absent, empty or wrong value marks the account as not linked,
    // even if it was linked before.
    record->second->linked = linked;
}
}
