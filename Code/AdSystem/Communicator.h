// Stand-in for the ad system's update-server communicator: records its calls in StandInCalls, keeps the
// parameters it was created with and answers with the device id and the games tried that a test sets. Main
// thread only.
#pragma once

#include "AdSystem/Parameters.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace adsystem
{
class ICommunicator;

class Communicator
{
public:
    // The listener is not owned and must outlive the communicator.
    static std::unique_ptr<Communicator> Create(ICommunicator* listener, const Parameters& parameters);
    ~Communicator();

    void Start();
    std::string GetDeviceId() const;
    void SetLanguage(const std::string& languageCode);
    // Whether the maker's game of that code was tried on the device, as the update server reported;
    // false for null. Recorded.
    bool WasHarbrookGameTriedOnDevice(const char* code) const;

    ICommunicator* GetListener() const { return m_Listener; }
    // The secrets among them are never recorded; a test reads them here.
    const Parameters& GetParameters() const { return m_Parameters; }

    // The answer of GetDeviceId, "" until set.
    static void SetDeviceId(std::string deviceId);
    // The codes WasHarbrookGameTriedOnDevice knows, none until set.
    static void SetGamesTriedOnDevice(std::vector<std::string> codes);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();

private:
    Communicator(ICommunicator* listener, Parameters parameters)
        : m_Listener(listener), m_Parameters(std::move(parameters))
    {}

    ICommunicator* m_Listener;
    Parameters m_Parameters;
};
}
