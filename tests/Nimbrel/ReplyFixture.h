// Replies for the client's tests: a recorder of what a processed reply changes beyond its commands
// (the session's environment and subscriptions, the session connection's refresh and delay, the
// sender's lists), and batches of the manager's own command objects.
#pragma once

#include "support/ClientFixture.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseBuilder_private.h"
#include "Nimbrel/Utils/ResponseData.h"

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

// Counts the game's "rl" notices.
class RlListener : public NullManagerListener
{
public:
    void OnRlChanged() override { ++rlChanges; }
    int rlChanges = 0;
};

// Records the replies a data module is given.
class RecordingModule : public Nimbrel::Modules::BaseModule
{
public:
    explicit RecordingModule(const Nimbrel::Object* owner) : BaseModule(owner, "recording") {}
    void OnResponse(Nimbrel::Utils::ResponseData* response) override { responses.push_back(response); }
    std::vector<Nimbrel::Utils::ResponseData*> responses;
};

// A manager with a listener that counts "rl" notices and a recording module in place of its first
// one (the manager offers no way to register another), the targets, and the process-wide last "rl"
// back at its initial empty text.
class ReplyFixture : public ::testing::Test
{
protected:
    ReplyFixture() : manager(&listener, platform), module(&manager)
    {
        Nimbrel::Utils::LastRl().clear();
        auto& modules = const_cast<std::vector<Nimbrel::Modules::BaseModule*>&>(manager.GetModules());
        m_Displaced = modules.front();
        modules.front() = &module;
    }
    ~ReplyFixture() override
    {
        auto& modules = const_cast<std::vector<Nimbrel::Modules::BaseModule*>&>(manager.GetModules());
        modules.front() = m_Displaced;
    }

    // A batch of count commands, sent at the given time.
    std::unique_ptr<Nimbrel::Utils::RequestData> Batch(size_t count, const std::vector<void*>& userData = {},
                                                       uint64_t sendTime = 0)
    {
        auto request = std::make_unique<Nimbrel::Utils::RequestData>();
        AddCommands(manager, *request, count, userData);
        request->SetSendTime(sendTime);
        return request;
    }
    std::unique_ptr<Nimbrel::Utils::ResponseBuilder> Reply(Nimbrel::Utils::RequestData& request,
                                                           const nlohmann::json& reply, bool apply = true)
    {
        auto builder = std::make_unique<Nimbrel::Utils::ResponseBuilder>(&manager, &targets);
        builder->SetApplyServerFields(apply);
        builder->BuildFromReply(request, reply);
        return builder;
    }

    MemoryPlatform platform;
    RlListener listener;
    Nimbrel::Manager manager;
    RecordingModule module;
    RecordingTargets targets;

private:
    Nimbrel::Modules::BaseModule* m_Displaced = nullptr;
};
}
