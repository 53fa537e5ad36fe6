// The base of every command: a wire name, a payload rebuilt per send, the duplicate rule and the
// restorable flag. A command object is shared by all its callers; those that prepare the payload and
// then send do both on the same thread.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/ResponseListener.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand : public Object, public Utils::ResponseListener
{
public:
    BaseCommand(const Object* owner, const char* name, int restorable);
    // allowDuplicates 0: a batch holds the command at most once, a later add replaces the earlier.
    BaseCommand(const Object* owner, const char* name, int allowDuplicates, int restorable);
    ~BaseCommand() override;

    // Each form hands the command to Manager::Send; null data lets the command build its own.
    // The result is the manager's.
    virtual int Send(bool now);
    virtual int Send(const nlohmann::json& data, bool now);
    virtual int Send(void* listener, bool now);
    virtual int Send(const nlohmann::json& data, void* listener, bool now);
    // The payload to send. The base resets it to an empty object.
    virtual nlohmann::json* BuildData();

    const std::string& GetName() const { return m_Name; }
    int GetAllowDuplicates() const { return m_AllowDuplicates; }
    int IsRestorable() const { return m_Restorable; }

protected:
    nlohmann::json& Payload() { return *m_Payload; }

private:
    std::string m_Name;
    std::unique_ptr<nlohmann::json> m_Payload;
    int m_AllowDuplicates = 1;
    int m_Restorable = 0;
};
}
}
