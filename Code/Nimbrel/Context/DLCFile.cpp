// Content-list entries: the reading of one "files" member, where every key of the wrong kind keeps
// its default.
#include "Nimbrel/Context/DLCFile.h"

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Utils/Utils.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Nimbrel
{
namespace Context
{
namespace
{
// An integer, an unsigned integer or a float (truncated) as a signed 64-bit size, held to that range;
// any other kind is 0.
int64_t ReadSize(const nlohmann::json& value)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // This test must come before the signed one, because the library's is_number_integer is also
    // true for unsigned values; 2^63 read as signed would turn negative instead of being held to
    // the maximum.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        // 1.9 becomes 1 and -0.5 becomes 0. The range is checked before the cast, since converting
        // a double outside the target range is undefined.
        const double number = std::trunc(value.get<double>());
        // 2^63 is the first double beyond the range.
        if (number >= 9223372036854775808.0)
            return kMax;
        // -2^63 is exactly representable as a double, so it passes this test and converts
        // unchanged.
        if (number < -9223372036854775808.0)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(number);
    }
    return 0;
}

std::string ReadText(const nlohmann::json& entry, const char* key)
{
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}

DLCFile::DLCFile(DLC* owner, const std::string& name, const nlohmann::json& entry)
    : m_Name(name), m_Owner(owner)
{
    // The defaults left here keep content servers on and both sizes at 0.
    if (!entry.is_object())
        return;
    m_Path = ReadText(entry, "p");
    m_Hash = ReadText(entry, "h");
    if (const auto size = entry.find("s"); size != entry.end())
        m_Size = ReadSize(*size);
    // An absent or unreadable "su" leaves 0, which makes GetNeededSpace fall back on the size from
    // "s".
    if (const auto unpacked = entry.find("su"); unpacked != entry.end())
        m_UnpackedSize = ReadSize(*unpacked);
    if (const auto cdn = entry.find("cdn"); cdn != entry.end() && cdn->is_boolean())
        m_UseContentServers = cdn->get<bool>();
}

DLCFile::DLCFile(DLC* owner, const std::string& name, const std::string& path)
    : m_Name(name), m_Path(path), m_UseContentServers(false), m_Owner(owner)
{}

// The server and owner pointers are shared, not owned, so both must outlive the copy as well.
DLCFile::DLCFile(const DLCFile& other)
    : m_Name(other.m_Name), m_Path(other.m_Path), m_Hash(other.m_Hash), m_LocalFolder(other.m_LocalFolder),
      m_Size(other.m_Size), m_UnpackedSize(other.m_UnpackedSize),
      m_UseContentServers(other.m_UseContentServers), m_Replaceable(other.m_Replaceable),
      m_Server(other.m_Server), m_Downloading(other.m_Downloading), m_Owner(other.m_Owner)
{}

bool DLCFile::HasEnoughSpace() const
{
    const int64_t needed = GetNeededSpace();
    // Zero or negative means the size is unknown and passes. It also protects the cast below,
    // where -1 would become 2^64 - 1 and no volume would suffice.
    if (needed <= 0)
        return true;
    const Utils::Utils* utils = m_Owner != nullptr ? m_Owner->GetUtils() : nullptr;
    // With a known size but no utilities to ask, the answer is no.
    return utils != nullptr && utils->GetFreeDiskSpace() >= static_cast<uint64_t>(needed);
}

int32_t DLCFile::Download(Utils::DownloadListener* listener, bool ignoreSpace)
{
    if (m_Owner == nullptr)
        return DLC::FileNotFound;
    // No space check happens here; ignoreSpace travels on as the context's force argument.
    return m_Owner->Download(listener, m_Name.c_str(), ignoreSpace);
}
}
}
