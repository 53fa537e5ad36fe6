// The open-session command. Its payload describes the device, the player's identities and the clock;
// the extra keys that the settings record for changed identities travel once, with the next build,
// over any key of the same name.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <map>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class OpenSession : public BaseCommand
{
public:
    explicit OpenSession(const Object* owner);

    // An empty value removes the key.
    void SetExtraKey(const std::string& key, const std::string& value);
    const std::map<std::string, std::string>& GetExtraKeys() const { return m_ExtraKeys; }

    // Rebuilds the payload from the settings and the platform and empties the extra keys. Keeps the
    // vendor and advertising identifiers in the store so that a later launch without them can send
    // them again; an all-zero advertising identifier is neither sent nor kept.
    nlohmann::json* BuildData() override;

private:
    std::map<std::string, std::string> m_ExtraKeys;
};
}
}
