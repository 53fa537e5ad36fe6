/*
 * Builds a reward of kind 1 with its calendar's total, read as a 32-bit integer.
 */
#include "Nimbrel/Context/DailyReward.h"

#include "Nimbrel/Context/EntryReaders.h"

namespace Nimbrel
{
namespace Context
{
DailyReward::DailyReward(const Object* owner, const nlohmann::json& entry)
    : Reward(owner, entry, 1), total(entry.contains("tot") ? ReadInt32(entry["tot"]) : -1)
{}

DailyReward::~DailyReward() = default;
}
}
