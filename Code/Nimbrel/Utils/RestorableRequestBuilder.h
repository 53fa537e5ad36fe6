// Rebuilds a request that the state saver stored in an earlier run: the saved "cmd", "pid", "sess",
// "blobs" and "ccd", and the saved "ri" of a request that went out before, go out with the current
// rest of the body. It holds no command objects.
#pragma once

#include "Nimbrel/Utils/RequestBuilder.h"

namespace Nimbrel
{
namespace Utils
{
class RestorableRequestBuilder : public RequestBuilder
{
public:
    RestorableRequestBuilder(const Object* owner, const nlohmann::json& savedState);
    ~RestorableRequestBuilder() override;

    RequestData& Build(RequestSender* sender) override;

private:
    std::unique_ptr<nlohmann::json> m_SavedState;
};
}
}
