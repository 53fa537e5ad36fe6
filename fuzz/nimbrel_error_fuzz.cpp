// Error records of the game-services client from fuzzed JSON: any document, any member types. A member
// of the wrong type must read as absent, and the tests must agree with the fields read.
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const nlohmann::json document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;
    Nimbrel::Context::Error error(&FuzzSupport::Client(), document);
    const bool object = document.is_object();
    const auto code = object ? document.find("code") : document.end();
    if (!object || code == document.end() || !code->is_number_integer())
        FuzzSupport::Check(error.GetCodeValue() == 0);
    const auto domain = object ? document.find("domain") : document.end();
    if (!object || domain == document.end() || !domain->is_string())
        FuzzSupport::Check(error.GetDomain().empty());
    if (error.IsNetworkError())
        FuzzSupport::Check(error.GetDomain() == "internal" && !error.IsSessionError());
    FuzzSupport::Check(!error.IsRetryable());
    FuzzSupport::Check(error.GetJson().is_object());
    return 0;
}
