// The base of the client's modules: objects that see every successful reply and may add members to
// every request. The base hooks do nothing.
#pragma once

#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Nimbrel
{
namespace Utils
{
class ResponseData;
}
namespace Modules
{
class BaseModule : public Object
{
public:
    BaseModule(const Object* owner, const char* name) : Object(owner), m_Name(name) {}

    // Once, when the client starts, in registration order.
    virtual void Init() {}
    // After a reply's command lists ran, only for replies whose status is ok.
    virtual void OnResponse(Utils::ResponseData*) {}
    // While a request is built, after the commands' data and before "force".
    virtual void OnBuildRequest(nlohmann::json&) {}

    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};
}
}
