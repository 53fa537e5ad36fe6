// The game's analytics events.
#include "Src/Analytics/sh_Analytics.h"

#include "AdSystem/Events.h"
#include "Src/Analytics/sh_AnalyticsParams.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Event/sh_EventHelper.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Skyhaul
{
namespace Analytics
{
namespace
{
using Text = std::pair<const char*, const char*>;

// The texts first, then the integer, on both legs.
template <size_t TextCount>
void LogEvent(const char* name, const Text (&texts)[TextCount], const char* intKey, int intValue)
{
    // One slot for each text and one for the integer: two texts make an array of three. TextCount
    // comes from the caller's braced list, so the size follows the number of texts.
    Firebase::Parameter params[TextCount + 1];
    int count = 0;
    std::map<std::string, std::string> adTexts;
    for (const auto& [key, text] : texts) {
        // Null becomes an empty text before either leg sees it, since a std::string cannot be
        // built from a null pointer.
        const char* value = text ? text : "";
        AnalyticsParams::Add(adTexts, key, value);
        Firebase::AddParameter(params, count, key, value);
    }
    // count is carried through the Add calls, so the integer follows the texts.
    Firebase::AddIntParameter(params, count, intKey, intValue);
    // The integer travels apart from the texts on this leg, widened to 64 bits.
    if (adsystem::Events* events = EventHelper::GetAdEvents())
        events->SendEvent(adsystem::kProviderAttribution, name, adTexts, {{intKey, int64_t{intValue}}});
    Firebase::LogEvent(name, params, count);
}

// Only text parameters: the ad leg here, the cloud kit's typed call after it.
template <size_t TextCount> void SendAdTexts(const char* name, const Text (&texts)[TextCount])
{
    // A missing event module ends only this helper; the caller still makes its Firebase call.
    adsystem::Events* events = EventHelper::GetAdEvents();
    if (!events)
        return;
    std::map<std::string, std::string> adTexts;
    // The texts must not be null here, as Add builds a std::string from each. Callers replace null
    // with an empty text first.
    for (const auto& [key, text] : texts)
        AnalyticsParams::Add(adTexts, key, text);
    events->SendEvent(adsystem::kProviderAttribution, name, adTexts, {});
}
}

void LogEventStringStringInt(const char* name, const char* key1, const char* text1, const char* key2,
                             const char* text2, const char* key3, int value3)
{
    LogEvent(name, {Text{key1, text1}, Text{key2, text2}}, key3, value3);
}

// The ad leg carries the integers as decimal texts, beside an empty map of integers.
void LogEventStringIntInt(const char* name, const char* key1, const char* text, const char* key2, int value2,
                          const char* key3, int value3)
{
    // Resolved once outside the branch because the Firebase call below needs it too, with or
    // without an event module.
    const char* value = text ? text : "";
    if (adsystem::Events* events = EventHelper::GetAdEvents()) {
        std::map<std::string, std::string> adTexts;
        AnalyticsParams::Add(adTexts, key1, value);
        // The value 12 goes into the map as the text "12" here, while the Firebase call below
        // still gets it as an integer.
        AnalyticsParams::AddInt(adTexts, key2, value2);
        AnalyticsParams::AddInt(adTexts, key3, value3);
        events->SendEvent(adsystem::kProviderAttribution, name, adTexts, {});
    }
    Firebase::LogEvent(name, key1, value, key2, value2, key3, value3);
}

void LogEventString(const char* name, const char* key, const char* text)
{
    const char* value = text ? text : "";
    // Both legs get the same replaced value, so a null text cannot reach SendAdTexts.
    SendAdTexts(name, {Text{key, value}});
    Firebase::LogEventString(name, key, value);
}

void LogEventStringString(const char* name, const char* key1, const char* text1, const char* key2,
                          const char* text2)
{
    const char* first = text1 ? text1 : "";
    const char* second = text2 ? text2 : "";
    SendAdTexts(name, {Text{key1, first}, Text{key2, second}});
    Firebase::LogEventStringString(name, key1, first, key2, second);
}

void LogEventStringInt(const char* name, const char* key1, const char* text1, const char* key2, int value2)
{
    // A single text still goes through the array helper: TextCount is 1, and params gets two
    // slots.
    LogEvent(name, {Text{key1, text1}}, key2, value2);
}

// The ad leg reuses one map, so that a busy event path makes no new one each time.
void LogEventTwoStringsInt(const char* name, const char* key1, const char* text1, const char* key2,
                           const char* text2, const char* intKey, int intValue)
{
    // Being static, the map is shared by all calls, which relies on the function running on one
    // thread and not being entered again while SendEvent runs.
    static std::map<std::string, std::string> adTexts;
    const char* first = text1 ? text1 : "";
    const char* second = text2 ? text2 : "";
    if (adsystem::Events* events = EventHelper::GetAdEvents()) {
        // Needed because Add does not overwrite: without it, a key also used by the previous event
        // would be sent with that event's old value.
        adTexts.clear();
        AnalyticsParams::Add(adTexts, key1, first);
        AnalyticsParams::Add(adTexts, key2, second);
        // As the integer is added as a text, the map of integers passed to SendEvent stays empty.
        AnalyticsParams::AddInt(adTexts, intKey, intValue);
        events->SendEvent(adsystem::kProviderAttribution, name, adTexts, {});
    }
    // Exactly three slots for two texts and one integer; another parameter needs a larger array.
    Firebase::Parameter params[3];
    int count = 0;
    Firebase::AddParameter(params, count, key1, first);
    Firebase::AddParameter(params, count, key2, second);
    Firebase::AddIntParameter(params, count, intKey, intValue);
    Firebase::LogEvent(name, params, count);
}

void LogEventThreeStringsInt(const char* name, const char* key1, const char* text1, const char* key2,
                             const char* text2, const char* key3, const char* text3, const char* intKey,
                             int intValue)
{
    LogEvent(name, {Text{key1, text1}, Text{key2, text2}, Text{key3, text3}}, intKey, intValue);
}

void LogEventFourStringsInt(const char* name, const char* key1, const char* text1, const char* key2,
                            const char* text2, const char* key3, const char* text3, const char* key4,
                            const char* text4, const char* key5, int value5)
{
    // Four texts and the integer fill five slots in LogEvent.
    LogEvent(name, {Text{key1, text1}, Text{key2, text2}, Text{key3, text3}, Text{key4, text4}}, key5,
             value5);
}

void LogEventStringIntStringInt(const char* name, const char* key1, const char* text1, const char* key2,
                                int value2, const char* key3, const char* text3, const char* key4, int value4)
{
    const char* first = text1 ? text1 : "";
    const char* third = text3 ? text3 : "";
    if (adsystem::Events* events = EventHelper::GetAdEvents()) {
        std::map<std::string, std::string> adTexts;
        AnalyticsParams::Add(adTexts, key1, first);
        AnalyticsParams::Add(adTexts, key3, third);
        // The ad leg splits the parameters by type, texts in one map and integers in the other, so
        // their mixed order is lost there. The Firebase call below keeps the order text, integer,
        // text, integer.
        events->SendEvent(adsystem::kProviderAttribution, name, adTexts,
                          {{key2, int64_t{value2}}, {key4, int64_t{value4}}});
    }
    Firebase::LogEventStringIntStringInt(name, key1, first, key2, value2, key3, third, key4, value4);
}
}
}
