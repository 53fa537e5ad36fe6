// Stand-in for the content registry's download of an offer's content package: records each request
// with its four texts in StandInLog and keeps its completion until a test delivers it. As the real
// registry does, a delivered completion reaches the main thread through the server manager's task
// queue; without a server manager it is dropped. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace Nimbrel::Context
{
class DLCFile;
}

namespace Skyhaul
{
class DLCRegistry
{
public:
    // The downloaded file, or null when the download failed.
    using Completion = std::function<void(const Nimbrel::Context::DLCFile* file)>;

    static void Download(const std::string& packageName, const std::string& contentVersion,
                         const std::string& path, const std::string& hash, Completion completion);

    // For tests: the requests not delivered yet, and the delivery of the oldest one, with a copy of
    // the file (null: failed). False when none waits.
    static size_t GetPendingCount();
    static bool DeliverNext(const Nimbrel::Context::DLCFile* file);
    // Drops the waiting requests.
    static void Reset();
};
}
