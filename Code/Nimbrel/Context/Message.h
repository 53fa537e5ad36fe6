// A message from the service: its id, title, body and buttons. "mid", "title" and "body" must be
// texts; "buttons", when present and not null, an array of {"bid": number, "name": text}. The JSON
// library's exception otherwise.
#pragma once

#include "Nimbrel/Context/BaseData.h"

#include <string>
#include <vector>

namespace Nimbrel
{
namespace Context
{
class Message : public BaseData
{
public:
    struct Button
    {
        int32_t bid;
        std::string name;
    };

    Message(const Object* owner, const nlohmann::json& entry);
    ~Message() override;

    const std::string& GetMessageId() const { return m_Mid; }
    const std::string& GetTitle() const { return m_Title; }
    const std::string& GetBody() const { return m_Body; }
    const std::vector<Button>& GetButtons() const { return m_Buttons; }

private:
    std::string m_Mid;
    std::string m_Title;
    std::string m_Body;
    std::vector<Button> m_Buttons;
};
}
}
