// Something that happened on the service's side (a refund, a loot box, a friend's action): its id
// and its type code, which only the game interprets. Handling sends "handle-event"; the event stays
// until a reply no longer lists it.
#pragma once

#include "Nimbrel/Context/BaseData.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Event : public BaseData
{
public:
    // "eid" must be a text and "code" a number; the JSON library's exception otherwise.
    Event(const Object* owner, const nlohmann::json& entry, int kind);
    ~Event() override;

    const std::string& GetEid() const { return m_Eid; }
    int GetCode() const { return m_Code; }

    // Sends {"events": [eid]}; nothing when the client has no "handle-event" command.
    void Handle(bool now);

private:
    int32_t m_Code;
    std::string m_Eid;
    std::deque<std::string> m_HandleList;
};
}
}
