// A notice the service attaches to a reply (a confirmed account deletion, a required update): its
// code, message and data. Every key is optional.
#pragma once

#include "Nimbrel/Context/BaseData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Warning : public BaseData
{
public:
    // "code" must be a number and "msg" a text when present; the JSON library's exception otherwise.
    // A source that is not an object gives code 0, an empty message and null data.
    Warning(const Object* owner, const nlohmann::json& entry);
    ~Warning() override;

    int GetCode() const { return m_Code; }
    const std::string& GetMsg() const { return m_Msg; }
    const nlohmann::json& GetData() const { return *m_Data; }

private:
    int32_t m_Code = 0;
    std::string m_Msg;
    std::unique_ptr<nlohmann::json> m_Data;
};
}
}
