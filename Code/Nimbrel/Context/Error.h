// The one form of a failed request: a code, the domain that raised it, a message and a stack text.
// Built from a reply's "error" object, or for failures on the device from a code of domain
// "internal". It lives only while its reply is delivered; listeners copy what they keep. A silent
// error is one the game's handler should pass over: a transport failure met while the app is paused.
#pragma once

#include "Nimbrel/Context/BaseData.h"

#include <string>

namespace Nimbrel
{
namespace Context
{
class Error : public BaseData
{
public:
    enum Code : int
    {
        NoRequestBuilder = 0,
        NoValidationData = 1,
        StatusNotDefined = 2,
        DataNotDefined = 3,
        StatusNotRecognized = 4,
        ValidationFailed = 6,
        JsonMalformed = 7,
        Timeout = 8,
        NoInternetConnection = 9,
        CannotConnect = 10,
        UnresolvedHost = 11,
        RequestCanceled = 12,
        WebSocketClosed = 13,
        DecompressionFailed = 14,
    };

    // A present member of the wrong JSON type reads as absent.
    Error(const Object* owner, const nlohmann::json& error);
    Error(const Object* owner, const std::string& domain, int code, const std::string& message,
          const std::string& stack);
    ~Error() override;

    Code GetCode() const { return static_cast<Code>(m_Code); }
    int GetCodeValue() const { return m_Code; }
    const std::string& GetDomain() const { return m_Domain; }
    const std::string& GetMessage() const { return m_Message; }
    const std::string& GetStack() const { return m_Stack; }
    void SetSilent(bool silent) { m_Silent = silent; }
    bool IsSilent() const { return m_Silent; }

    // Whether the session must end or reopen over this error.
    bool IsSessionError() const;
    // Whether a failed batch may go out again: only while the session is open.
    bool IsRetryable() const;
    // The codes that a later attempt may mend (0, 8, 9, 10, 11 and 13), whatever the session's state.
    static bool IsRetryableCode(int32_t code);
    // A device-side failure to reach the service (codes 8 to 13 of domain "internal").
    bool IsNetworkError() const;

    // The message the client gives an internal code; "Internal error: Unknown." for other codes.
    static const char* InternalMessage(int code);

    static constexpr const char* kInternalDomain = "internal";

private:
    int m_Code = 0;
    std::string m_Message;
    std::string m_Stack;
    std::string m_Domain;
    bool m_Silent = false;
};
}
}
