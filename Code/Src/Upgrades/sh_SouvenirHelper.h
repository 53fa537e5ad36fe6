// Stand-in for the bridge between the flight's screens and the location's souvenir scripts: the souvenir
// apparatus of the location, whether each is unlocked, its souvenir count, its prices and its unlock
// level, and the refill purchase. Every call is recorded in StandInLog; the answers are what a test set
// (none, -1 and false until then), shared by every instance. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Skyhaul
{
class SouvenirHelper
{
public:
    // Apparatus id -> souvenir apparatus name, in ascending id order.
    using NameMap = std::map<int32_t, std::string>;

    // What the stand-in answers for one souvenir apparatus.
    struct Answers
    {
        bool MaxLevel = false;
        int Count = -1;
        int RefillCostGems = 0;
        int UnlockCostCoins = 0;
        int UnlockLevel = -1;
        // A refill that is bought adds this many to the count.
        int RefillCount = 0;
        bool RefillBought = false;
    };

    const NameMap& GetSouvenirNames() const;
    bool IsMaxLevel(const char* name) const;
    int GetSouvenirCount(const char* name) const;
    int GetRefillCostGems(const char* name) const;
    int GetUnlockCostCoins(const char* name) const;
    int GetUnlockLevel(const char* name) const;
    // True when the refill was bought; the count then grows by the refill count.
    bool RefillSouvenir(const char* name);

    static void SetSouvenirName(int32_t apparatusId, const std::string& name);
    static void SetAnswers(const std::string& name, const Answers& answers);
    // Null for a name never set; changes what the next calls answer.
    static Answers* FindAnswers(const std::string& name);
    // Back to no souvenirs; for tests.
    static void ResetAnswers();
};
}
