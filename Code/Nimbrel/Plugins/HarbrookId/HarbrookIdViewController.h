// The account plugin's shared view controller. There are no account views on this platform yet:
// the shared instance stands in and terminating it does nothing.
#pragma once

namespace Nimbrel
{
namespace Plugins
{
namespace HarbrookId
{
class HarbrookIdViewController
{
public:
    static HarbrookIdViewController& instance()
    {
        static HarbrookIdViewController shared;
        return shared;
    }
    void terminate() {}
};
}
}
}
