#include "Nimbrel/Commands/IdKindKeys.h"

#include "Nimbrel/Context/Settings.h"

namespace Nimbrel
{
namespace Commands
{
namespace
{
using Settings = Context::Settings;

const char* SharedKey(int32_t kind)
{
    switch (kind) {
    case Settings::PID:
        return "pid";
    case Settings::AID:
        return "aid";
    case Settings::APID:
        return "apid";
    case Settings::GID:
        return "gid";
    case Settings::CID:
        return "cid";
    default:
        return nullptr;
    }
}
}

const char* SendRewardToKey(int32_t kind)
{
    return kind == Settings::FBID ? "fbid" : SharedKey(kind);
}

const char* GetFriendsKey(int32_t kind)
{
    return kind == Settings::FBID ? "fb" : SharedKey(kind);
}
}
}
