/*
 * Decodes a PNG with stb_image, built privately into this source file, and copies the result into
 * the caller's picture, which stays untouched on failure.
 */
#include "support/PngFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace TestSupport
{
bool ReadPng(const std::string& path, SPngPicture* picture, std::string* error)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 forces RGBA output; channels receives the file's own count.
    unsigned char* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!rgba) {
        *error = path + ": " + stbi_failure_reason();
        return false;
    }
    picture->width = uint32_t(width);
    picture->height = uint32_t(height);
    picture->rgba.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    stbi_image_free(rgba);
    return true;
}
}
