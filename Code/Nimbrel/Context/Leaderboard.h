// A leaderboard (a tournament, a daily race, a challenge): its id, name, data text and times as the
// service sent them.
#pragma once

#include "Nimbrel/Context/BaseData.h"

#include <cstdint>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Leaderboard : public BaseData
{
public:
    // "lid" and "name" must be texts, "data" a text and "start" and "end" numbers when present; the
    // JSON library's exception otherwise.
    Leaderboard(const Object* owner, const nlohmann::json& entry, int kind);
    ~Leaderboard() override;

    const std::string& GetLid() const { return m_Lid; }
    const std::string& GetName() const { return m_Name; }
    // Empty when the entry has none; likewise the times read 0.
    const std::string& GetData() const { return m_Data; }
    uint64_t GetStart() const { return m_Start; }
    uint64_t GetEnd() const { return m_End; }

private:
    std::string m_Lid;
    std::string m_Name;
    std::string m_Data;
    uint64_t m_Start = 0;
    uint64_t m_End = 0;
};
}
}
