// A game listener of the client manager that records nothing, for tests and fuzz harnesses.
#pragma once

#include "Nimbrel/ManagerListener.h"

#include <nlohmann/json_fwd.hpp>

namespace TestSupport
{
class NullManagerListener : public Nimbrel::ManagerListener
{
public:
    void OnDataUpdate(Nimbrel::Commands::BaseCommand*, const nlohmann::json&, bool) override {}
    void OnSessionEnded() override {}
    void OnRequestSenderReady(Nimbrel::Utils::RequestSender*) override {}
    void OnRequestSent(Nimbrel::Utils::RequestData*) override {}
    void OnDLCParsed(Nimbrel::Context::DLC*, bool) override {}
    void OnRlChanged() override {}
};
}
