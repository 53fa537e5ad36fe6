// JPEG compression over libjpeg, zlib alpha planes and the JPT header.
#include "jptenc/JptWriter.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

namespace JptWriter
{
namespace
{
constexpr uint32_t kMaxJpegSide = 65500;
constexpr size_t kHeaderSize = 24;
constexpr size_t kExtendedHeaderSize = 28;
constexpr uint32_t kZlibMode = 1;

// Overwrites bytes in place; the string must already reach at least to at + 2.
void Put16(std::string& out, size_t at, uint32_t value)
{
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}

void Put32(std::string& out, size_t at, uint32_t value)
{
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}
}

std::string EncodeJpeg(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pixelBytes,
                       bool colour, int quality)
{
    // libjpeg's own error handler ends the process; everything it could refuse is checked first.
    if (width < 1 || height < 1 || width > kMaxJpegSide || height > kMaxJpegSide)
        throw std::invalid_argument("JPEG sides must be 1 to 65500 pixels");
    if (quality < 1 || quality > 100)
        throw std::invalid_argument("JPEG quality must be 1 to 100");
    if (pixelBytes < (colour ? 3u : 1u))
        throw std::invalid_argument("pixels too small for their samples");

    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which can already report
    // errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself. The pointer and size are final only
    // after jpeg_finish_compress, and freeing the memory is left to the caller.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = colour ? 3 : 1;
    info.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so that is set first; the call also resets
    // the sampling factors, so those are changed after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution chroma: texture art has sharp colour edges.
    for (int i = 0; i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * info.input_components);
    // jpeg_write_scanlines advances next_scanline, which drives the loop.
    while (info.next_scanline < height) {
        const uint8_t* in = pixels + size_t(info.next_scanline) * width * pixelBytes;
        // Packs the samples, since libjpeg expects them without gaps: for RGBA input in colour,
        // pixel 2 moves from bytes 8 to 10 of the line to bytes 6 to 8 of the row.
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(&row[size_t(x) * info.input_components], in + size_t(x) * pixelBytes,
                        size_t(info.input_components));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Copied out before the buffer is freed; jpeg_destroy_compress does not release it.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::string Deflate(const uint8_t* bytes, size_t size)
{
    // The bound covers the worst case, so the output cannot run out of room; the resize below
    // trims it to the real length.
    uLongf length = compressBound(uLong(size));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, bytes, uLong(size), Z_BEST_COMPRESSION) !=
        Z_OK)
        throw std::runtime_error("zlib cannot compress the alpha plane");
    out.resize(length);
    return out;
}

std::string AssembleJpt(const std::string& colourJpeg, const std::string& alphaData, AlphaStorage storage)
{
    const bool extended = storage != AlphaStorage::JpegWithoutMode;
    const size_t headerSize = extended ? kExtendedHeaderSize : kHeaderSize;
    std::string out(headerSize, '\0');
    Put16(out, 6, extended ? 1 : 0);
    Put32(out, 8, uint32_t(headerSize));
    Put32(out, 12, uint32_t(colourJpeg.size()));
    // With a mode word and a colour image of 1000 bytes, the colour starts at 28 and the alpha at
    // 1028.
    Put32(out, 16, uint32_t(headerSize + colourJpeg.size()));
    Put32(out, 20, uint32_t(alphaData.size()));
    if (extended)
        Put32(out, 24, storage == AlphaStorage::Zlib ? kZlibMode : 0);
    return out + colourJpeg + alphaData;
}

std::string EncodeJpt(const uint8_t* rgba, uint32_t width, uint32_t height, AlphaStorage storage, int quality)
{
    // Runs first for both kinds of alpha, so its checks reject bad sides before the plane is sized
    // from them.
    const std::string colour = EncodeJpeg(rgba, width, height, 4, true, quality);
    std::string alpha;
    if (storage == AlphaStorage::Zlib) {
        std::vector<uint8_t> plane(size_t(width) * height);
        // Alpha is the fourth byte of a pixel: pixel 2 is read from rgba[11].
        for (size_t i = 0; i < plane.size(); ++i)
            plane[i] = rgba[i * 4 + 3];
        alpha = Deflate(plane.data(), plane.size());
    } else {
        // Starting 3 bytes in with a step of 4 makes each alpha byte the grey sample. One byte is
        // copied per pixel, so the last read is the last byte of rgba.
        alpha = EncodeJpeg(rgba + 3, width, height, 4, false, quality);
    }
    return AssembleJpt(colour, alpha, storage);
}
}
