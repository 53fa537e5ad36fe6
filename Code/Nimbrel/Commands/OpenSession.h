// The open-session command. It carries the identifier updates that the settings record, sent with
// the next open-session request; its payload joins with the session.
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
    explicit OpenSession(const Object* owner) : BaseCommand(owner, "open-session", 0) {}

    // An empty value removes the key.
    void SetIdUpdate(const std::string& key, const std::string& value)
    {
        if (value.empty())
            m_IdUpdates.erase(key);
        else
            m_IdUpdates[key] = value;
    }
    const std::map<std::string, std::string>& GetIdUpdates() const { return m_IdUpdates; }

private:
    std::map<std::string, std::string> m_IdUpdates;
};
}
}
