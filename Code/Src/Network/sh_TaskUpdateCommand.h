// "upd-tasks": the progress of the player's level tasks, gathered into one payload by location and
// task and sent with the next batch. While a level is being played it waits, unless a completion or a
// claim asks for the next send to go at once.
#pragma once

#include "Src/Network/sh_BaseCommand.h"

#include <cstdint>
#include <vector>

namespace Skyhaul
{
class TaskUpdateCommand : public BaseCommand
{
public:
    TaskUpdateCommand(Nimbrel::Object* owner, const char* name);

    // One report: the entry of the same location and task takes the progress (and the words, when it
    // has words), else a new entry goes last. Words are request indices packed 50 to a word.
    void AddTask(int loc, int id, unsigned progress, const std::vector<uint64_t>* list);

    // Both send what has gathered, whatever data is given, and clear the flush flag. The payload is
    // cleared only when the batch went out in this call: otherwise its entries go again next time.
    int Send(bool now) override;
    int Send(const nlohmann::json& data, bool now) override;
    using BaseCommand::Send;

    bool CanSend() override;

    void SetFlush(bool flush) { m_Flush = flush; }
    bool IsFlush() const { return m_Flush; }
    // {"tasks": [...]}, or an empty object after a send that went out.
    const nlohmann::json& GetPayload() { return Payload(); }

    static constexpr const char* kName = "upd-tasks";

private:
    int SendGathered(bool now);

    bool m_Flush = false;
};
}
