// The communicator's listener: told when the update server answered, when its request failed and when
// the device id is known. Called on the main thread.
#pragma once

namespace adsystem
{
class ICommunicator
{
public:
    virtual ~ICommunicator() = default;

    virtual void OnCommunicatorResponseReceived() = 0;
    virtual void OnCommunicatorResponseReceiveFailed() = 0;
    virtual void OnCommunicatorDeviceIdLoaded() = 0;
};
}
