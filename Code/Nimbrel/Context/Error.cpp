// Error records and the three tests that decide what the client does next.
#include "Nimbrel/Context/Error.h"

#include "Nimbrel/Context/SessionState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>

namespace Nimbrel
{
namespace Context
{
namespace
{
// These count only in domain "basic"; the same number from another domain is judged by that
// domain's own rule in IsSessionError.
const int kBasicSessionCodes[] = {1000, 1003, 1012, 1013, 1029, 1045};
const int kPlayerSessionCode = 5006;

std::string StringMember(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}

// Anything but an object is replaced by an empty one, so the member lookups find nothing and the
// record ends with code 0 and empty texts. IsSessionError is then true, through its last line.
Error::Error(const Object* owner, const nlohmann::json& error)
    : BaseData(owner, error.is_object() ? error : nlohmann::json::object(), 0)
{
    const nlohmann::json& object = GetJson();
    auto code = object.find("code");
    // A code that does not fit 32 bits is as unreadable as one of the wrong type.
    if (code != object.end() && code->is_number_integer()) {
        const int64_t value = code->get<int64_t>();
        // Without this test 4294968299 would narrow to 1003 and pass for a session code in domain
        // "basic". A refused value leaves the code at 0.
        if (value >= INT32_MIN && value <= INT32_MAX)
            m_Code = static_cast<int>(value);
    }
    m_Message = StringMember(object, "msg");
    m_Stack = StringMember(object, "stack");
    m_Domain = StringMember(object, "domain");
}

Error::Error(const Object* owner, const std::string& domain, int code, const std::string& message,
             const std::string& stack)
    : BaseData(owner, nlohmann::json::object(), 0), m_Code(code), m_Message(message), m_Stack(stack),
      m_Domain(domain)
{}

Error::~Error() = default;

bool Error::IsSessionError() const
{
    if (m_Domain == "basic")
        return std::find(std::begin(kBasicSessionCodes), std::end(kBasicSessionCodes), m_Code) !=
               std::end(kBasicSessionCodes);
    if (m_Domain == "player")
        return m_Code == kPlayerSessionCode;
    // This must precede the last line, because the internal code 0, NoRequestBuilder, would
    // otherwise end the session.
    if (m_Domain == kInternalDomain)
        return false;
    // Other domains, the empty one included, report a session error with code 0 alone.
    return m_Code == 0;
}

bool Error::IsRetryable() const
{
    // The state is asked at each call, so the answer for one error can change while the session
    // opens or closes.
    return GetSessionState(*this) == SessionState::Opened && IsRetryableCode(m_Code);
}

bool Error::IsRetryableCode(int32_t code)
{
    // The accepted codes are not one range: RequestCanceled (12) lies between UnresolvedHost (11)
    // and WebSocketClosed (13) and is refused, so a comparison of bounds could not replace the
    // list.
    switch (code) {
    case NoRequestBuilder:
    case Timeout:
    case NoInternetConnection:
    case CannotConnect:
    case UnresolvedHost:
    case WebSocketClosed:
        return true;
    default:
        return false;
    }
}

bool Error::IsNetworkError() const
{
    // Relies on the numbering of the enum: a code placed between Timeout and WebSocketClosed joins
    // the network errors. RequestCanceled counts here though it is not retryable, while
    // NoRequestBuilder is retryable but does not count.
    return m_Domain == kInternalDomain && m_Code >= Timeout && m_Code <= WebSocketClosed;
}

const char* Error::InternalMessage(int code)
{
    // The texts are literals, valid for the whole run and never freed by the caller. An unassigned
    // number such as 5 takes the default.
    switch (code) {
    case NoRequestBuilder:
        return "Internal error: Current request builder is null.";
    case NoValidationData:
        return "Internal error: Validation data is null.";
    case StatusNotDefined:
        return "Internal error: Status not defined.";
    case DataNotDefined:
        return "Internal error: Data not defined.";
    case StatusNotRecognized:
        return "Internal error: Status not recognized.";
    case ValidationFailed:
        return "Internal error: Validation failed.";
    case JsonMalformed:
        return "Internal error: JSON malformed.";
    case Timeout:
        return "Internal error: Timeout.";
    case NoInternetConnection:
        return "Internal error: No internet connection.";
    case CannotConnect:
        return "Internal error: Cannot connect.";
    case UnresolvedHost:
        return "Internal error: Unresolved host.";
    case RequestCanceled:
        return "Internal error: Request canceled.";
    case WebSocketClosed:
        return "Internal error: WebSocket closed unexpectedly";
    case DecompressionFailed:
        return "Internal error: Response decompression failed.";
    default:
        return "Internal error: Unknown.";
    }
}
}
}
