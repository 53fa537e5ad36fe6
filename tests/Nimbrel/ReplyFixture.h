// Replies for the client's tests: a recorder of what a processed reply changes beyond its commands
// (the session's environment and subscriptions, the session connection's refresh and delay, the
// sender's lists), and batches of the manager's own command objects.
#pragma once

#include "ClientFixture.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
class RecordingTargets : public Nimbrel::Utils::ReplyTargets
{
public:
    using FailList = Nimbrel::Utils::ResponseListener::FailList;

    void SetServerEnvironment(int32_t environment) override { environments.push_back(environment); }
    void UpdateSubscriptions(const nlohmann::json& value) override { subscriptions.push_back(value); }
    void SetRefresh(int64_t ms) override { refresh.push_back(ms); }
    void SetDelay(int64_t delay) override { delays.push_back(delay); }
    Nimbrel::Utils::ResponseListener& GetSenderListener() override { return sender; }
    FailList* FindErrorListeners(const std::string& domain, int32_t code) override
    {
        auto it = m_ErrorLists.find({domain, code});
        return it != m_ErrorLists.end() ? it->second.get() : nullptr;
    }
    // Made on first use, as the sender makes its lists.
    FailList& ErrorListeners(const std::string& domain, int32_t code)
    {
        std::unique_ptr<FailList>& list = m_ErrorLists[{domain, code}];
        if (!list)
            list = std::make_unique<FailList>();
        return *list;
    }

    std::vector<int32_t> environments;
    std::vector<nlohmann::json> subscriptions;
    std::vector<int64_t> refresh;
    std::vector<int64_t> delays;
    Nimbrel::Utils::ResponseListener sender;

private:
    std::map<std::pair<std::string, int32_t>, std::unique_ptr<FailList>> m_ErrorLists;
};

// The first count commands of the manager that allow duplicates, each once, with the user data given
// (missing entries are null).
inline void AddCommands(Nimbrel::Manager& manager, Nimbrel::Utils::RequestData& request, size_t count,
                        const std::vector<void*>& userData = {})
{
    size_t added = 0;
    for (Nimbrel::Commands::BaseCommand* command : manager.GetCommands()) {
        if (added == count)
            break;
        request.AddCommand(command, nullptr, added < userData.size() ? userData[added] : nullptr);
        ++added;
    }
}
}
