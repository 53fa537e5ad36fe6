// The game's analytics events: each goes to the ad system's event module for its attribution provider
// and then to the cloud kit's analytics (which drops it while analytics is not ready). A null text is
// sent as an empty one; without an ad event module only the cloud kit hears of the event. Main thread
// only.
#pragma once

namespace Skyhaul
{
namespace Analytics
{
// Two text parameters and one integer parameter.
void LogEventStringStringInt(const char* name, const char* key1, const char* text1, const char* key2,
                             const char* text2, const char* key3, int value3);
// A text, an integer, a text and an integer parameter, in that order.
void LogEventStringIntStringInt(const char* name, const char* key1, const char* text1, const char* key2,
                                int value2, const char* key3, const char* text3, const char* key4,
                                int value4);
// One text parameter and two integer parameters.
void LogEventStringIntInt(const char* name, const char* key1, const char* text, const char* key2, int value2,
                          const char* key3, int value3);
// One text parameter.
void LogEventString(const char* name, const char* key, const char* text);
// Two text parameters.
void LogEventStringString(const char* name, const char* key1, const char* text1, const char* key2,
                          const char* text2);
// One text parameter and one integer parameter.
void LogEventStringInt(const char* name, const char* key1, const char* text1, const char* key2, int value2);
// Two text parameters and one integer parameter, every one of them a text on the ad leg.
void LogEventTwoStringsInt(const char* name, const char* key1, const char* text1, const char* key2,
                           const char* text2, const char* intKey, int intValue);
// Three text parameters and one integer parameter.
void LogEventThreeStringsInt(const char* name, const char* key1, const char* text1, const char* key2,
                             const char* text2, const char* key3, const char* text3, const char* intKey,
                             int intValue);
// Four text parameters and one integer parameter.
void LogEventFourStringsInt(const char* name, const char* key1, const char* text1, const char* key2,
                            const char* text2, const char* key3, const char* text3, const char* key4,
                            const char* text4, const char* key5, int value5);
}
}
