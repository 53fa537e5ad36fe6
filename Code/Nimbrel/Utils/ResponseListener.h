// The second base of every command: the lists that hear how its requests ended.
#pragma once

#include "Nimbrel/Utils/CallbackList.h"

namespace Nimbrel
{
namespace Context
{
class Error;
}
namespace Utils
{
class ResponseData;

class ResponseListener
{
public:
    using SuccessList = CallbackList<ResponseData*>;
    using FailList = CallbackList<ResponseData*, Context::Error*>;

    virtual ~ResponseListener() = default;

    SuccessList& GetSuccessCallbacks() { return m_Success; }
    FailList& GetFailCallbacks() { return m_Fail; }

private:
    SuccessList m_Success;
    FailList m_Fail;
};
}
}
