// The cloud kit's analytics journal in a test's folder for the rig's lifetime, with the events logged
// read back by name.
#pragma once

#include "Sdk/Firebase/Firebase.h"
#include "Src/Analytics/sh_Firebase.h"
#include "support/JsonLines.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace TestSupport
{
class AnalyticsJournalRig
{
public:
    explicit AnalyticsJournalRig(const std::string& path) : m_Path(path)
    {
        setenv("SKYHAUL_FIREBASE_JOURNAL", path.c_str(), 1);
        firebase::Reset();
        Skyhaul::Firebase::Init();
        firebase::WaitUntilIdle();
    }
    ~AnalyticsJournalRig()
    {
        Skyhaul::Firebase::Shutdown();
        firebase::Reset();
        unsetenv("SKYHAUL_FIREBASE_JOURNAL");
    }
    AnalyticsJournalRig(const AnalyticsJournalRig&) = delete;
    AnalyticsJournalRig& operator=(const AnalyticsJournalRig&) = delete;

    // The events logged under the name, each as its parameters' values by name, once the kit is idle.
    std::vector<std::map<std::string, nlohmann::json>> Events(const std::string& name) const
    {
        firebase::WaitUntilIdle();
        std::vector<std::map<std::string, nlohmann::json>> events;
        for (const nlohmann::json& call : ReadJournalCalls(m_Path, {"Analytics.LogEvent"})) {
            if (call.at("name") != name)
                continue;
            std::map<std::string, nlohmann::json>& values = events.emplace_back();
            for (const nlohmann::json& parameter : call.at("parameters"))
                values[parameter.at("name").get<std::string>()] = parameter.at("value");
        }
        return events;
    }

private:
    std::string m_Path;
};
}
