// Stand-in for the ad system's update-server communicator: records its calls in StandInCalls and answers
// with the device id a test sets. Main thread only.
#pragma once

#include "AdSystem/Parameters.h"

#include <memory>
#include <string>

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

    ICommunicator* GetListener() const { return m_Listener; }

    // The answer of GetDeviceId, "" until set.
    static void SetDeviceId(std::string deviceId);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();

private:
    explicit Communicator(ICommunicator* listener) : m_Listener(listener) {}

    ICommunicator* m_Listener;
};
}
