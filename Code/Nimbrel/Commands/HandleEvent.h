// "handle-event": tells the service that events were acted on. The ids of one Send travel in one
// command: {"events": [eid, ...]}.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <deque>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class HandleEvent : public BaseCommand
{
public:
    explicit HandleEvent(const Object* owner);
    ~HandleEvent() override;

    // Replaces the ids of the last send, then sends.
    void Send(const std::deque<std::string>& ids, bool now);
    using BaseCommand::Send;
    nlohmann::json* BuildData() override;

    const std::deque<std::string>& GetEvents() const { return m_Events; }

    static constexpr const char* kName = "handle-event";

private:
    std::deque<std::string> m_Events;
};
}
}
