// The replies of "buy". The server names the store transactions it accepted; each is finished with the
// store after the reply's player data is applied. Whatever the outcome, the purchase's wait indicator
// goes. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Error;
}
namespace Utils
{
class ResponseData;
}
}

namespace Skyhaul
{
class Nimbrel_Helper;

class BuyInAppCommandListener
{
public:
    // The bridge applies the player data and reports the errors; it must outlive the listener.
    explicit BuyInAppCommandListener(Nimbrel_Helper& bridge);

    void OnBuySucceeded(Nimbrel::Utils::ResponseData* reply);
    void OnBuyFailed(Nimbrel::Utils::ResponseData* reply, Nimbrel::Context::Error* error);

    // The command's result as it came: "tid", an array of transaction ids, and the player data.
    void OnBuyResult(const nlohmann::json& result);
    void OnBuyError(const Nimbrel::Context::Error& error);

private:
    Nimbrel_Helper& m_Bridge;
};
}
