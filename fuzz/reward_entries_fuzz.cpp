// Reward entries through the client's reward module, the reward manager's listeners and the server
// manager's task queue: the input after its first byte is the JSON text of a reply's "rewards". The
// list comes twice when flag 1 is set (every entry updated), the manager claims every pending reward
// with flag 2 and the calendar day of the flags' upper bits with flag 4, and frames run without a
// screen. Nothing may throw or crash; a kept pending reward has object data and a code of the table,
// and a claimed one is gone.
#include "Nimbrel/Context/DailyReward.h"
#include "Src/GameDataRig.h"
#include "Src/Quests/RewardRig.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The client's batch keeps every claim until a session opens: a fresh client now and then.
constexpr int kInputsPerClient = 256;

bool IsPendingCode(int code)
{
    return code == 10 || code == 20 || code == 21 || code == 30;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json list;
    if (!FuzzSupport::ParseAfterFlags(data, size, list))
        return 0;
    static TestSupport::GameDataRig game;
    // Never destroyed: the managers list goes first at exit.
    static TestSupport::RewardRig* rig = nullptr;
    static int inputs = 0;
    if (!rig || ++inputs % kInputsPerClient == 0) {
        delete rig;
        rig = new TestSupport::RewardRig();
    }
    rig->Remove();
    rig->Add();
    Skyhaul::NimbrelRewardManager& rewards = *rig->rewards;
    const uint8_t flags = data[0];
    rig->Reply(list);
    if (flags & 1)
        rig->Reply(list);

    std::vector<std::string> pending;
    for (const auto& [id, reward] : rig->Module().GetFactory()->items)
        if (const Nimbrel::Context::Reward* kept = rewards.FindReward(id)) {
            FuzzSupport::Check(kept->GetRewardData().is_object() && IsPendingCode(kept->GetCode()));
            pending.push_back(id);
        }
    const uint32_t count = rewards.GetDailyRewardCount();
    FuzzSupport::Check(rewards.GetDailyReward(count) == nullptr);
    for (uint32_t index = 0; index < count; ++index)
        FuzzSupport::Check(rewards.GetDailyReward(index) != nullptr);
    if (flags & 2)
        for (const std::string& id : pending) {
            rewards.ClaimReward(id);
            FuzzSupport::Check(rewards.FindReward(id) == nullptr);
        }
    if (flags & 4)
        rewards.ClaimDailyReward(flags >> 3, 0);
    rewards.Update(0.016f);
    rig->Reply(nlohmann::json::array());
    FuzzSupport::Check(rewards.GetDailyRewardCount() == 0);
    return 0;
}
