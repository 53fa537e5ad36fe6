// Stand-in for the ad system's advertisers module, made beside the event module with the communicator and
// the same parameters: records its creation and end in StandInCalls. Main thread only.
#pragma once

#include "AdSystem/Parameters.h"

#include <memory>

namespace adsystem
{
class Communicator;

class Advertisers
{
public:
    // The communicator is not owned and must outlive the module.
    static std::unique_ptr<Advertisers> Create(Communicator* communicator, const Parameters& parameters);
    ~Advertisers();

private:
    Advertisers() = default;
};
}
