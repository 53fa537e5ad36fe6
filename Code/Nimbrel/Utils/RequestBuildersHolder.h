// Registers builders so that they can be collected, with those of nested holders, when the session
// opens or the state is saved. Owns the builders it lists; child holders are not owned.
//
// Threads: the list is locked, since the state saver walks it from a transport's thread while the main
// thread registers batches.
#pragma once

#include "Nimbrel/Object.h"

#include <mutex>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class RequestBuilder;

class RequestBuildersHolder : public Object
{
public:
    explicit RequestBuildersHolder(const Object* owner) : Object(owner) {}
    ~RequestBuildersHolder() override;

    // A builder already listed is not added again.
    void AddBuilder(RequestBuilder* builder);
    void AddHolder(RequestBuildersHolder* holder) { m_Children.push_back(holder); }
    // Moves the builders out, in order (then the children's, when recursive); the caller owns them.
    std::vector<RequestBuilder*> TakeBuilders(bool recursive);
    // The same walk, copying: no holder is emptied.
    std::vector<RequestBuilder*> GetBuilders(bool recursive) const;

private:
    std::vector<RequestBuildersHolder*> m_Children;
    mutable std::mutex m_Mutex;
    std::vector<RequestBuilder*> m_Builders; // guarded by m_Mutex
};
}
}
