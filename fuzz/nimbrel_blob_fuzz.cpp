// Blob texts from fuzzed bytes: the first byte chooses whether the blob compresses, the rest is the
// text handed to Uncompress, as from a reply or the store. Nothing may crash or read outside the
// buffer; what a blob accepts fits the work buffer and comes back unchanged through Update.
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
Nimbrel::Manager& Client()
{
    static TestSupport::MemoryPlatform platform;
    static TestSupport::NullManagerListener listener;
    static Nimbrel::Manager manager(&listener, platform);
    static bool ready = false;
    if (!ready) {
        manager.GetConsole()->SetLogCallback([](int, const std::string&) { return true; });
        ready = true;
    }
    return manager;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Nimbrel::Manager& manager = Client();
    const bool compresses = (data[0] & 1) != 0;
    Nimbrel::Context::Blob blob(&manager, "fuzz", compresses, false);
    int calls = 0;
    blob.GetReceivedCallbacks().Add([&](Nimbrel::Context::Blob*, bool) { ++calls; }, false);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!blob.Uncompress(nlohmann::json(text), false)) {
        FuzzSupport::Check(calls == 0 && blob.GetReceivedData() == nullptr);
        return 0;
    }
    FuzzSupport::Check(calls == 1);
    FuzzSupport::Check(blob.GetReceivedSize() <= Nimbrel::Context::Blob::kWorkBufferSize);
    const std::vector<unsigned char> received(blob.GetReceivedData(),
                                              blob.GetReceivedData() + blob.GetReceivedSize());
    if (!blob.Update(received.data(), received.size()))
        return 0;
    FuzzSupport::Check(blob.Uncompress(nlohmann::json(blob.GetDataText()), true));
    FuzzSupport::Check(blob.GetReceivedSize() == received.size());
    FuzzSupport::Check(received.empty() ||
                       std::memcmp(blob.GetReceivedData(), received.data(), received.size()) == 0);
    return 0;
}
