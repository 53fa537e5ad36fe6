// The base of the server data records: keeps a copy of the JSON entry it was built from, so the game
// reads keys the client does not interpret, and a kind (0 plain, 1 extended).
#pragma once

#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace Nimbrel
{
namespace Context
{
class BaseData : public Object
{
public:
    BaseData(const Object* owner, const nlohmann::json& entry, int kind);
    ~BaseData() override;

    virtual const nlohmann::json& GetJson() const { return *m_Json; }
    int GetKind() const { return m_Kind; }

private:
    std::unique_ptr<nlohmann::json> m_Json;
    int m_Kind;
};
}
}
