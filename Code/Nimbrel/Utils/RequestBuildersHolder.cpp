// The registry of waiting batches.
#include "Nimbrel/Utils/RequestBuildersHolder.h"

#include "Nimbrel/Utils/RequestBuilder.h"

#include <algorithm>

namespace Nimbrel
{
namespace Utils
{
RequestBuildersHolder::~RequestBuildersHolder()
{
    for (RequestBuilder* builder : m_Builders)
        delete builder;
}

void RequestBuildersHolder::AddBuilder(RequestBuilder* builder)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (std::find(m_Builders.begin(), m_Builders.end(), builder) == m_Builders.end())
        m_Builders.push_back(builder);
}

std::vector<RequestBuilder*> RequestBuildersHolder::TakeBuilders(bool recursive)
{
    std::vector<RequestBuilder*> taken;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        taken.swap(m_Builders);
    }
    if (recursive) {
        for (RequestBuildersHolder* child : m_Children) {
            std::vector<RequestBuilder*> more = child->TakeBuilders(true);
            taken.insert(taken.end(), more.begin(), more.end());
        }
    }
    return taken;
}

std::vector<RequestBuilder*> RequestBuildersHolder::GetBuilders(bool recursive) const
{
    std::vector<RequestBuilder*> builders;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        builders = m_Builders;
    }
    if (recursive) {
        for (const RequestBuildersHolder* child : m_Children) {
            std::vector<RequestBuilder*> more = child->GetBuilders(true);
            builders.insert(builders.end(), more.begin(), more.end());
        }
    }
    return builders;
}
}
}
