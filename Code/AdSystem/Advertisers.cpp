// The advertisers module's stand-in.
#include "AdSystem/Advertisers.h"

#include "AdSystem/StandInCalls.h"

namespace adsystem
{
// Creation and destruction each leave one line in StandInCalls; the module keeps neither the
// communicator nor the parameters, and the record says only whether the communicator was null.
std::unique_ptr<Advertisers> Advertisers::Create(Communicator* communicator, const Parameters& parameters)
{
    StandInCalls::Record(std::string("Advertisers::Create(") + (communicator ? "communicator" : "null") +
                         ", " + FormatParameters(parameters) + ")");
    return std::unique_ptr<Advertisers>(new Advertisers());
}

Advertisers::~Advertisers()
{
    StandInCalls::Record("Advertisers::~Advertisers()");
}
}
