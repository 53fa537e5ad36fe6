// jptenc: writes a picture file (PNG, TGA, BMP, JPEG... anything stb_image reads) as a JPT file.
//
//   jptenc [--alpha jpeg|jpeg-mode|zlib] [--quality N] INPUT OUTPUT
//   jptenc [--alpha ...] [--quality N] --emblem SIZE OUTPUT
//
// --emblem draws the program's own logo picture instead of reading one: a disc of SIZE x SIZE pixels,
// sky above and sunset below a white horizon, in a white ring, on a transparent square.
// --alpha picks how the alpha plane is stored: "jpeg" a grey JPEG without the mode word, "jpeg-mode"
// the same with the mode word, "zlib" (the default) a lossless zlib plane. --quality (1 to 100,
// default 90) is the JPEG quality of the colour image and of a JPEG alpha plane.
#include "jptenc/JptWriter.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: jptenc [--alpha jpeg|jpeg-mode|zlib] [--quality N] (INPUT | --emblem SIZE) "
                         "OUTPUT\n");
    return 2;
}

constexpr long kMaxEmblemSize = 4096;

// The logo picture, top row first.
std::vector<unsigned char> MakeEmblem(int size)
{
    std::vector<unsigned char> pixels(size_t(size) * size_t(size) * 4, 0);
    const double centre = (size - 1) * 0.5;
    const double radius = size * 0.5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = (x - centre) / radius;
            const double dy = (y - centre) / radius;
            const double distance = std::sqrt(dx * dx + dy * dy);
            unsigned char* p = &pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            const auto put = [p](unsigned char r, unsigned char g, unsigned char b) {
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = 255;
            };
            if (distance > 0.96)
                continue;
            if (distance > 0.84)
                put(255, 255, 255);
            else if (std::fabs(dy) < 0.06)
                put(255, 255, 255);
            else if (dy < 0.0)
                put(40, 110, 210);
            else
                put(235, 130, 30);
        }
    }
    return pixels;
}

bool ParseAlpha(const char* text, JptWriter::AlphaStorage* storage)
{
    if (std::strcmp(text, "jpeg") == 0)
        *storage = JptWriter::AlphaStorage::JpegWithoutMode;
    else if (std::strcmp(text, "jpeg-mode") == 0)
        *storage = JptWriter::AlphaStorage::JpegWithMode;
    else if (std::strcmp(text, "zlib") == 0)
        *storage = JptWriter::AlphaStorage::Zlib;
    else
        return false;
    return true;
}

bool ParseNumber(const char* text, long low, long high, long* value)
{
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return *end == '\0' && *value >= low && *value <= high;
}

bool WriteFile(const char* path, const std::string& file)
{
    FILE* out = std::fopen(path, "wb");
    const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    const bool closed = out && std::fclose(out) == 0;
    // A part of a file would pass for a damaged one.
    if (out && !(written && closed))
        std::remove(path);
    return written && closed;
}
}

int main(int argc, char** argv)
{
    JptWriter::AlphaStorage storage = JptWriter::AlphaStorage::Zlib;
    long quality = JptWriter::kDefaultQuality;
    long emblemSize = 0;
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; arg += 2) {
        if (std::strcmp(argv[arg], "--alpha") == 0) {
            if (!ParseAlpha(argv[arg + 1], &storage))
                return Usage();
        } else if (std::strcmp(argv[arg], "--quality") == 0) {
            if (!ParseNumber(argv[arg + 1], 1, 100, &quality))
                return Usage();
        } else if (std::strcmp(argv[arg], "--emblem") == 0) {
            if (!ParseNumber(argv[arg + 1], 1, kMaxEmblemSize, &emblemSize))
                return Usage();
        } else {
            return Usage();
        }
    }
    const int inputs = emblemSize > 0 ? 0 : 1;
    if (argc - arg != inputs + 1)
        return Usage();
    const char* input = inputs ? argv[arg] : "--emblem";
    const char* output = argv[arg + inputs];

    int width = int(emblemSize);
    int height = int(emblemSize);
    std::vector<unsigned char> emblem;
    unsigned char* pixels = nullptr;
    if (emblemSize > 0) {
        emblem = MakeEmblem(width);
        pixels = emblem.data();
    } else {
        int channels = 0;
        pixels = stbi_load(input, &width, &height, &channels, 4);
        if (!pixels) {
            std::fprintf(stderr, "jptenc: cannot read %s: %s\n", input, stbi_failure_reason());
            return 1;
        }
    }
    std::string file;
    std::string failure;
    try {
        file = JptWriter::EncodeJpt(pixels, uint32_t(width), uint32_t(height), storage, int(quality));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (emblem.empty())
        stbi_image_free(pixels);
    if (!failure.empty()) {
        std::fprintf(stderr, "jptenc: %s: %s\n", input, failure.c_str());
        return 1;
    }
    if (!WriteFile(output, file)) {
        std::fprintf(stderr, "jptenc: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
