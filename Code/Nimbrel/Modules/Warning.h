// The warnings of a reply's "warn" list: each becomes a warning record, is logged and handed to the
// callbacks, and is gone when they return; nothing is kept.
//
// Outside input: a "warn" value that is neither null nor an array is ignored, and an element that
// does not read as a warning is skipped, each with one log line.
#pragma once

#include "Nimbrel/Context/Warning.h"
#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Utils/CallbackList.h"

namespace Nimbrel
{
namespace Modules
{
class Warning : public BaseModule
{
public:
    using Callbacks = Utils::CallbackList<Context::Warning*>;

    explicit Warning(const Object* owner);
    ~Warning() override;

    void OnResponse(Utils::ResponseData* response) override;

    // The record lives only while the callbacks run; a callback that needs it later copies it.
    Callbacks& GetWarningCallbacks() { return m_WarningCallbacks; }

private:
    Callbacks m_WarningCallbacks;
};
}
}
