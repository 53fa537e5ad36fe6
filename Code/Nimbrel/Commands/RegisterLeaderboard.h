// "reg-lboard": registers the player for a limited leaderboard. The caller prepares the payload (a
// data object, or the stored payload, which travels unchanged). A successful answer whose result
// names the leaderboard under "lid" marks that limited leaderboard as existing; results that are
// not objects, a "lid" that is null or not a text, and ids the leaderboard module does not hold are
// ignored.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <string>

namespace Nimbrel
{
namespace Commands
{
class RegisterLeaderboard : public BaseCommand
{
public:
    explicit RegisterLeaderboard(const Object* owner) : BaseCommand(owner, "reg-lboard", 1, 0) {}

    // The base attach, then, once, the answer handling on the success list.
    void Setup(const Object* source) override;
    nlohmann::json* BuildData() override;

protected:
    // Sets the limited leaderboard of the id existing; a plain leaderboard or an unknown id stays as
    // it is. Main thread, from the success list.
    virtual void MarkLimitedLeaderboard(const std::string& lid);

private:
    bool m_Listening = false;
};
}
}
