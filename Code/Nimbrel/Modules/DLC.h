// The content-list module: watches every successful reply for a whole content list ("dlc") and for
// the current list's id ("cid"), hands a new list to the content context, and tells the game when
// an open-session reply finds the list current or when a reply names another list id.
//
// Threads: main thread; the listener lists lock themselves.
#pragma once

#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Utils/CallbackList.h"

#include <string>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand;
}
namespace Context
{
class DLC;
}
namespace Modules
{
class DLC : public BaseModule
{
public:
    using Listeners = Utils::CallbackList<Context::DLC*>;

    explicit DLC(const Object* owner);

    // Also finds the manager's open-session command.
    void Setup(const Object* source) override;
    void OnResponse(Utils::ResponseData* response) override;

    Listeners& GetUpToDateListeners() { return m_UpToDateListeners; }
    Listeners& GetContentIdListeners() { return m_ContentIdListeners; }

private:
    Listeners m_UpToDateListeners;
    Listeners m_ContentIdListeners;
    Commands::BaseCommand* m_OpenSession = nullptr;
    std::string m_LastCid;
};
}
}
