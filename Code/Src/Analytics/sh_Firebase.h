// The game's glue to the cloud kit's analytics, dynamic links and remote configuration. The kit
// answers its requests on threads of its own; there the glue only records each step's outcome and
// posts the step's continuation to its mailbox, and Update runs the continuations on the main thread.
// Steps, in order: the analytics instance id, the remote configuration's initialisation, its fetch and
// the activation of the fetched values. Everything but the kit's completions is main thread only.
//
// Analytics is ready once the instance id came back complete and without error; the calls marked
// gated do nothing before that, and nothing for the rest of the run when it failed.
#pragma once

#include "Sdk/Firebase/Analytics.h"

#include <functional>

namespace Skyhaul
{
namespace Firebase
{
using Parameter = firebase::analytics::Parameter;

// The kit's journal goes to the save folder's "firebase-journal.jsonl" unless the environment
// variable SKYHAUL_FIREBASE_JOURNAL names one; then creates the app object and runs _Init with it.
// At start-up, after the tag forwarder was added as listener.
void Init();
// Initialises analytics and requests the instance id, initialises dynamic links and keeps the result,
// and requests the remote configuration's initialisation; once it succeeds, sets the defaults and
// fetches. Takes the app object, which Shutdown destroys.
void _Init(firebase::App* app);
// Fetches the service's values with the kit's default cache expiration; once the fetch succeeds
// they are activated, then every listener is called. After Init.
void FetchRemoteConfig();
// Called in the order added, on the main thread, each time fetched values were activated.
void AddRemoteConfigListener(std::function<void()> listener);
// Runs the pending continuations in step order. Once per frame.
void Update();
// Terminates analytics and dynamic links and destroys the app object; the glue is then back to its
// state at launch, without listeners. At the end of the run, with no request outstanding.
void Shutdown();

// Gated.
void LogEvent(const char* name);
// Gated; the parameters in this order: the text, then the two integers.
void LogEvent(const char* name, const char* textName, const char* textValue, const char* intName1,
              int intValue1, const char* intName2, int intValue2);
// Gated; the parameters as given.
void LogEvent(const char* name, const Parameter* params, int count);
// The analytics events with text and integer parameters, in the order given. Gated: nothing unless the
// analytics set-up finished with status and error code both 0.
void LogEventString(const char* name, const char* key, const char* value);
void LogEventStringString(const char* name, const char* key1, const char* value1, const char* key2,
                          const char* value2);
void LogEventInt(const char* name, const char* key, int value);
void LogEventStringInt(const char* name, const char* key1, const char* value1, const char* key2, int value2);
void LogEventStringIntStringInt(const char* name, const char* key1, const char* value1, const char* key2,
                                int value2, const char* key3, const char* value3, const char* key4,
                                int value4);
// Gated; a null value clears the property.
void SetUserProperty(const char* name, const char* value);
// Gated; the player's id of the game services.
void SetUserId(const char* id);
// Not gated: the platform's tracking-authorisation status 3 (authorised) sets the user property
// "allow_personalized_ads" to "YES", 2 (denied) to "NO"; other statuses change nothing.
void SetAllowPersonalizedAds(int trackingStatus);

// Fill params[count] and increment count. A text value is referenced, not copied: it must outlive
// the call that logs it.
void AddParameter(Parameter* params, int& count, const char* name, const char* value);
void AddIntParameter(Parameter* params, int& count, const char* name, int value);

// The dynamic links' initialisation result code (0 is success); -1 before _Init.
int GetDynamicLinksInitResult();

// The listener start-up adds: the active remote values of the keys that start with "nimbrel_tag_",
// each parsed as JSON under its full key (a value that is not JSON is logged and left out), sent to
// the game-services bridge as one object, when the bridge exists.
void ForwardNimbrelTags();
}
}
