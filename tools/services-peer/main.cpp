// services-peer: serves a scenario file on loopback until SIGINT or SIGTERM, for running the game's
// client against it by hand or from ./run. The first line on standard output names the address; on
// the way out, the telemetry events the client sent ("evnt") go to standard error, one request a line.
//
//   services-peer <scenario.json>
#include "services-peer/Peer.h"

#include <csignal>
#include <cstdio>
#include <string>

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
    return 0;
}
