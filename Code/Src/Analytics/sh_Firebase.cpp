// The game's glue to the cloud kit's analytics, dynamic links and remote configuration.
#include "Src/Analytics/sh_Firebase.h"

#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Sdk/Firebase/DynamicLinks.h"
#include "Sdk/Firebase/RemoteConfig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace Firebase
{
namespace
{
constexpr const char* kJournalVariable = "SKYHAUL_FIREBASE_JOURNAL";
constexpr const char* kJournalFile = "firebase-journal.jsonl";
constexpr const char* kTagPrefix = "nimbrel_tag_";
constexpr int kStatusComplete = static_cast<int>(firebase::FutureStatus::Complete);
constexpr int kStatusPending = static_cast<int>(firebase::FutureStatus::Pending);

enum Step
{
    kInstanceIdStep,
    kRemoteConfigInitStep,
    kFetchStep,
    kActivateStep,
    kStepCount,
};

struct StepOutcome
{
    int errorCode = 0;
    std::string errorMessage;
    int status = kStatusPending;
};

struct StepRecord
{
    StepOutcome outcome;
    std::function<void()> mailbox;
};

struct Glue
{
    // Guards the step records, which the kit's threads write.
    std::mutex mutex;
    StepRecord steps[kStepCount];

    firebase::App* app = nullptr;
    int dynamicLinksResult = -1;
    std::vector<std::function<void()>> listeners;
};

Glue& TheGlue()
{
    static Glue glue;
    return glue;
}

const firebase::remote_config::DefaultValue kRemoteDefaults[] = {
    {"in_app_purchase", -1},
    {"churn", -1},
    {"zavuza_complete_level_10", -1},
    {"sydney_unlock", -1},
};

// On the kit's thread: nothing of the game is touched there.
void CompleteStep(Step step, const firebase::FutureBase& future, std::function<void()> continuation)
{
    Glue& glue = TheGlue();
    std::lock_guard<std::mutex> lock(glue.mutex);
    StepRecord& record = glue.steps[step];
    record.outcome.errorCode = future.Error();
    record.outcome.errorMessage = future.ErrorMessage();
    record.outcome.status = static_cast<int>(future.Status());
    record.mailbox = std::move(continuation);
}

StepOutcome ReadStep(Step step)
{
    Glue& glue = TheGlue();
    std::lock_guard<std::mutex> lock(glue.mutex);
    return glue.steps[step].outcome;
}

bool IsAnalyticsReady()
{
    const StepOutcome outcome = ReadStep(kInstanceIdStep);
    return outcome.status == kStatusComplete && outcome.errorCode == 0;
}

void AddTypedParameter(Parameter* params, int& count, const char* key, const char* value)
{
    AddParameter(params, count, key, value);
}

void AddTypedParameter(Parameter* params, int& count, const char* key, int value)
{
    AddIntParameter(params, count, key, value);
}

template <typename Value, typename... Rest>
void AddTypedParameters(Parameter* params, int& count, const char* key, Value value, Rest... rest)
{
    AddTypedParameter(params, count, key, value);
    if constexpr (sizeof...(Rest) > 0)
        AddTypedParameters(params, count, rest...);
}

// Gated; the pairs (key, text or integer) become the parameters in the order given.
template <typename... Pairs> void LogTypedEvent(const char* name, Pairs... pairs)
{
    static_assert(sizeof...(Pairs) % 2 == 0, "keys and values in pairs");
    if (!IsAnalyticsReady())
        return;
    Parameter params[sizeof...(Pairs) / 2];
    int count = 0;
    AddTypedParameters(params, count, pairs...);
    firebase::analytics::LogEvent(name, params, static_cast<size_t>(count));
}

firebase::remote_config::RemoteConfig* TheRemoteConfig()
{
    return firebase::remote_config::RemoteConfig::GetInstance(TheGlue().app);
}

void CallListeners()
{
    // A copy, since a listener may add another.
    const std::vector<std::function<void()>> listeners = TheGlue().listeners;
    for (const auto& listener : listeners)
        listener();
}

void ActivateFetched()
{
    if (ReadStep(kFetchStep).errorCode != 0)
        return;
    TheRemoteConfig()->Activate().OnCompletion(
        [](const firebase::Future<bool>& done) { CompleteStep(kActivateStep, done, &CallListeners); });
}

void SetDefaultsAndFetch()
{
    if (ReadStep(kRemoteConfigInitStep).status != kStatusComplete)
        return;
    TheRemoteConfig()->SetDefaults({std::begin(kRemoteDefaults), std::end(kRemoteDefaults)});
    FetchRemoteConfig();
}
}

void Init()
{
    const char* named = std::getenv(kJournalVariable);
    if (!named || *named == '\0')
        firebase::SetJournalPath(std::string(Plinth::Platform::GetSavePath()) + kJournalFile);
    _Init(firebase::App::Create());
}

void _Init(firebase::App* app)
{
    PLINTH_ASSERT(app != nullptr);
    Glue& glue = TheGlue();
    glue.app = app;

    firebase::analytics::Initialize(*app);
    firebase::analytics::GetInstanceId().OnCompletion(
        [](const firebase::Future<std::string>& done) { CompleteStep(kInstanceIdStep, done, [] {}); });

    glue.dynamicLinksResult = static_cast<int>(firebase::dynamic_links::Initialize(*app));

    TheRemoteConfig()->Initialize().OnCompletion([](const firebase::Future<void>& done) {
        CompleteStep(kRemoteConfigInitStep, done, &SetDefaultsAndFetch);
    });
}

void FetchRemoteConfig()
{
    PLINTH_ASSERT(TheGlue().app != nullptr);
    TheRemoteConfig()->Fetch().OnCompletion(
        [](const firebase::Future<void>& done) { CompleteStep(kFetchStep, done, &ActivateFetched); });
}

void AddRemoteConfigListener(std::function<void()> listener)
{
    TheGlue().listeners.push_back(std::move(listener));
}

void Update()
{
    Glue& glue = TheGlue();
    for (StepRecord& record : glue.steps) {
        std::function<void()> continuation;
        {
            std::lock_guard<std::mutex> lock(glue.mutex);
            continuation.swap(record.mailbox);
        }
        // Outside the lock: a continuation makes requests whose completions take it.
        if (continuation)
            continuation();
    }
}

void Shutdown()
{
    Glue& glue = TheGlue();
    firebase::analytics::Terminate();
    firebase::dynamic_links::Terminate();
    delete glue.app;
    glue.app = nullptr;
    glue.dynamicLinksResult = -1;
    glue.listeners.clear();
    std::lock_guard<std::mutex> lock(glue.mutex);
    for (StepRecord& record : glue.steps)
        record = StepRecord();
}

void LogEvent(const char* name)
{
    if (IsAnalyticsReady())
        firebase::analytics::LogEvent(name);
}

void LogEvent(const char* name, const char* textName, const char* textValue, const char* intName1,
              int intValue1, const char* intName2, int intValue2)
{
    if (!IsAnalyticsReady())
        return;
    Parameter params[3];
    int count = 0;
    AddParameter(params, count, textName, textValue);
    AddIntParameter(params, count, intName1, intValue1);
    AddIntParameter(params, count, intName2, intValue2);
    firebase::analytics::LogEvent(name, params, static_cast<size_t>(count));
}

void LogEvent(const char* name, const Parameter* params, int count)
{
    if (IsAnalyticsReady())
        firebase::analytics::LogEvent(name, params, static_cast<size_t>(count));
}

void LogEventString(const char* name, const char* key, const char* value)
{
    LogTypedEvent(name, key, value);
}

void LogEventStringString(const char* name, const char* key1, const char* value1, const char* key2,
                          const char* value2)
{
    LogTypedEvent(name, key1, value1, key2, value2);
}

void LogEventInt(const char* name, const char* key, int value)
{
    LogTypedEvent(name, key, value);
}

void LogEventStringInt(const char* name, const char* key1, const char* value1, const char* key2, int value2)
{
    LogTypedEvent(name, key1, value1, key2, value2);
}

void LogEventStringIntStringInt(const char* name, const char* key1, const char* value1, const char* key2,
                                int value2, const char* key3, const char* value3, const char* key4,
                                int value4)
{
    LogTypedEvent(name, key1, value1, key2, value2, key3, value3, key4, value4);
}

void SetUserProperty(const char* name, const char* value)
{
    if (IsAnalyticsReady())
        firebase::analytics::SetUserProperty(name, value);
}

void SetUserId(const char* id)
{
    if (IsAnalyticsReady())
        firebase::analytics::SetUserId(id);
}

void SetAllowPersonalizedAds(int trackingStatus)
{
    if (trackingStatus == 3)
        firebase::analytics::SetUserProperty("allow_personalized_ads", "YES");
    else if (trackingStatus == 2)
        firebase::analytics::SetUserProperty("allow_personalized_ads", "NO");
}

void AddParameter(Parameter* params, int& count, const char* name, const char* value)
{
    params[count++] = Parameter(name, value);
}

void AddIntParameter(Parameter* params, int& count, const char* name, int value)
{
    params[count++] = Parameter(name, static_cast<int64_t>(value));
}

int GetDynamicLinksInitResult()
{
    return TheGlue().dynamicLinksResult;
}

void ForwardNimbrelTags()
{
    firebase::remote_config::RemoteConfig* config = TheRemoteConfig();
    nlohmann::json tags = nlohmann::json::object();
    for (const std::string& key : config->GetKeysByPrefix(kTagPrefix)) {
        nlohmann::json value = Plinth::ParseJson(config->GetString(key), "a remote configuration tag");
        if (value.is_discarded()) {
            Plinth::Log("Firebase: the remote value of %s is not JSON; not forwarded\n", key.c_str());
            continue;
        }
        tags[key] = std::move(value);
    }
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->UpdateFirebaseTags(tags, false);
}
}
}
