// The replies of "add-generated-fuel": the fuel the backend generated while the game was closed, and
// the time it last synchronised the fuel. One caller waits per request; a newer request replaces the
// waiting one. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>

namespace Nimbrel::Utils
{
class ResponseData;
}

namespace Skyhaul
{
class AddGeneratedFuelListener
{
public:
    using Callback = std::function<void(const nlohmann::json& result)>;

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }
    bool HasCallback() const { return static_cast<bool>(m_Callback); }

    void OnReply(Nimbrel::Utils::ResponseData* reply);
    // The command's result as it came; true when a caller was waiting for it.
    bool OnResult(const nlohmann::json& result);

private:
    Callback m_Callback;
};
}
