// A caller's value attached to one command of a request, with a completion the caller takes a future
// from. The reply's evaluation fulfils it with whether the batch succeeded, hands the value to the
// command's callbacks in its place and destroys this object. Registered with the manager while it
// lives, so that a reply never touches one that was destroyed first.
//
// Threads: made and destroyed on the main thread; the future may be waited on from any thread.
#pragma once

#include "Nimbrel/Object.h"

#include <future>

namespace Nimbrel
{
namespace Utils
{
class NimbrelUserData : public Object
{
public:
    // The owner must be attached to a manager. The value is not owned.
    NimbrelUserData(const Object* owner, void* value);
    // An unfulfilled completion breaks: a waiting future gets the broken-promise error.
    ~NimbrelUserData() override;

    void* GetValue() const { return m_Value; }
    std::promise<bool>& GetCompletion() { return m_Completion; }

private:
    void* m_Value;
    std::promise<bool> m_Completion;
};
}
}
