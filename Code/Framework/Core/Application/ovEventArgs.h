// The arguments an engine event may carry as its payload: a kind that tells a receiver which
// arguments it holds. The sender owns them; they live until the dispatch returns.
#pragma once

#include <cstdint>

namespace Orvane
{
class CEventArgs
{
public:
    explicit CEventArgs(int32_t kind) : m_Kind(kind) {}
    virtual ~CEventArgs() = default;

    int32_t GetKind() const { return m_Kind; }

private:
    int32_t m_Kind;
};
}
