// A leaderboard the player registers for: the registration value "reg" and whether the player is
// registered ("exists"; a successful "reg-lboard" sets it).
#pragma once

#include "Nimbrel/Context/Leaderboard.h"

namespace Nimbrel
{
namespace Context
{
class LimitedLeaderboard : public Leaderboard
{
public:
    // A leaderboard that also needs a numeric "reg" and, when present, a boolean "exists"; the JSON
    // library's exception otherwise.
    LimitedLeaderboard(const Object* owner, const nlohmann::json& entry);
    ~LimitedLeaderboard() override;

    uint64_t GetReg() const { return m_Reg; }
    bool GetExists() const { return m_Exists; }
    void SetExists(bool exists) { m_Exists = exists; }

private:
    uint64_t m_Reg;
    bool m_Exists = false;
};
}
}
