// The account plugin's views. This platform has no account pages: a page asked for shows nothing,
// and the views count the requests so that callers can be checked.
#pragma once

#include <string>
#include <vector>

namespace Nimbrel
{
namespace Plugins
{
namespace HarbrookId
{
class Views
{
public:
    static Views& instance()
    {
        static Views shared;
        return shared;
    }
    // False: no page is shown here.
    bool presentPage(const char* page)
    {
        m_Requested.emplace_back(page ? page : "");
        return false;
    }
    const std::vector<std::string>& requestedPages() const { return m_Requested; }
    void clearRequests() { m_Requested.clear(); }

private:
    std::vector<std::string> m_Requested;
};
}
}
}
