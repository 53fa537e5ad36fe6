// The services client's reply-header parser over fuzzed header text. The input's first line names a
// header to look up, the rest is the header text. Lines must be the text's runs between CR and LF
// bytes, in order and all of them; every value found must be trimmed and lie on one line, and the
// content hash must be the value of a "content-hash" or "ch" line. A crash, a read past the text or
// a wrong answer is a finding.
#include "Nimbrel/Utils/ReplyHeaders.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace H = Nimbrel::Utils;

namespace
{
bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\r';
}

// Trimmed at both ends and without a line break.
void CheckValue(const std::string& value)
{
    using FuzzSupport::Check;
    Check(value.find_first_of("\r\n") == std::string::npos);
    Check(value.empty() || (!IsTrimmed(value.front()) && !IsTrimmed(value.back())));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzSupport::Check;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string name = split == std::string::npos ? std::string() : input.substr(0, split);
    const std::string headers = split == std::string::npos ? input : input.substr(split + 1);

    std::string joined;
    size_t position = 0;
    for (;;) {
        const size_t before = position;
        const std::string line = H::NextHeaderLine(headers, position);
        Check(position <= headers.size());
        if (line.empty()) {
            Check(position == headers.size());
            break;
        }
        Check(position > before);
        Check(line.find_first_of("\r\n") == std::string::npos);
        joined += line;
    }
    std::string bare;
    for (char c : headers) {
        if (c != '\r' && c != '\n')
            bare += c;
    }
    Check(joined == bare);
    Check(H::NextHeaderLine(headers, position).empty() && position == headers.size());

    const std::string value = H::GetHeaderValue(headers, name);
    CheckValue(value);
    std::string hash = "unset";
    const std::string longName = H::GetHeaderValue(headers, "Content-Hash");
    const std::string shortName = H::GetHeaderValue(headers, "CH");
    if (H::FindContentHash(headers, hash)) {
        CheckValue(hash);
        Check(hash == longName || hash == shortName);
    } else {
        Check(hash == "unset" && longName.empty() && shortName.empty());
    }
    std::string trimmed = headers;
    H::TrimWhitespace(trimmed);
    Check(trimmed.size() <= headers.size() && headers.find(trimmed) != std::string::npos);
    Check(H::EqualsIgnoreCase(name, name));
    return 0;
}
