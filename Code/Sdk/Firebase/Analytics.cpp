// The analytics group of the cloud kit's stand-in.
#include "Sdk/Firebase/Analytics.h"

#include "Sdk/Firebase/Firebase_private.h"

namespace firebase
{
namespace analytics
{
void Initialize(const App&)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "Analytics.Initialize");
}

void LogEvent(const char* name)
{
    LogEvent(name, nullptr, 0);
}

void LogEvent(const char* name, const Parameter* parameters, size_t count)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < count; ++i) {
        const Parameter& p = parameters[i];
        const nlohmann::ordered_json value =
            p.kind == Parameter::Kind::Integer ? nlohmann::ordered_json(p.integer) : JournalText(p.text);
        list.push_back({{"name", JournalText(p.name)}, {"value", value}});
    }
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "Analytics.LogEvent", {{"name", JournalText(name)}, {"parameters", list}});
}

void SetUserProperty(const char* name, const char* value)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "Analytics.SetUserProperty",
               {{"name", JournalText(name)}, {"value", JournalText(value)}});
}

void SetUserId(const char* id)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "Analytics.SetUserId", {{"id", JournalText(id)}});
}

Future<std::string> GetInstanceId()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "Analytics.GetInstanceId");
    Outcome outcome{kit.answers.instanceIdReply, std::make_shared<std::string>(kit.answers.instanceId)};
    return Future<std::string>(StartRequest([outcome] { return outcome; }));
}

void Terminate()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "Analytics.Terminate");
}
}
}
