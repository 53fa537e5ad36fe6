// A reward the service grants (a calendar day, a tournament or challenge result): its id, its type
// code and the data that describes it, which only the game reads. Claiming sends "claim-reward";
// the reward stays until a reply no longer lists it.
#pragma once

#include "Nimbrel/Context/BaseData.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Reward : public BaseData
{
public:
    // "rid" must be a text and "code" a number; the JSON library's exception otherwise.
    Reward(const Object* owner, const nlohmann::json& entry, int kind);
    ~Reward() override;

    const std::string& GetRewardId() const { return rid; }
    int GetCode() const { return code; }
    // The entry's "data", null when it has none.
    const nlohmann::json& GetRewardData() const { return data; }

    // Sends one claim item, {"id": rid} with "data" when the data is not null. 0, sending nothing,
    // when the client has no "claim-reward" command; otherwise the send's result.
    long Claim(const nlohmann::json& claimData, bool now);
    long Claim(bool now);

    static constexpr int kDailyCode = 1;

protected:
    nlohmann::json data;
    std::string rid;
    std::deque<nlohmann::json> claimList;
    int32_t code;
};
}
}
