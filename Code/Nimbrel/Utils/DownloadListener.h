// The two listeners of content downloads. DownloadListener is the game's: it hears of one list entry's
// progress, failure and finish, always on the main thread. DownloadListenerI is the downloaders': the
// content context implements it and hears of a download id's outcome on the downloader's thread,
// exactly one OnFail or OnFinish per id.
#pragma once

#include <cstdint>

namespace Nimbrel
{
namespace Context
{
class DLCFile;
}
namespace Utils
{
class DownloadListener
{
public:
    // The failure kinds of both downloaders.
    enum Error : int32_t
    {
        FileError = 0,
        NoConnection = 1,
        TimedOut = 2,
        ConnectionFailed = 3,
        HostNotFound = 4,
        Other = 5,
    };

    virtual ~DownloadListener() = default;
    virtual void OnFail(Context::DLCFile* file, Error error) = 0;
    virtual void OnProgress(Context::DLCFile* file, uint64_t done, uint64_t total) = 0;
    virtual void OnFinish(Context::DLCFile* file) = 0;
};

class DownloadListenerI
{
public:
    virtual void OnFail(int id, DownloadListener::Error error) = 0;
    // Not called by the downloaders: progress goes to the content context's table.
    virtual void OnProgress(int id, uint64_t done, uint64_t total) = 0;
    virtual void OnFinish(int id) = 0;

protected:
    // Not deleted through this interface.
    ~DownloadListenerI() = default;
};
}
}
