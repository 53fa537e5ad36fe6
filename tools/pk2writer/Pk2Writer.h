// Writer of PK2 archives: an index file "<base>.PK2" and numbered data files "<base>.P00", ".P01"...
// from a list of (path, bytes). It packs the data tree (tools/pk2pack) and makes the fixtures of tests
// and benchmarks, so it uses only the standard library. See Pk2Writer.cpp for the byte layout it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Pk2Writer
{
// Bytes of the data space each data file covers when an archive has several data files.
constexpr uint64_t kPk2DataFileSpan = uint64_t(1) << 30;
// Data-file names run from .P00 to .P99.
constexpr unsigned kPk2MaxDataFiles = 100;
// Index versions with a layout of their own: 256, 257, 258 and 259 (any later version reads like 259).
constexpr unsigned kPk2FirstVersion = 256;
constexpr unsigned kPk2LatestVersion = 259;

struct Pk2File
{
    // Relative path with '/' or '\\' separators, any case; stored upper-cased with '\\'.
    std::string path;
    std::string bytes;
};

struct Pk2Options
{
    // 256..65535. Version 256 has no data-file count and holds exactly one data file.
    unsigned version = kPk2LatestVersion;
    // Most bytes of file contents one data file receives, 1..kPk2DataFileSpan. When all contents fit,
    // the archive has one data file. Otherwise every data file but the last covers kPk2DataFileSpan
    // bytes of the data space, and a limit below that leaves a hole (a sparse region, no disk blocks)
    // in each data file while the file that does not fit runs across into the next data file, so
    // that a small limit puts files across data-file boundaries without gigabytes on disk.
    uint64_t maxDataFileSize = kPk2DataFileSpan;
    // The u32 at index offset 4 of versions 258 and later.
    uint32_t headerExtra = 0;
};

// An archive laid out in memory, before anything is written.
struct Pk2Image
{
    std::string index;
    unsigned dataFileCount = 1;
    // Data-space offset of each input file, in input order.
    std::vector<uint64_t> offsets;
    // Size of each data file; with several data files all but the last are kPk2DataFileSpan.
    std::vector<uint64_t> dataFileSizes;
};

// The key an archive stores for a path, as the engine's lookup builds it: a-z upper-cased, '/' turned
// into '\\'. The extension (text after the last '.') stays in this form; the index replaces it by a byte.
std::string Pk2StoredName(const std::string& path);

// "<base>.PK2" and "<base>.P<NN>".
std::string Pk2IndexFileName(const std::string& basePath);
std::string Pk2DataFileName(const std::string& basePath, unsigned dataFile);

// Lays the archive out. Files go into the data space in input order. False with a message in *error
// for input the format cannot hold or the engine refuses to mount: a version below 256, an empty path,
// a path over 255 bytes, a path with a NUL byte or ending in '.', an absolute path, a drive prefix or a
// ".." component, a '.' in a folder name when the file name has none (the extension would hold a
// separator), two paths with the same stored name, a stored name that is a prefix of another's, more
// than 254 extensions, a file of 4 GiB or more, contents that need more than one data file under
// version 256 or more than 100 data files. Fixtures of damaged archives patch Pk2Image::index.
bool BuildPk2(const std::vector<Pk2File>& files, const Pk2Options& options, Pk2Image* image,
              std::string* error);

// Builds and writes the index and every data file, replacing files of the same names. False with a
// message in *error when building fails or a file cannot be written.
bool WritePk2(const std::string& basePath, const std::vector<Pk2File>& files, const Pk2Options& options,
              std::string* error);
}
