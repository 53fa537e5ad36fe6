// The client against the local peer for the data modules' round trips: the scenario as JSON, the
// client started and settled, commands sent and awaited, and the bodies the peer received.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "support/PeerFixture.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class DataPeerFixture : public PeerFixture
{
protected:
    void Configure(const nlohmann::json& scenario)
    {
        std::string error;
        ASSERT_TRUE(peer.Configure(scenario.dump(), &error)) << error;
    }

    // Nothing is queued, in flight or waiting to be processed.
    bool Settled()
    {
        Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
        return sender != nullptr && !sender->IsBusy() && !sender->HasQueuedRequests() &&
               !Session().HasQueuedResponses() && Session().GetSendTimer() <= 0.0f;
    }

    // How many requests from the given one on carried the command.
    size_t Carrying(const std::string& name, size_t from = 0) const
    {
        const ServicesPeer::Journal journal = Journal();
        size_t count = 0;
        for (size_t i = from; i < journal.requests.size(); ++i) {
            for (const ServicesPeer::CommandRecord& command : journal.requests[i].commands) {
                if (command.name == name) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    // Started, open, and the start-up's requests answered.
    [[nodiscard]] bool OpenAndSettle()
    {
        const size_t from = Journal().requests.size();
        if (!Client().IsStarted())
            StartClient();
        return PumpUntil([&] {
            return Session().GetState() == Nimbrel::Context::SessionState::Opened &&
                   Carrying("refresh", from) != 0 && Settled();
        });
    }

    // Sends at once and runs frames until the peer answered a request carrying it and the client
    // dealt with the reply.
    [[nodiscard]] bool SendAndSettle(Nimbrel::Commands::BaseCommand& command)
    {
        const size_t from = Journal().requests.size();
        command.Send(true);
        return PumpUntil([&] { return Carrying(command.GetName(), from) != 0 && Settled(); });
    }

    // A plain command of the current client, which the peer answers with its scripted result or {}.
    Nimbrel::Commands::BaseCommand& Command(const char* name)
    {
        m_Commands.push_back(std::make_unique<Nimbrel::Commands::BaseCommand>(nullptr, name, 1, 0));
        m_Commands.back()->Setup(&Client());
        return *m_Commands.back();
    }

    // The next client is built on the same store, as a relaunch of the app.
    void Relaunch()
    {
        m_Commands.clear();
        ResetClient();
    }

    nlohmann::json Body(size_t request) const
    {
        return nlohmann::json::parse(Journal().requests.at(request).body);
    }

    // Lines of the client's console that hold the text, as they are logged.
    void CaptureLines(const std::string& text)
    {
        auto lines = m_Lines;
        Client().GetConsole()->SetLogCallback([lines, text](int, const std::string& line) {
            if (line.find(text) != std::string::npos)
                lines->push_back(line);
            return true;
        });
    }
    const std::vector<std::string>& Lines() const { return *m_Lines; }

private:
    std::vector<std::unique_ptr<Nimbrel::Commands::BaseCommand>> m_Commands;
    std::shared_ptr<std::vector<std::string>> m_Lines = std::make_shared<std::vector<std::string>>();
};
}
