// One of the player's current offers: its type code, its start and end as the service sent them
// (not compared with any clock here) and its details as JSON text, which the game's bridge parses.
#pragma once

#include "Nimbrel/Context/BaseData.h"

#include <cstdint>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Offer : public BaseData
{
public:
    // "oid" and "data" must be texts, "code" and "end" numbers, "start" a number when present; the
    // JSON library's exception otherwise.
    Offer(const Object* owner, const nlohmann::json& entry);
    ~Offer() override;

    const std::string& GetOid() const { return m_Oid; }
    // 0 when the entry has no "start".
    uint64_t GetStart() const { return m_Start; }
    uint64_t GetEnd() const { return m_End; }
    int GetCode() const { return m_Code; }
    const std::string& GetData() const { return m_Data; }

private:
    uint64_t m_Start;
    uint64_t m_End;
    int32_t m_Code;
    std::string m_Data;
    std::string m_Oid;
};
}
}
