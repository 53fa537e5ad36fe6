// mptenc: writes an MPT container or a ".dctz" file of a synthetic picture.
//
//   mptenc --pattern disc|photo --size WxH [options] <output>
//     --dctz               a ".dctz" file (magic and body) instead of an MPT container
//     --chunks LIST        the MPT entries in order, from DCTZ, RGBZ, RGBS, RGBA, PVRZ (default DCTZ)
//     --container V        MPT version, 0x100 or 0x101 (default 0x101)
//     --dctz-version V     DCTZ body version, 0x100 to 0x103 (default 0x102)
//     --quality Q          1 to 100 (default 80)
//     --no-alpha           DCTZ from 0x102 without alpha plane and block map
//     --pvrtc-2bpp         PVRZ levels at 2 bits per pixel (flags bit 2 clear)
//     --mipmaps            PVRZ levels down to 1 x 1
#include "mptenc/MptEncoder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace MPT = Plinth::VideoMemory::MPT;

// Gives back exit status 2, so a caller can print the problem and leave in one return; failures
// after the command line has been accepted exit with 1 instead.
int Usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "mptenc: %s\nusage: mptenc --pattern disc|photo --size WxH [--dctz] [--chunks LIST] "
                 "[--container V] [--dctz-version V] [--quality Q] [--no-alpha] [--pvrtc-2bpp] "
                 "[--mipmaps] <output>\n",
                 problem.c_str());
    return 2;
}

// Both bounds are inclusive, and *out keeps its old value on failure. Base 0 lets the prefix
// choose the base: "257" and "0x101" give the same number, while a leading 0 means octal, so "010"
// is 8.
bool ParseNumber(const std::string& text, unsigned long low, unsigned long high, unsigned long* out)
{
    // strtoul would accept a minus sign and wrap the value round to a large unsigned one, and
    // would turn empty text into 0 with nothing left over, so both are refused before the call.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    // strtoul sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

// Splits at the first x: "640x480" gives 640 and 480. A width in hex therefore fails, since
// "0x10x16" splits into "0" and "10x16", and 0 is below the lower bound. Neither output is written
// unless both sides parse.
bool ParseSize(const std::string& text, uint32_t* width, uint32_t* height)
{
    const size_t x = text.find('x');
    unsigned long w = 0;
    unsigned long h = 0;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), 1, 16384, &w) ||
        !ParseNumber(text.substr(x + 1), 1, 16384, &h))
        return false;
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

// Appends to *kinds in list order and keeps repeats, so "DCTZ,DCTZ" asks for two entries and a
// second --chunks extends the first. Names are case-sensitive. An empty name between commas is
// refused, but a single trailing comma passes because getline yields no item after it.
bool ParseChunks(const std::string& text, std::vector<MPT::EChunk>* kinds)
{
    // The index is cast straight to EChunk, so this order must match the enum's values.
    static const char* const kNames[MPT::kChunkKindCount] = {"DCTZ", "RGBZ", "RGBS", "RGBA", "PVRZ"};
    std::stringstream list(text);
    std::string name;
    while (std::getline(list, name, ',')) {
        bool known = false;
        for (int kind = 0; kind < MPT::kChunkKindCount; ++kind) {
            if (name == kNames[kind]) {
                kinds->push_back(static_cast<MPT::EChunk>(kind));
                known = true;
            }
        }
        if (!known)
            return false;
    }
    return !kinds->empty();
}
}

int main(int argc, char** argv)
{
    MptEnc::Pattern pattern = MptEnc::Pattern::Disc;
    bool hasPattern = false;
    uint32_t width = 0;
    uint32_t height = 0;
    bool dctzFile = false;
    std::vector<MPT::EChunk> kinds;
    unsigned long container = MPT::kVersionLast;
    MptEnc::DctzOptions dctz;
    bool fourBits = true;
    bool mipmaps = false;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value option given as the last argument matches none of the value branches and ends up
        // reported as an unknown option.
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        unsigned long number = 0;
        if (arg == "--pattern" && hasValue) {
            if (!MptEnc::ParsePattern(value, &pattern))
                return Usage("unknown pattern " + value);
            hasPattern = true;
            ++i;
        } else if (arg == "--size" && hasValue) {
            if (!ParseSize(value, &width, &height))
                return Usage("--size takes WxH, each side 1 to 16384");
            ++i;
        } else if (arg == "--chunks" && hasValue) {
            if (!ParseChunks(value, &kinds))
                return Usage("--chunks takes a list of DCTZ, RGBZ, RGBS, RGBA, PVRZ");
            ++i;
        } else if (arg == "--container" && hasValue) {
            if (!ParseNumber(value, MPT::kVersionFirst, MPT::kVersionLast, &container))
                return Usage("--container takes 0x100 or 0x101");
            ++i;
        } else if (arg == "--dctz-version" && hasValue) {
            if (!ParseNumber(value, Plinth::VideoMemory::DCTZ::kVersionFirst,
                             Plinth::VideoMemory::DCTZ::kVersionLast, &number))
                return Usage("--dctz-version takes 0x100 to 0x103");
            dctz.version = static_cast<uint16_t>(number);
            ++i;
        } else if (arg == "--quality" && hasValue) {
            if (!ParseNumber(value, 1, 100, &number))
                return Usage("--quality takes 1 to 100");
            dctz.quality = static_cast<int>(number);
            ++i;
        } else if (arg == "--dctz") {
            dctzFile = true;
        } else if (arg == "--no-alpha") {
            dctz.alpha = false;
        } else if (arg == "--pvrtc-2bpp") {
            fourBits = false;
        } else if (arg == "--mipmaps") {
            mipmaps = true;
        } else if (arg.rfind("--", 0) == 0) {
            // Only two dashes mark an option; an argument such as "-x" is taken as the output
            // name.
            return Usage("unknown option " + arg);
        } else if (output.empty()) {
            output = arg;
        } else {
            return Usage("more than one output");
        }
    }
    // A width of 0 means --size was not given, because ParseSize refuses 0.
    if (!hasPattern || width == 0 || output.empty())
        return Usage("--pattern, --size and an output are needed");
    if (kinds.empty())
        kinds.push_back(MPT::ChunkDCTZ);

    // At the largest size, 16384 x 16384, the pixels take 1 GiB.
    const MptEnc::Picture picture = MptEnc::MakePattern(pattern, width, height);
    std::string error;
    std::string bytes;
    // A ".dctz" file uses only the DCTZ options; the chunk list, container version and PVRTC
    // settings have no effect on it.
    if (dctzFile) {
        const std::string body = MptEnc::EncodeDctzBody(picture, dctz, &error);
        if (!body.empty())
            bytes = MptEnc::DctzFile(body);
    } else {
        std::vector<MptEnc::MptEntry> entries;
        for (MPT::EChunk kind : kinds) {
            std::string chunk;
            switch (kind) {
            case MPT::ChunkDCTZ:
                chunk = MptEnc::EncodeDctzBody(picture, dctz, &error);
                break;
            case MPT::ChunkRGBZ:
                chunk = MptEnc::RgbzChunk(picture);
                break;
            case MPT::ChunkRGBS:
                chunk = MptEnc::RgbsChunk(picture);
                break;
            case MPT::ChunkRGBA:
                // Must be the version later passed to BuildMpt, as the length of this chunk's
                // header depends on it.
                chunk = MptEnc::RgbaChunk(picture, static_cast<uint16_t>(container));
                break;
            // PVRZ is handled here, so a kind newly added to kNames needs its own case or it would
            // be written as PVRZ data.
            default:
                chunk = MptEnc::PvrzChunk(picture, fourBits, mipmaps, &error);
                break;
            }
            if (chunk.empty())
                break;
            entries.push_back({MptEnc::TagOf(kind), chunk});
        }
        if (error.empty())
            bytes = MptEnc::BuildMpt(static_cast<uint16_t>(container), entries);
    }
    // Checked before the output is opened, so a failed encode leaves an existing file untouched.
    if (!error.empty()) {
        std::fprintf(stderr, "mptenc: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(output, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the single test below covers a failed open,
    // write or flush.
    out.close();
    if (!out) {
        std::fprintf(stderr, "mptenc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
