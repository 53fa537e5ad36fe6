// Blob texts from fuzzed bytes: the first byte chooses whether the blob compresses, the rest is the
// text handed to Uncompress, as from a reply or the store. Nothing may crash or read outside the
// buffer; a compressing blob accepts what zlib's uncompress accepts, with the same bytes; what a blob
// accepts fits the work buffer and comes back unchanged through Update.
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// zlib's own answer for the text: the Base64 symbols before the first foreign character, inflated by
// uncompress into a buffer of the blob's limit. False when it fails.
bool Reference(const std::string& text, std::vector<unsigned char>& out)
{
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> packed;
    uint32_t group = 0;
    int bits = 0;
    for (char symbol : text) {
        const size_t value = kAlphabet.find(symbol);
        if (value == std::string::npos || symbol == '\0')
            break;
        group = (group << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            packed.push_back(static_cast<unsigned char>((group >> bits) & 0xff));
        }
    }
    if (packed.size() > Nimbrel::Context::Blob::kWorkBufferSize)
        return false;
    static std::unique_ptr<unsigned char[]> buffer(
        new unsigned char[Nimbrel::Context::Blob::kWorkBufferSize]);
    uLongf length = Nimbrel::Context::Blob::kWorkBufferSize;
    if (uncompress(buffer.get(), &length, packed.data(), packed.size()) != Z_OK)
        return false;
    out.assign(buffer.get(), buffer.get() + length);
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Nimbrel::Manager& manager = FuzzSupport::Client();
    const bool compresses = (data[0] & 1) != 0;
    Nimbrel::Context::Blob blob(&manager, "fuzz", compresses, false);
    int calls = 0;
    blob.GetReceivedCallbacks().Add([&](Nimbrel::Context::Blob*, bool) { ++calls; }, false);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool accepted = blob.Uncompress(nlohmann::json(text), false);
    if (compresses) {
        std::vector<unsigned char> expected;
        FuzzSupport::Check(Reference(text, expected) == accepted);
        FuzzSupport::Check(!accepted ||
                           (expected.size() == blob.GetReceivedSize() &&
                            (expected.empty() ||
                             std::memcmp(expected.data(), blob.GetReceivedData(), expected.size()) == 0)));
    }
    if (!accepted) {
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
