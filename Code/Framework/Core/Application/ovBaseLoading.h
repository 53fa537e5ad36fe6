// A loading screen that shows while the application switches to a state.
#pragma once

namespace Orvane
{
class CBaseLoading
{
public:
    virtual ~CBaseLoading() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};
}
