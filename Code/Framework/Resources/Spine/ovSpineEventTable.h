// The name-keyed table of a Spine animation's event registrations: 113 buckets over keys with the
// ASCII letters folded to upper case, so names match without regard to case. Adding never replaces:
// a name registered twice has two entries, the earliest is the one found and the one removed. Every
// entry is also kept in registration order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace Orvane
{
template <typename T> class CSpineEventTable
{
public:
    static constexpr uint32_t kBucketCount = 113;

    struct Entry
    {
        std::string key;
        T value;
    };

    CSpineEventTable() : m_Buckets(kBucketCount) {}
    CSpineEventTable(const CSpineEventTable&) = delete;
    CSpineEventTable& operator=(const CSpineEventTable&) = delete;

    static std::string Fold(const char* name)
    {
        std::string key(name ? name : "");
        for (char& c : key)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return key;
    }

    // Reduced whenever it grows past the limit, so the running value never overflows 32 bits.
    static uint32_t Hash(const std::string& key)
    {
        constexpr uint32_t kReduceAbove = 67108831;
        uint32_t h = 0;
        for (unsigned char c : key) {
            h = h * 32 + c;
            if (h > kReduceAbove)
                h %= kBucketCount;
        }
        return h >= kBucketCount ? h % kBucketCount : h;
    }

    // At the end of its bucket's chain and of the registration order.
    void Add(const char* name, T value)
    {
        std::string key = Fold(name);
        const uint32_t bucket = Hash(key);
        m_Entries.push_back(Entry{std::move(key), std::move(value)});
        m_Buckets[bucket].push_back(std::prev(m_Entries.end()));
    }

    // The earliest entry of the name, or null.
    T* Find(const char* name)
    {
        const std::string key = Fold(name);
        for (auto it : m_Buckets[Hash(key)])
            if (it->key == key)
                return &it->value;
        return nullptr;
    }

    // Moves the earliest entry's value out into *removed (when given) and drops the entry; false when
    // the name has none.
    bool RemoveFirst(const char* name, T* removed = nullptr)
    {
        const std::string key = Fold(name);
        auto& chain = m_Buckets[Hash(key)];
        for (auto link = chain.begin(); link != chain.end(); ++link) {
            if ((*link)->key != key)
                continue;
            if (removed)
                *removed = std::move((*link)->value);
            m_Entries.erase(*link);
            chain.erase(link);
            return true;
        }
        return false;
    }

    void Clear()
    {
        for (auto& chain : m_Buckets)
            chain.clear();
        m_Entries.clear();
    }

    // Registration order.
    const std::list<Entry>& GetEntries() const { return m_Entries; }
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::list<Entry> m_Entries;
    std::vector<std::vector<typename std::list<Entry>::iterator>> m_Buckets;
};
}
