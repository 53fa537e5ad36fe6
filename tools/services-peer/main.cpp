// services-peer: serves a scenario file on loopback until SIGINT or SIGTERM, for running the game's
// client against it by hand or from ./run. The first line on standard output names the address; on
// the way out, the telemetry events the client sent ("evnt") go to standard error, one request a line,
// and with SKYHAUL_PEER_JOURNAL set, every command received goes to that file as a JSON line
// {"request": n, "command": name, "payload": its data}, followed by one line {"player": pid, "ud": ...}
// per player whose data the peer kept.
//
//   services-peer <scenario.json>
#include "services-peer/Peer.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// The payloads are JSON texts already, and a command name is quoted as it stands, so a name that
// would need escaping is left out.
bool PlainCommandName(const std::string& name)
{
    for (const char c : name)
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\')
            return false;
    return true;
}

bool WriteCommandJournal(const std::string& path, const ServicesPeer::Peer& peer)
{
    std::ofstream out(path, std::ios::trunc);
    for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
        for (const ServicesPeer::CommandRecord& command : request.commands)
            if (PlainCommandName(command.name))
                out << "{\"request\": " << request.number << ", \"command\": \"" << command.name
                    << "\", \"payload\": " << (command.payload.empty() ? "{}" : command.payload) << "}\n";
    // A player id comes from the scenario or the client, so it is quoted as JSON.
    for (const std::string& pid : peer.GetKeptPlayers())
        out << "{\"player\": " << nlohmann::json(pid).dump() << ", \"ud\": " << peer.GetPlayerData(pid)
            << "}\n";
    return static_cast<bool>(out);
}
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: services-peer <scenario.json>\n");
        return 2;
    }
    // Blocked before the I/O thread starts, so that the signals reach only the sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ServicesPeer::Peer peer;
    std::string error;
    if (!peer.ConfigureFromFile(argv[1], &error) || !peer.Start(&error)) {
        std::fprintf(stderr, "services-peer: %s\n", error.c_str());
        return 1;
    }
    std::printf("services-peer listening on %s\n", peer.ServerUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    peer.Stop();
    for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
        if (!request.events.empty())
            std::fprintf(stderr, "services-peer: request %d evnt %s\n", request.number,
                         request.events.c_str());
    const char* journalPath = std::getenv("SKYHAUL_PEER_JOURNAL");
    if (journalPath && *journalPath && !WriteCommandJournal(journalPath, peer)) {
        std::fprintf(stderr, "services-peer: cannot write the journal %s\n", journalPath);
        return 1;
    }
    return 0;
}
