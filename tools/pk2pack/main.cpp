// pk2pack: packs every regular file below a folder into a PK2 archive, "<output>.PK2" and "<output>.P00"
// (and .P01... past the data-file limit). Names are the files' paths relative to the folder.
//
//   pk2pack <folder> <output-path-without-extension> [--version N] [--max-data-size BYTES]
#include "pk2writer/Pk2Writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Returns the exit code for a wrong command line, so that main can end with it; a failure while
// collecting or writing gives 1 instead.
int Usage()
{
    std::fprintf(stderr, "usage: pk2pack <folder> <output-path-without-extension> [--version N] "
                         "[--max-data-size BYTES]\n");
    return 2;
}

// Reads a whole decimal number from low to high; *out is written only on success. The first
// character must be a digit because strtoull skips spaces and takes a sign, turning "-1" into a
// huge value.
bool ParseNumber(const char* text, unsigned long long low, unsigned long long high, unsigned long long* out)
{
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

bool Fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

bool Collect(const fs::path& folder, std::vector<Pk2Writer::Pk2File>* files, std::string* error)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Fail(error, "not a folder: " + folder.string());
    fs::recursive_directory_iterator it(folder, ec), end;
    // An error while listing ends the loop through ec and is reported after it, so a partly listed
    // folder is not packed.
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened has failbit set, so it is neither good nor at its end.
        if (!in.good() && !in.eof())
            return Fail(error, "cannot read " + it->path().string());
        files->push_back({it->path().lexically_relative(folder).generic_string(), std::move(bytes)});
    }
    if (ec)
        return Fail(error, "cannot list " + folder.string() + ": " + ec.message());
    // Directory order varies between machines; sorted names make the archive reproducible.
    std::sort(files->begin(), files->end(),
              [](const Pk2Writer::Pk2File& a, const Pk2Writer::Pk2File& b) { return a.path < b.path; });
    return true;
}
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    Pk2Writer::Pk2Options options;
    // Options come in pairs of name and value. A name without a value, an unknown name and a value
    // out of range all end in the usage text: "--version 255" fails ParseNumber and matches no
    // other branch.
    for (int i = 3; i < argc; i += 2) {
        const std::string option = argv[i];
        unsigned long long value = 0;
        if (i + 1 >= argc)
            return Usage();
        if (option == "--version" && ParseNumber(argv[i + 1], Pk2Writer::kPk2FirstVersion, 0xFFFF, &value))
            options.version = static_cast<unsigned>(value);
        else if (option == "--max-data-size" &&
                 ParseNumber(argv[i + 1], 1, Pk2Writer::kPk2DataFileSpan, &value))
            options.maxDataFileSize = value;
        else
            return Usage();
    }

    std::vector<Pk2Writer::Pk2File> files;
    std::string error;
    // WritePk2 runs only when Collect succeeds, so an unreadable input leaves earlier output files
    // untouched.
    if (!Collect(argv[1], &files, &error) || !Pk2Writer::WritePk2(argv[2], files, options, &error)) {
        std::fprintf(stderr, "pk2pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
