// The communicator's stand-in.
#include "AdSystem/Communicator.h"

#include "AdSystem/StandInCalls.h"

#include <algorithm>
#include <utility>

namespace adsystem
{
namespace
{
// Calls on a communicator are recorded, while its two queries answer from function-local statics
// instead of from the object. The answers are therefore shared by all communicators, can be set
// before one exists and outlast it until ResetAnswers. The static setters and ResetAnswers leave
// no record themselves.
std::string& CommunicatorDeviceId()
{
    static std::string deviceId;
    return deviceId;
}

std::vector<std::string>& CommunicatorGamesTried()
{
    static std::vector<std::string> codes;
    return codes;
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

bool Communicator::WasHarbrookGameTriedOnDevice(const char* code) const
{
    // The null test guards the text as well, since a std::string must not be built from a null
    // pointer. Recording before the early return makes a null query show up too.
    StandInCalls::Record(std::string("Communicator::WasHarbrookGameTriedOnDevice(") + (code ? code : "null") +
                         ")");
    if (!code)
        return false;
    const std::vector<std::string>& tried = CommunicatorGamesTried();
    // Compares whole strings, case included: with "ab" set, both "AB" and "a" give false.
    return std::find(tried.begin(), tried.end(), code) != tried.end();
}

void Communicator::SetDeviceId(std::string deviceId)
{
    CommunicatorDeviceId() = std::move(deviceId);
}

void Communicator::SetGamesTriedOnDevice(std::vector<std::string> codes)
{
    CommunicatorGamesTried() = std::move(codes);
}

void Communicator::ResetAnswers()
{
    CommunicatorDeviceId().clear();
    CommunicatorGamesTried().clear();
}
}
