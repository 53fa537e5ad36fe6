// Writer of PK2 archives. Byte layout written (integers little-endian, offsets from the index's start):
//
//   Header     256:  u16 version, u16 tree offset                          (extensions at 4)
//              257:  u16 version, u8 data-file count, u16 tree offset      (extensions at 5)
//              258+: u16 version, u16 tree offset, u32 extra, u8 count     (extensions at 9)
//   Extensions upper-case NUL-terminated strings sorted by signed bytes, then one 0 byte; the k-th
//              (from 1) is named by the byte k, and n + 1 stands for "no extension".
//   Name tree  at the tree offset, a list of entries ended by a 0 byte. Entry: skip count (varint: the
//              bytes from the fragment to the next entry), NUL-terminated fragment, then a child list or
//              a 0 byte and the leaf payload: 256: u32 offset, u32 size; 257-258: u32 offset low,
//              u32 offset high, u32 size; 259+: varint offset, varint size. Varints hold 7 bits a byte,
//              most significant group first, bit 7 set on all but the last byte.
//   Keys       the stored name up to its last '.', then the extension byte; siblings differ in their
//              first byte.
//   Data space with one data file, plain positions in .P00; with several, bits 30 and up of an offset
//              select the data file and bits 0-29 are the position in it.
#include "pk2writer/Pk2Writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Pk2Writer
{
namespace
{
constexpr size_t kMaxPathBytes = 255;
constexpr size_t kMaxExtensions = 254;
constexpr size_t kMaxTreeOffset = 0xFFFF;
constexpr uint64_t kMaxFileSize = 0xFFFFFFFFu;

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

void PutU8(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
}

void PutU16(std::string& out, unsigned value)
{
    PutU8(out, value);
    PutU8(out, value >> 8);
}

void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        PutU8(out, value >> shift);
}

void PutVarint(std::string& out, uint64_t value)
{
    int shift = 63;
    while (shift > 0 && (value >> shift) == 0)
        shift -= 7;
    for (; shift > 0; shift -= 7)
        PutU8(out, 0x80 | ((value >> shift) & 0x7F));
    PutU8(out, value & 0x7F);
}

// The engine orders extensions with signed byte comparisons; names with bytes >= 0x80 depend on it.
bool SignedLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<signed char>(x) < static_cast<signed char>(y);
    });
}

struct Leaf
{
    std::string key;
    uint64_t offset;
    uint32_t size;
};

void PutPayload(std::string& out, unsigned version, const Leaf& leaf)
{
    if (version == 256) {
        PutU32(out, static_cast<uint32_t>(leaf.offset));
    } else if (version <= 258) {
        PutU32(out, static_cast<uint32_t>(leaf.offset));
        PutU32(out, static_cast<uint32_t>(leaf.offset >> 32));
    } else {
        PutVarint(out, leaf.offset);
        PutVarint(out, leaf.size);
        return;
    }
    PutU32(out, leaf.size);
}

// One node list over leaves[lo, hi), all sharing their first `depth` key bytes; the keys are sorted,
// unique and none is a prefix of another, so every key has a byte at `depth`.
std::string BuildList(const std::vector<Leaf>& leaves, size_t lo, size_t hi, size_t depth, unsigned version)
{
    std::string list;
    for (size_t first = lo; first < hi;) {
        size_t last = first + 1;
        while (last < hi && leaves[last].key[depth] == leaves[first].key[depth])
            ++last;
        std::string entry;
        if (last - first == 1) {
            entry = leaves[first].key.substr(depth);
            entry.push_back('\0');
            entry.push_back('\0');
            PutPayload(entry, version, leaves[first]);
        } else {
            // Sorted keys: the common prefix of the group is that of its first and last keys.
            const std::string& a = leaves[first].key;
            const std::string& b = leaves[last - 1].key;
            size_t common = depth;
            while (common < a.size() && common < b.size() && a[common] == b[common])
                ++common;
            entry = a.substr(depth, common - depth);
            entry.push_back('\0');
            entry += BuildList(leaves, first, last, common, version);
        }
        PutVarint(list, entry.size());
        list += entry;
        first = last;
    }
    list.push_back('\0');
    return list;
}

// Places the files in the data space. With one data file the contents are packed from 0. With several,
// each data file takes at most `limit` bytes: the files that fit are packed against the start of the
// one that does not, which is placed to end its data file's span with the bytes left of the limit and
// so runs on into the next data file; the gap before them stays a hole.
bool Place(const std::vector<Pk2File>& files, const Pk2Options& options, Pk2Image* image, std::string* error)
{
    const uint64_t limit = options.maxDataFileSize;
    uint64_t total = 0;
    for (const Pk2File& file : files)
        total += file.bytes.size();

    image->offsets.assign(files.size(), 0);
    if (total <= limit) {
        uint64_t cursor = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            image->offsets[i] = cursor;
            cursor += files[i].bytes.size();
        }
        image->dataFileCount = 1;
        image->dataFileSizes = {total};
        return true;
    }
    if (options.version == 256)
        return Fail(error, "version 256 holds one data file, and the contents exceed the data-file limit");

    uint64_t window = 0;
    uint64_t headEnd = 0;
    uint64_t used = 0;
    std::vector<size_t> group;
    auto placeGroup = [&](uint64_t at) {
        for (size_t i : group) {
            image->offsets[i] = at;
            at += files[i].bytes.size();
        }
        group.clear();
        return at;
    };

    uint64_t dataEnd = 0;
    for (size_t i = 0; i < files.size();) {
        const uint64_t size = files[i].bytes.size();
        if (used + size <= limit) {
            group.push_back(i++);
            used += size;
            continue;
        }
        if (used < limit) {
            const uint64_t start = ((window + 1) * kPk2DataFileSpan) - (limit - used);
            uint64_t groupSize = 0;
            for (size_t j : group)
                groupSize += files[j].bytes.size();
            placeGroup(start - groupSize);
            image->offsets[i] = start;
            const uint64_t end = start + size;
            window = end / kPk2DataFileSpan;
            headEnd = end;
            used = end - window * kPk2DataFileSpan;
            dataEnd = end;
            ++i;
            continue;
        }
        // The head alone already fills this data file: close it and try the file in the next one.
        dataEnd = std::max(dataEnd, placeGroup(headEnd));
        ++window;
        headEnd = window * kPk2DataFileSpan;
        used = 0;
    }
    dataEnd = std::max(dataEnd, placeGroup(headEnd));

    uint64_t count = dataEnd == 0 ? 1 : (dataEnd - 1) / kPk2DataFileSpan + 1;
    for (uint64_t offset : image->offsets)
        count = std::max(count, offset / kPk2DataFileSpan + 1);
    if (count > kPk2MaxDataFiles)
        return Fail(error, "the contents need " + std::to_string(count) + " data files, more than " +
                               std::to_string(kPk2MaxDataFiles));
    image->dataFileCount = static_cast<unsigned>(count);
    image->dataFileSizes.assign(count, kPk2DataFileSpan);
    image->dataFileSizes.back() =
        dataEnd > (count - 1) * kPk2DataFileSpan ? dataEnd - (count - 1) * kPk2DataFileSpan : 0;
    return true;
}

// The engine refuses archives with names that could leave a folder: a leading separator, a drive
// prefix or a ".." component. Stored names have only '\\' separators.
bool IsSafeName(const std::string& name)
{
    if (name[0] == '\\' ||
        (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':'))
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = name.find('\\', start);
        if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

bool WriteAt(FILE* file, uint64_t position, const char* bytes, size_t size)
{
    return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 &&
           std::fwrite(bytes, 1, size, file) == size;
}
}

std::string Pk2StoredName(const std::string& path)
{
    std::string name = path;
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c == '/')
            c = '\\';
    }
    return name;
}

std::string Pk2IndexFileName(const std::string& basePath)
{
    return basePath + ".PK2";
}

std::string Pk2DataFileName(const std::string& basePath, unsigned dataFile)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".P%02u", dataFile);
    return basePath + suffix;
}

bool BuildPk2(const std::vector<Pk2File>& files, const Pk2Options& options, Pk2Image* image,
              std::string* error)
{
    if (options.version < kPk2FirstVersion || options.version > 0xFFFF)
        return Fail(error, "index version " + std::to_string(options.version) + " is outside 256..65535");
    if (options.maxDataFileSize == 0 || options.maxDataFileSize > kPk2DataFileSpan)
        return Fail(error, "the data-file limit must be 1.." + std::to_string(kPk2DataFileSpan) + " bytes");

    std::vector<std::string> bases(files.size());
    std::vector<std::string> extensions(files.size());
    std::vector<bool> hasExtension(files.size(), false);
    std::vector<std::string> extensionList;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i].path;
        if (path.empty())
            return Fail(error, "a file has an empty path");
        if (path.size() > kMaxPathBytes)
            return Fail(error, "path over 255 bytes: " + path);
        if (path.find('\0') != std::string::npos)
            return Fail(error, "path with a NUL byte: " + path);
        if (files[i].bytes.size() > kMaxFileSize)
            return Fail(error, "file of 4 GiB or more: " + path);
        const std::string name = Pk2StoredName(path);
        if (!IsSafeName(name))
            return Fail(error, "path the engine refuses (absolute, drive or '..'): " + path);
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) {
            bases[i] = name;
            continue;
        }
        // An empty extension would read as the end of the extension list.
        if (dot + 1 == name.size())
            return Fail(error, "path ending in '.': " + path);
        // The engine lists a name as key + '.' + extension and refuses extensions that add folders.
        if (name.find('\\', dot) != std::string::npos)
            return Fail(error, "'.' in a folder name of a file without extension: " + path);
        bases[i] = name.substr(0, dot);
        extensions[i] = name.substr(dot + 1);
        hasExtension[i] = true;
        extensionList.push_back(extensions[i]);
    }
    std::sort(extensionList.begin(), extensionList.end(), SignedLess);
    extensionList.erase(std::unique(extensionList.begin(), extensionList.end()), extensionList.end());
    if (extensionList.size() > kMaxExtensions)
        return Fail(error, "more than 254 extensions");

    Pk2Image result;
    if (!Place(files, options, &result, error))
        return false;

    const unsigned noExtension = static_cast<unsigned>(extensionList.size()) + 1;
    std::vector<Leaf> leaves(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        unsigned index = noExtension;
        if (hasExtension[i])
            index = static_cast<unsigned>(std::lower_bound(extensionList.begin(), extensionList.end(),
                                                           extensions[i], SignedLess) -
                                          extensionList.begin()) +
                    1;
        leaves[i] = {bases[i] + static_cast<char>(index), result.offsets[i],
                     static_cast<uint32_t>(files[i].bytes.size())};
    }
    std::vector<size_t> order(files.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return leaves[a].key < leaves[b].key; });
    std::vector<Leaf> sorted;
    sorted.reserve(leaves.size());
    for (size_t i : order)
        sorted.push_back(leaves[i]);
    for (size_t i = 1; i < order.size(); ++i) {
        const std::string& a = sorted[i - 1].key;
        const std::string& b = sorted[i].key;
        if (a == b)
            return Fail(error, "two paths with the same stored name: " + files[order[i - 1]].path + " and " +
                                   files[order[i]].path);
        if (b.compare(0, a.size(), a) == 0)
            return Fail(error, "stored name of " + files[order[i - 1]].path + " is a prefix of that of " +
                                   files[order[i]].path);
    }

    std::string& index = result.index;
    PutU16(index, options.version);
    if (options.version == 257)
        PutU8(index, result.dataFileCount);
    const size_t treeOffsetAt = index.size();
    PutU16(index, 0);
    if (options.version >= 258) {
        PutU32(index, options.headerExtra);
        PutU8(index, result.dataFileCount);
    }
    for (const std::string& extension : extensionList) {
        index += extension;
        index.push_back('\0');
    }
    index.push_back('\0');
    if (index.size() > kMaxTreeOffset)
        return Fail(error, "the extension list puts the name tree beyond offset 65535");
    index[treeOffsetAt] = static_cast<char>(index.size() & 0xFF);
    index[treeOffsetAt + 1] = static_cast<char>(index.size() >> 8);
    index += BuildList(sorted, 0, sorted.size(), 0, options.version);

    *image = std::move(result);
    return true;
}

bool WritePk2(const std::string& basePath, const std::vector<Pk2File>& files, const Pk2Options& options,
              std::string* error)
{
    Pk2Image image;
    if (!BuildPk2(files, options, &image, error))
        return false;

    const std::string indexName = Pk2IndexFileName(basePath);
    {
        FilePtr index(std::fopen(indexName.c_str(), "wb"));
        if (!index || !WriteAt(index.get(), 0, image.index.data(), image.index.size()) ||
            std::fclose(index.release()) != 0)
            return Fail(error, "cannot write " + indexName);
    }

    std::vector<FilePtr> dataFiles;
    for (unsigned i = 0; i < image.dataFileCount; ++i) {
        const std::string name = Pk2DataFileName(basePath, i);
        dataFiles.emplace_back(std::fopen(name.c_str(), "wb"));
        if (!dataFiles.back())
            return Fail(error, "cannot write " + name);
    }
    const bool single = image.dataFileCount == 1;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& bytes = files[i].bytes;
        uint64_t offset = image.offsets[i];
        size_t done = 0;
        while (done < bytes.size()) {
            const unsigned dataFile = single ? 0 : static_cast<unsigned>(offset / kPk2DataFileSpan);
            const uint64_t position = single ? offset : offset % kPk2DataFileSpan;
            const size_t piece = single ? bytes.size()
                                        : static_cast<size_t>(std::min<uint64_t>(
                                              bytes.size() - done, kPk2DataFileSpan - position));
            if (!WriteAt(dataFiles[dataFile].get(), position, bytes.data() + done, piece))
                return Fail(error, "cannot write " + Pk2DataFileName(basePath, dataFile));
            done += piece;
            offset += piece;
        }
    }
    for (unsigned i = 0; i < image.dataFileCount; ++i) {
        const std::string name = Pk2DataFileName(basePath, i);
        if (std::fclose(dataFiles[i].release()) != 0)
            return Fail(error, "cannot write " + name);
        // Extending a data file to its span makes the unwritten gaps holes, so they take no disk space.
        std::error_code ec;
        std::filesystem::resize_file(name, image.dataFileSizes[i], ec);
        if (ec)
            return Fail(error, "cannot write " + name + ": " + ec.message());
    }
    return true;
}
}
