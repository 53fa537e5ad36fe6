// The communicator's stand-in.
#include "AdSystem/Communicator.h"

#include "AdSystem/StandInCalls.h"

#include <utility>

namespace adsystem
{
namespace
{
std::string& CommunicatorDeviceId()
{
    static std::string deviceId;
    return deviceId;
}
}

std::unique_ptr<Communicator> Communicator::Create(ICommunicator* listener, const Parameters& parameters)
{
    StandInCalls::Record(std::string("Communicator::Create(") + (listener ? "listener" : "null") + ", " +
                         FormatParameters(parameters) + ")");
    return std::unique_ptr<Communicator>(new Communicator(listener, parameters));
}

Communicator::~Communicator()
{
    StandInCalls::Record("Communicator::~Communicator()");
}

void Communicator::Start()
{
    StandInCalls::Record("Communicator::Start()");
}

std::string Communicator::GetDeviceId() const
{
    StandInCalls::Record("Communicator::GetDeviceId()");
    return CommunicatorDeviceId();
}

void Communicator::SetLanguage(const std::string& languageCode)
{
    StandInCalls::Record("Communicator::SetLanguage(" + languageCode + ")");
}

void Communicator::SetDeviceId(std::string deviceId)
{
    CommunicatorDeviceId() = std::move(deviceId);
}

void Communicator::ResetAnswers()
{
    CommunicatorDeviceId().clear();
}
}
