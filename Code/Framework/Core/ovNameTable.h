// The engine's name-keyed table: 113 hash buckets over upper-cased keys, with every entry also
// kept in insertion order. Lookups ignore ASCII case and look at the first 255 bytes of a name.
// Adding does not replace: a second entry with a key stays hidden behind the first.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Orvane
{
// Keeps the entries in a list, which fixes the iteration order, and gives each hash bucket a
// vector of iterators into that list. A name is upper-cased and hashed to choose the one bucket to
// work on. List iterators stay valid while other entries come and go, which is what lets the
// buckets hold them, so a change to the list has to be matched in the buckets.
template <typename T> class CNameTable
{
public:
    static constexpr uint32_t kBucketCount = 113;
    static constexpr size_t kMaxKeyLength = 255;

    struct Entry
    {
        std::string key;
        T value;
    };
    using Iterator = typename std::list<Entry>::iterator;
    using ConstIterator = typename std::list<Entry>::const_iterator;

    CNameTable() : m_Buckets(kBucketCount) {}
    // Adds the entries afresh instead of copying the buckets, whose iterators would still point
    // into the other table's list.
    CNameTable(const CNameTable& other) : m_Buckets(kBucketCount)
    {
        for (const Entry& e : other.m_Entries)
            Add(e.key.c_str(), e.value);
    }
    CNameTable& operator=(const CNameTable& other)
    {
        if (this != &other) {
            Clear();
            for (const Entry& e : other.m_Entries)
                Add(e.key.c_str(), e.value);
        }
        return *this;
    }

    void Add(const char* name, const T& value)
    {
        std::string key = Upper(name, SIZE_MAX);
        const uint32_t h = Hash(key);
        m_Entries.push_back(Entry{std::move(key), value});
        m_Buckets[h].push_back(std::prev(m_Entries.end()));
    }

    T* Find(const char* name)
    {
        Iterator it = FindEntry(name);
        return it == m_Entries.end() ? nullptr : &it->value;
    }
    const T* Find(const char* name) const { return const_cast<CNameTable*>(this)->Find(name); }

    bool Remove(const char* name)
    {
        Iterator it = FindEntry(name);
        if (it == m_Entries.end())
            return false;
        // The bucket is cleaned before the list erase, because the erase frees the key hashed here
        // and invalidates the iterator being compared.
        auto& chain = m_Buckets[Hash(it->key)];
        for (auto c = chain.begin(); c != chain.end(); ++c) {
            if (*c == it) {
                chain.erase(c);
                break;
            }
        }
        m_Entries.erase(it);
        return true;
    }

    void Clear()
    {
        m_Entries.clear();
        for (auto& chain : m_Buckets)
            chain.clear();
    }

    size_t Size() const { return m_Entries.size(); }
    Iterator begin() { return m_Entries.begin(); }
    Iterator end() { return m_Entries.end(); }
    ConstIterator begin() const { return m_Entries.begin(); }
    ConstIterator end() const { return m_Entries.end(); }

    static uint32_t Hash(const std::string& key)
    {
        uint32_t h = 0;
        for (char c : key) {
            // The byte is sign-extended, so bytes from 0x80 up subtract: 0xFF adds -1 modulo 2^32.
            // "AB" gives 65, then 65 * 32 + 66 = 2146, which ends in bucket 112.
            h = h * 32 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
            // Reducing here keeps the next h * 32 from wrapping.
            if (h >= 0x3FFFFE0u)
                h %= kBucketCount;
        }
        return h < kBucketCount ? h : h % kBucketCount;
    }

private:
    static std::string Upper(const char* name, size_t limit)
    {
        std::string key;
        for (size_t i = 0; name[i] && i < limit; ++i) {
            const char c = name[i];
            key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        }
        return key;
    }

    Iterator FindEntry(const char* name)
    {
        if (!name)
            return m_Entries.end();
        const std::string key = Upper(name, kMaxKeyLength);
        // A bucket keeps insertion order, so the oldest duplicate is found first; once it is
        // removed, the next one becomes visible.
        for (Iterator it : m_Buckets[Hash(key)])
            if (it->key == key)
                return it;
        return m_Entries.end();
    }

    std::list<Entry> m_Entries;
    std::vector<std::vector<Iterator>> m_Buckets;
};
}
