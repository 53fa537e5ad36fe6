/*
 * Merges task progress into the command's JSON payload and hands a copy of it to
 * BaseCommand::Send. AddTask edits the same payload that both Send overloads pass on through
 * SendGathered, which empties it only after a nonzero result. CanSend holds the command back while
 * a level runs; m_Flush overrides that until the next send attempt clears it.
 */
#include "Src/Network/sh_TaskUpdateCommand.h"

#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_GameContext.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
// A level being played with no other bit set.
constexpr uint32_t kTaskUpdateLevelRunningState = 1;
}

TaskUpdateCommand::TaskUpdateCommand(Nimbrel::Object* owner, const char* name) : BaseCommand(owner, name) {}

void TaskUpdateCommand::AddTask(int loc, int id, unsigned progress, const std::vector<uint64_t>* list)
{
    // Indexing creates a null "tasks" when the payload has none. The array test then skips the
    // search, and push_back turns the null into an array.
    nlohmann::json& tasks = Payload()["tasks"];
    // The progress travels as the signed value the task keeps.
    const int32_t value = static_cast<int32_t>(progress);
    if (tasks.is_array())
        for (nlohmann::json& entry : tasks) {
            if (entry.value("loc", nlohmann::json()) != loc || entry.value("id", nlohmann::json()) != id)
                continue;
            if (entry.contains("pr"))
                entry["pr"] = value;
            if (entry.contains("expr") && list)
                entry["expr"] = *list;
            return;
        }
    nlohmann::json entry = {{"loc", loc}, {"id", id}, {"pr", value}};
    if (list)
        entry["expr"] = *list;
    tasks.push_back(std::move(entry));
}

int TaskUpdateCommand::Send(bool now)
{
    return SendGathered(now);
}

int TaskUpdateCommand::Send(const nlohmann::json& /*data*/, bool now)
{
    return SendGathered(now);
}

int TaskUpdateCommand::SendGathered(bool now)
{
    // Cleared before the result is known, so a flush request covers one attempt even when the
    // entries stay gathered.
    m_Flush = false;
    // A copy: the manager's batch keeps its own, and clearing must not touch what it sends.
    const nlohmann::json payload = Payload();
    const int sent = BaseCommand::Send(payload, nullptr, now);
    if (sent != 0)
        Payload() = nlohmann::json::object();
    return sent;
}

bool TaskUpdateCommand::CanSend()
{
    if (Nimbrel_Helper::IsInternetConnected() && Nimbrel_Helper::IsSessionEstablished()) {
        const GameContext* context = GameContext::GetInstance();
        // Without a context or a gameplay manager no level can be running, so nothing has to wait.
        if (!context || !context->GetGameplayManager() ||
            GameplayManager::GetState() != kTaskUpdateLevelRunningState)
            return true;
    }
    return m_Flush;
}
}
