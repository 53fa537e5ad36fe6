// The player's leaderboards under "lboards", by "lid", named as a whole by the change id "lcid" (see
// ContentIdModule). Stored under "Nimbrel::LEADERBOARDS::CONTENT" and "Nimbrel::LEADERBOARDS::DATA".
// An entry with a non-null "reg" is a limited leaderboard. An entry that does not read as its kind
// is skipped with a log line.
#pragma once

#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Modules/ContentIdModule.h"

namespace Nimbrel
{
namespace Modules
{
class Leaderboard : public ContentIdModule<Context::Leaderboard>
{
public:
    explicit Leaderboard(const Object* owner);
    ~Leaderboard() override;

    static constexpr const char* kContentStoreKey = "Nimbrel::LEADERBOARDS::CONTENT";
    static constexpr const char* kListStoreKey = "Nimbrel::LEADERBOARDS::DATA";
};
}
}
