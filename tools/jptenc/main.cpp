// jptenc: writes a picture file (PNG, TGA, BMP, JPEG... anything stb_image reads) as a JPT file.
//
//   jptenc [--alpha jpeg|jpeg-mode|zlib] [--quality N] INPUT OUTPUT
//
// --alpha picks how the alpha plane is stored: "jpeg" a grey JPEG without the mode word, "jpeg-mode"
// the same with the mode word, "zlib" (the default) a lossless zlib plane. --quality (1 to 100,
// default 90) is the JPEG quality of the colour image and of a JPEG alpha plane.
#include "jptenc/JptWriter.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: jptenc [--alpha jpeg|jpeg-mode|zlib] [--quality N] INPUT OUTPUT\n");
    return 2;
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
}

int main(int argc, char** argv)
{
    JptWriter::AlphaStorage storage = JptWriter::AlphaStorage::Zlib;
    int quality = JptWriter::kDefaultQuality;
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; arg += 2) {
        if (std::strcmp(argv[arg], "--alpha") == 0) {
            if (!ParseAlpha(argv[arg + 1], &storage))
                return Usage();
        } else if (std::strcmp(argv[arg], "--quality") == 0) {
            char* end = nullptr;
            const long value = std::strtol(argv[arg + 1], &end, 10);
            if (*end != '\0' || value < 1 || value > 100)
                return Usage();
            quality = int(value);
        } else {
            return Usage();
        }
    }
    if (argc - arg != 2)
        return Usage();
    const char* input = argv[arg];
    const char* output = argv[arg + 1];

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(input, &width, &height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "jptenc: cannot read %s: %s\n", input, stbi_failure_reason());
        return 1;
    }
    std::string file;
    try {
        file = JptWriter::EncodeJpt(pixels, uint32_t(width), uint32_t(height), storage, quality);
    } catch (const std::exception& error) {
        stbi_image_free(pixels);
        std::fprintf(stderr, "jptenc: %s: %s\n", input, error.what());
        return 1;
    }
    stbi_image_free(pixels);

    FILE* out = std::fopen(output, "wb");
    const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed) {
        // A part of a file would pass for a damaged one.
        if (out)
            std::remove(output);
        std::fprintf(stderr, "jptenc: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
