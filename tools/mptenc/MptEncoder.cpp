// The texture writers. DCTZ bodies invert the decoder step by step: the colour conversion is the exact
// inverse of the decoder's integer one, chroma is averaged over the samples a halved plane keeps, the
// forward DCT is the orthonormal 2-D transform (the decoder's K is 1024 times its matrix), and a
// stored value is the rounded (F + B[k]) / m[k] with the decoder's own multipliers and biases.
#include "mptenc/MptEncoder.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MptEnc
{
namespace DCTZ = Plinth::VideoMemory::DCTZ;
namespace MPT = Plinth::VideoMemory::MPT;

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kBlock = DCTZ::kBlockSide;

// The JPEG example tables (natural order), scaled by quality as JPEG encoders do.
constexpr uint8_t kLumaSteps[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint8_t kChromaSteps[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                      24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Clamping comes before rounding, so the result fits a byte and the cast cannot wrap: 254.6 gives
// 255 and -3 gives 0.
uint8_t ClampByte(double value)
{
    return static_cast<uint8_t>(std::lround(std::min(255.0, std::max(0.0, value))));
}

// An AC term of 0 is stored as 127.5 T / m = 1020 / (Q + 8) in 8-bit mode and (q + 255) / 2 in 16-bit
// mode, so only entries for which these are whole numbers can store it; any other entry adds a bias of
// up to half a step to every zero term of the block.
constexpr uint8_t kZeroExactEntries[] = {2, 4, 7, 9, 12, 22, 26, 43, 52, 60, 77, 94, 162, 196, 247};

// The table entry whose step T (Q + 8) / 8 comes closest to the JPEG step; AC entries only from those
// that store zero exactly (the DC term has no bias).
std::array<uint8_t, 64> TableForQuality(const uint8_t* steps, int quality)
{
    // The clamp keeps the division below from meeting a 0.
    quality = std::min(100, std::max(1, quality));
    // Quality 50 gives 100 percent and leaves the steps as they are, 25 gives 200 percent, and 90
    // gives 20 percent, which turns a step of 16 into (320 + 50) / 100 = 3. At 100 the scale is 0
    // and the lower limit of 1 sets each step.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::array<uint8_t, 64> table{};
    for (uint32_t k = 0; k < 64; ++k) {
        const double step = std::min(255, std::max(1, (steps[k] * scale + 50) / 100));
        const double t = DCTZ::ScaleTables().scale[k];
        if (k == 0) {
            // Solves T (q + 8) / 8 = step for q. A step smaller than T would need a negative entry
            // and takes 0 instead.
            table[k] = static_cast<uint8_t>(std::min(255.0, std::max(0.0, std::round(8.0 * step / t - 8.0))));
            continue;
        }
        // The entries ascend and the comparison is strict, so of two equally close ones the
        // smaller, finer one stays.
        uint8_t best = kZeroExactEntries[0];
        for (uint8_t q : kZeroExactEntries)
            if (std::abs(t * (q + 8) / 8 - step) < std::abs(t * (best + 8) / 8 - step))
                best = q;
        table[k] = best;
    }
    return table;
}

// The odd quality nearest below the scaled one, so that zero terms are stored exactly.
uint8_t QualityFor(int quality)
{
    // Maps 1..100 onto 1..255: 50 gives 127, while 1 gives 2 and then 1 after the step down to an
    // odd number. The lower limit of 1 means the subtraction never reaches an even 0.
    const int q = std::min(255, std::max(1, std::min(100, std::max(1, quality)) * 255 / 100));
    return static_cast<uint8_t>(q % 2 ? q : q - 1);
}

// Sides up to 8 become 8 and larger ones the next multiple of 16, so 9 gives 16 and 17 gives 32. A
// plane halved from such a larger side still consists of whole 8-sample blocks; a side of 24 would
// halve to 12.
uint32_t PaddedSide(uint32_t side)
{
    return side <= kBlock ? kBlock : (side + 2 * kBlock - 1) / (2 * kBlock) * (2 * kBlock);
}

// A plane of doubles, rows in texture order.
struct Plane
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<double> values;
    Plane(uint32_t w, uint32_t h) : width(w), height(h), values(size_t(w) * h, 0.0) {}
    // Neither accessor checks its range; callers keep x below width and y below height.
    double& At(uint32_t x, uint32_t y) { return values[size_t(y) * width + x]; }
    double At(uint32_t x, uint32_t y) const { return values[size_t(y) * width + x]; }
};

// The decoder computes R = Y + floor((360 Cr - 46121) / 256) and the like; with the floors taken as
// half a step low on average this is a linear map, inverted here by Cramer's rule.
struct ColourInverse
{
    double m[3][3];
    double offset[3];

    ColourInverse()
    {
        // One row per output channel (red, green, blue) and one column per input (Y, Cb, Cr), in
        // 256ths as the decoder has them.
        const double a[3][3] = {{1, 0, DCTZ::kRedFromCr / 256.0},
                                {1, DCTZ::kGreenFromCb / 256.0, DCTZ::kGreenFromCr / 256.0},
                                {1, DCTZ::kBlueFromCb / 256.0, 0}};
        // The extra half is the average loss of the decoder's floor. For red the constant part
        // becomes -46121 / 256 - 0.5, about -180.66.
        offset[0] = DCTZ::kRedOffset / 256.0 - 0.5;
        offset[1] = DCTZ::kGreenOffset / 256.0 - 0.5;
        offset[2] = DCTZ::kBlueOffset / 256.0 - 0.5;
        const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // The cyclic indices leave out row c and column r of the matrix. They give the
                // cofactors their signs without a separate factor, and swapping r and c supplies
                // the transpose that the inverse needs.
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                m[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
            }
        }
    }

    // Undoes the constant part first and the matrix after it. A result outside 0 to 255 has no
    // counterpart among the decoder's samples and is clamped.
    void Apply(const uint8_t* rgb, double* ycc) const
    {
        const double v[3] = {rgb[0] - offset[0], rgb[1] - offset[1], rgb[2] - offset[2]};
        for (int r = 0; r < 3; ++r)
            ycc[r] = std::min(255.0, std::max(0.0, m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2]));
    }
};

// The plane's stored values of the blocks the mask selects, in raster order, 64 per block in the
// format's coefficient order.
std::vector<uint16_t> QuantisePlane(const Plane& plane, const std::vector<uint8_t>* map, uint8_t mask,
                                    const float* multiplier, uint32_t maxValue)
{
    // One row per frequency, one column per sample, built on the first call and shared by later
    // ones. With this scaling a block of constant value c has a DC term of 8c and no AC terms, so
    // the half level added to each sample below changes the DC term alone, by 4.
    static const std::vector<double> basis = [] {
        std::vector<double> b(64);
        for (uint32_t f = 0; f < 8; ++f)
            for (uint32_t x = 0; x < 8; ++x)
                b[f * 8 + x] = (f == 0 ? std::sqrt(0.5) : 1.0) * std::cos((2 * x + 1) * f * kPi / 16) / 2;
        return b;
    }();
    const DCTZ::SScaleTables& tables = DCTZ::ScaleTables();
    std::vector<uint16_t> out;
    const uint32_t across = plane.width / kBlock;
    for (uint32_t by = 0; by < plane.height / kBlock; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx) {
            // A skipped block leaves no gap in the output: the result holds 64 values for each
            // selected block only, and a reader needs the same map to place them. A null map
            // selects every block.
            if (map && ((*map)[size_t(by) * across + bx] & mask) == 0)
                continue;
            // The decoder's shifts floor: half a level up makes them round.
            double f[64];
            for (uint32_t y = 0; y < 8; ++y)
                for (uint32_t x = 0; x < 8; ++x)
                    f[y * 8 + x] = plane.At(bx * 8 + x, by * 8 + y) + 0.5;
            double columns[64];
            // The transform is separable: first down the columns, then along the rows, which takes
            // 1024 multiplications a block where the direct double sum would take 4096.
            for (uint32_t v = 0; v < 8; ++v) {
                for (uint32_t x = 0; x < 8; ++x) {
                    double sum = 0;
                    for (uint32_t y = 0; y < 8; ++y)
                        sum += f[y * 8 + x] * basis[v * 8 + y];
                    columns[v * 8 + x] = sum;
                }
            }
            for (uint32_t v = 0; v < 8; ++v) {
                for (uint32_t u = 0; u < 8; ++u) {
                    double sum = 0;
                    for (uint32_t x = 0; x < 8; ++x)
                        sum += columns[v * 8 + x] * basis[u * 8 + x];
                    const uint32_t k = v * 8 + u;
                    // Solves the decoder's F = stored x m - B for the stored value. The bias puts
                    // a zero AC term inside the range instead of at 0: with table entry 2 it is
                    // stored as 1020 / 10 = 102, and smaller values stand for negative terms.
                    // Terms beyond either end are clamped.
                    const double c = std::round((sum + tables.bias[k]) / multiplier[k]);
                    out.push_back(static_cast<uint16_t>(std::min<double>(maxValue, std::max(0.0, c))));
                }
            }
        }
    }
    return out;
}

// Writes one plane. The 16-bit form keeps the blocks one after another, while the 8-bit form
// groups by coefficient, all first terms and then all second ones, which puts similar bytes
// together for Deflate.
void AppendValues(std::string* stream, const std::vector<uint16_t>& values, bool sixteenBit)
{
    const size_t blocks = values.size() / 64;
    if (sixteenBit) {
        for (uint16_t v : values)
            PutU16(stream, v);
        return;
    }
    // Value k of block b lands at k x blocks + b: with 3 blocks, the second coefficient of the
    // first block is byte 3. The values were limited to 255 for this mode, so the cast to a byte
    // drops nothing.
    for (uint32_t k = 0; k < 64; ++k)
        for (size_t b = 0; b < blocks; ++b)
            stream->push_back(static_cast<char>(values[b * 64 + k]));
}

// Noise from 0 to 1 that depends on the position alone, so a pattern comes out the same on each
// run. The unsigned arithmetic is meant to wrap.
double Hash(uint32_t x, uint32_t y)
{
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (h & 0xFFFF) / 65535.0;
}

// PVRTC: the word order of the decoder (reflected Morton, the longer side's extra bits on top).
size_t MortonIndex(uint32_t bx, uint32_t by, uint32_t blocksX, uint32_t blocksY)
{
    // Both block counts must be powers of two. The bits below the shorter side are interleaved, y
    // in the even places and x in the odd ones; what is left can only come from the longer side.
    const uint32_t shorter = std::min(blocksX, blocksY);
    size_t index = 0;
    uint32_t shift = 0;
    for (uint32_t bit = 1; bit < shorter; bit <<= 1, ++shift)
        index |= size_t((by & bit) | (bx & bit) << 1) << shift;
    // The shorter side's coordinate has no bits at or above shift, so the OR yields the longer
    // side's remainder. In 8 x 2 blocks, block (5, 1) interleaves to 3, and the rest 5 >> 1 = 2
    // goes above two bits: 8 + 3 = 11.
    index |= size_t((bx | by) >> shift) << (2 * shift);
    return index;
}

// Colours A (bits 0..15 of the colour word, bit 0 the modulation flag) and B (bits 16..31).
uint32_t PvrtcColourWord(const double* mean)
{
    // Scales 0..255 to the full range of n bits with rounding: 128 in 5 bits is 15.56, stored as
    // 16.
    const auto bits = [](double v, int n) {
        return static_cast<uint32_t>(std::lround(v / 255.0 * ((1 << n) - 1)));
    };
    uint32_t a;
    uint32_t b;
    // A set top bit marks the opaque form, which has no alpha field and spends the bits on colour.
    // A mean alpha from 250 on counts as opaque; anything below keeps 3 bits of alpha and 4 or
    // fewer per colour channel.
    if (mean[3] >= 250) {
        a = 0x8000 | bits(mean[0], 5) << 10 | bits(mean[1], 5) << 5 | bits(mean[2], 4) << 1;
        b = 0x8000 | bits(mean[0], 5) << 10 | bits(mean[1], 5) << 5 | bits(mean[2], 5);
    } else {
        // Both colours come from the same mean. Blue in A has one bit less than in B because bit 0
        // is the modulation flag, left at 0 here.
        a = bits(mean[3], 3) << 12 | bits(mean[0], 4) << 8 | bits(mean[1], 4) << 4 | bits(mean[2], 3) << 1;
        b = bits(mean[3], 3) << 12 | bits(mean[0], 4) << 8 | bits(mean[1], 4) << 4 | bits(mean[2], 4);
    }
    return a | b << 16;
}

// Encodes one mip level with the mean colour of each block and no detail inside it. A block is 8
// bytes in both modes: 4 x 4 pixels at 4 bits or 8 x 4 at 2 bits.
std::string EncodePvrtcLevel(const Picture& picture, bool twoBitsPerPixel)
{
    const uint32_t blockWidth = twoBitsPerPixel ? 8 : 4;
    // A level has at least 2 x 2 blocks however small the picture is, so even a 1 x 1 level takes
    // 32 bytes.
    const uint32_t blocksX = std::max(picture.width / blockWidth, 2u);
    const uint32_t blocksY = std::max(picture.height / 4, 2u);
    std::string level(size_t(blocksX) * blocksY * 8, '\0');
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx) {
            double mean[4] = {0, 0, 0, 0};
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < blockWidth; ++x) {
                    // Where the minimum block count reaches past a small picture, its last column
                    // and row are repeated.
                    const uint8_t* p = picture.At(std::min(bx * blockWidth + x, picture.width - 1),
                                                  std::min(by * 4 + y, picture.height - 1));
                    for (int c = 0; c < 4; ++c)
                        mean[c] += p[c] / double(4 * blockWidth);
                }
            }
            std::string word;
            // The modulation word comes before the colour word. All zero, it selects colour A for
            // each pixel.
            PutU32(&word, 0);
            PutU32(&word, PvrtcColourWord(mean));
            // The eight bytes replace eight others, so the level keeps its size while blocks are
            // written out of order.
            level.replace(MortonIndex(bx, by, blocksX, blocksY) * 8, 8, word);
        }
    }
    return level;
}

// Averages 2 x 2 pixels for the next mip level. A side of 1 stays 1, and its single row or column
// is then counted twice.
Picture HalfSize(const Picture& picture)
{
    Picture half(std::max(picture.width / 2, 1u), std::max(picture.height / 2, 1u));
    for (uint32_t y = 0; y < half.height; ++y) {
        for (uint32_t x = 0; x < half.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx)
                        sum += picture.At(std::min(2 * x + dx, picture.width - 1),
                                          std::min(2 * y + dy, picture.height - 1))[c];
                // Adding 2 rounds to nearest: 10, 10, 11 and 11 sum to 42 and give 11. The four
                // channels are averaged separately, without weighting colour by alpha.
                half.At(x, y)[c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

bool IsPowerOfTwo(uint32_t v)
{
    // The AND clears the lowest set bit, which leaves 0 only if there was just one: 64 passes, 96
    // leaves 64 and fails. Zero needs its own test.
    return v != 0 && (v & (v - 1)) == 0;
}
}

// Writes the low 16 bits, low byte first. Higher bits are dropped silently, so callers check
// ranges beforehand.
void PutU16(std::string* out, uint32_t value)
{
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string* out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

std::string Deflate(const std::string& bytes)
{
    // compressBound gives the largest size the result can have. compress2 then replaces size with
    // the real length, and the string is cut to that.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

std::string ZstdCompress(const std::string& bytes)
{
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const size_t size = ZSTD_compress(&out[0], out.size(), bytes.data(), bytes.size(), 19);
    // A failed compression returns an empty string, which a real frame never is.
    out.resize(ZSTD_isError(size) ? 0 : size);
    return out;
}

std::string DeltaFilter(const std::string& bytes)
{
    std::string out = bytes;
    // Each byte becomes its difference from the same channel of the pixel before, modulo 256: reds
    // of 10, 12, 5 become 10, 2, 249. The difference is taken from the unfiltered input, not from
    // out, and runs on across row ends. The first pixel stays as it is.
    for (size_t i = 4; i < bytes.size(); ++i)
        out[i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) - static_cast<uint8_t>(bytes[i - 4]));
    return out;
}

Picture MakePattern(Pattern pattern, uint32_t width, uint32_t height)
{
    Picture picture(width, height);
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double size = std::min(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = picture.At(x, y);
            const double dx = x + 0.5 - cx;
            // Rows run bottom-up: a positive dy is the upper half of the picture.
            const double dy = y + 0.5 - cy;
            if (pattern == Pattern::Disc) {
                const double r = std::sqrt(dx * dx + dy * dy);
                // Sizes follow the shorter side: at 100 pixels the disc has a radius of 46 and its
                // white ring starts at 39.
                const double outer = 0.46 * size;
                const double ring = outer - 0.07 * size;
                static const uint8_t quarters[4][3] = {
                    {230, 40, 40}, {40, 200, 60}, {40, 70, 230}, {240, 220, 40}};
                // The quarters in table order are upper left, upper right, lower left and lower
                // right, so a picture that is flipped or mirrored shows at once.
                const uint8_t* c = quarters[(dy > 0 ? 0 : 2) + (dx < 0 ? 0 : 1)];
                const uint8_t white[3] = {255, 255, 255};
                if (r >= ring)
                    c = white;
                // The edge fades over one pixel: a centre exactly on the outer radius has coverage
                // 0.5 and alpha 128. Colour is not multiplied by alpha, and fully clear pixels are
                // black.
                const double coverage = std::min(1.0, std::max(0.0, outer - r + 0.5));
                for (int i = 0; i < 3; ++i)
                    p[i] = coverage > 0 ? c[i] : 0;
                p[3] = ClampByte(255 * coverage);
                continue;
            }
            const double u = x / double(width);
            const double v = y / double(height);
            // Slow gradients with a different course in each channel; the spots, the bar and the
            // grain are laid over them.
            double rgb[3] = {60 + 150 * u + 30 * std::sin(7 * v), 40 + 120 * v + 40 * std::sin(5 * u + 1),
                             90 + 80 * std::cos(4 * u - 3 * v)};
            // Two soft spots and a hard-edged bar.
            const double spot = std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6)) * 40);
            const double spot2 = std::exp(-((u - 0.7) * (u - 0.7) + (v - 0.3) * (v - 0.3)) * 90);
            rgb[0] += 90 * spot;
            rgb[1] += 70 * spot2;
            rgb[2] -= 50 * spot;
            if (u > 0.55 && u < 0.62 && v > 0.1 && v < 0.9) {
                rgb[0] = 240;
                rgb[1] = 235;
                rgb[2] = 225;
            }
            // The grain reaches 7 levels up or down and is the same for all three channels, so it
            // varies brightness rather than hue. Sums outside a byte are clamped below.
            const double grain = (Hash(x, y) - 0.5) * 14;
            for (int i = 0; i < 3; ++i)
                p[i] = ClampByte(rgb[i] + grain);
            p[3] = 255;
        }
    }
    return picture;
}

// An unknown name returns false and leaves *pattern unchanged.
bool ParsePattern(const std::string& name, Pattern* pattern)
{
    if (name == "disc")
        *pattern = Pattern::Disc;
    else if (name == "photo")
        *pattern = Pattern::Photo;
    else
        return false;
    return true;
}

// Writes the fields as given, without comparing them with the stream, so a caller can also build
// bodies whose header does not match. The version decides which fields exist; only the stream is
// compressed.
std::string PackDctzBody(const RawDctz& raw)
{
    std::string body;
    PutU16(&body, raw.version);
    PutU16(&body, raw.width);
    PutU16(&body, raw.height);
    if (raw.version >= DCTZ::kVersionUsedSize) {
        PutU16(&body, raw.usedWidth);
        PutU16(&body, raw.usedHeight);
    }
    if (raw.version >= DCTZ::kVersionBlockMap)
        body.push_back(static_cast<char>(raw.alphaFlag));
    // Tested for equality, unlike the fields above: only this version has the four quality bytes,
    // the 8-bit ones carry tables at the start of their stream.
    if (raw.version == DCTZ::kVersionQuality)
        body.append(reinterpret_cast<const char*>(raw.qualities.data()), raw.qualities.size());
    return body + Deflate(raw.stream);
}

// Returns an empty string with a message in *error, which must not be null, when the request
// cannot be stored. Otherwise it goes from colour planes through clear-pixel filling, chroma
// reduction and block map to the quantised stream.
std::string EncodeDctzBody(const Picture& picture, const DctzOptions& options, std::string* error)
{
    if (options.version < DCTZ::kVersionFirst || options.version > DCTZ::kVersionLast) {
        *error = "unknown DCTZ version";
        return "";
    }
    // 0xFFF0 is 65520, the largest multiple of 16 that fits 16 bits. A side of 65521 would be
    // padded to 65536 and be stored as 0.
    if (picture.width == 0 || picture.height == 0 || picture.width > 0xFFF0 || picture.height > 0xFFF0) {
        *error = "picture size out of range";
        return "";
    }
    const uint32_t width = PaddedSide(picture.width);
    const uint32_t height = PaddedSide(picture.height);
    if (options.version < DCTZ::kVersionUsedSize && (width != picture.width || height != picture.height)) {
        *error = "version 0x100 stores no used size: each side must be 8 or a multiple of 16";
        return "";
    }
    const bool sixteenBit = options.version == DCTZ::kVersionQuality;
    const bool hasMap = options.version >= DCTZ::kVersionBlockMap && options.alpha;
    // Versions before the block map have no way to leave alpha out, so they store the plane
    // whatever the option says. Later ones store it, and the map with it, only when asked.
    const bool hasAlpha = options.version < DCTZ::kVersionBlockMap || options.alpha;

    // Planes of the padded picture, its edges repeated.
    static const ColourInverse inverse;
    Plane y(width, height), cb(width, height), cr(width, height), a(width, height);
    for (uint32_t py = 0; py < height; ++py) {
        for (uint32_t px = 0; px < width; ++px) {
            const uint8_t* p = picture.At(std::min(px, picture.width - 1), std::min(py, picture.height - 1));
            double ycc[3];
            inverse.Apply(p, ycc);
            y.At(px, py) = ycc[0];
            cb.At(px, py) = ycc[1];
            cr.At(px, py) = ycc[2];
            a.At(px, py) = p[3];
        }
    }
    // The colour of clear pixels is never seen: they take the mean of the block's visible ones, which
    // keeps the block smooth instead of ringing at the edge of the visible part.
    for (uint32_t by = 0; by < height; by += kBlock) {
        for (uint32_t bx = 0; bx < width; bx += kBlock) {
            double sum[3] = {0, 0, 0};
            int visible = 0;
            for (uint32_t py = by; py < by + kBlock; ++py)
                for (uint32_t px = bx; px < bx + kBlock; ++px)
                    if (a.At(px, py) > 0) {
                        sum[0] += y.At(px, py);
                        sum[1] += cb.At(px, py);
                        sum[2] += cr.At(px, py);
                        ++visible;
                    }
            // A block without visible pixels has no mean, and dividing by its count would be a
            // division by zero. A fully visible one has nothing to fill.
            if (visible == 0 || visible == int(kBlock * kBlock))
                continue;
            for (uint32_t py = by; py < by + kBlock; ++py)
                for (uint32_t px = bx; px < bx + kBlock; ++px)
                    if (a.At(px, py) == 0) {
                        y.At(px, py) = sum[0] / visible;
                        cb.At(px, py) = sum[1] / visible;
                        cr.At(px, py) = sum[2] / visible;
                    }
        }
    }
    const uint32_t cw = DCTZ::ChromaSide(width);
    const uint32_t ch = DCTZ::ChromaSide(height);
    // Each sample is the mean of the pixels it stands for; the decoder interpolates between samples
    // only where they are close, so edges between pairs stay sharp.
    const uint32_t sx = width / cw;
    // Pixels per chroma sample in each direction: 2 where the side is halved, 1 where it is kept.
    const uint32_t sy = height / ch;
    Plane chroma[2] = {Plane(cw, ch), Plane(cw, ch)};
    for (int c = 0; c < 2; ++c) {
        const Plane& full = c == 0 ? cb : cr;
        for (uint32_t py = 0; py < ch; ++py) {
            for (uint32_t px = 0; px < cw; ++px) {
                // This runs after the filling above, so hidden colours do not bleed into the
                // visible samples through the average.
                double sum = 0;
                for (uint32_t dy = 0; dy < sy; ++dy)
                    for (uint32_t dx = 0; dx < sx; ++dx)
                        sum += full.At(px * sx + dx, py * sy + dy);
                chroma[c].At(px, py) = sum / (sx * sy);
            }
        }
    }

    std::vector<uint8_t> map;
    if (hasMap) {
        for (uint32_t by = 0; by < height / kBlock; ++by) {
            for (uint32_t bx = 0; bx < width / kBlock; ++bx) {
                // Alpha was copied from bytes, so comparing the doubles exactly is sound. A single
                // pixel of 254 in an opaque block makes it a coded one.
                bool allClear = true;
                bool allOpaque = true;
                for (uint32_t py = 0; py < kBlock; ++py) {
                    for (uint32_t px = 0; px < kBlock; ++px) {
                        const double alpha = a.At(bx * kBlock + px, by * kBlock + py);
                        allClear = allClear && alpha == 0;
                        allOpaque = allOpaque && alpha == 255;
                    }
                }
                map.push_back(allClear    ? DCTZ::kBlockEmpty
                              : allOpaque ? DCTZ::kBlockOpaque
                                          : DCTZ::kBlockCoded);
            }
        }
    }

    std::array<uint8_t, 64> tableA =
        options.explicitTables ? options.tableA : TableForQuality(kLumaSteps, options.quality);
    std::array<uint8_t, 64> tableB =
        options.explicitTables ? options.tableB : TableForQuality(kChromaSteps, options.quality);
    // Explicit qualities replace the derived ones. They reach the body in every case, but
    // PackDctzBody writes them only for the 16-bit version.
    std::array<uint8_t, 4> qualities = options.qualities;
    if (!options.explicitQualities)
        qualities.fill(QualityFor(options.quality));
    // Planes are numbered Y, Cb, Cr, alpha. In 8-bit mode alpha shares the luma table and both
    // chroma planes share the other; in 16-bit mode each plane has a quality of its own.
    float multipliers[4][64];
    for (uint32_t k = 0; k < 64; ++k) {
        for (int plane = 0; plane < 4; ++plane) {
            multipliers[plane][k] =
                sixteenBit ? DCTZ::QualityMultiplier(k, qualities[plane])
                           : DCTZ::TableMultiplier(k, plane == 1 || plane == 2 ? tableB[k] : tableA[k]);
        }
    }
    const uint32_t maxValue = sixteenBit ? 0xFFFF : 0xFF;

    // The order in the stream is fixed: the two tables (8-bit mode only), the block map if there
    // is one, then Y, Cb, Cr and alpha. Nothing in it marks where a part begins, so a reader
    // derives that from the header and the map.
    std::string stream;
    if (!sixteenBit) {
        stream.append(reinterpret_cast<const char*>(tableA.data()), 64);
        stream.append(reinterpret_cast<const char*>(tableB.data()), 64);
    }
    if (hasMap) {
        // Two bits a block, four blocks to a byte, the first in the lowest bits: block 5 goes to
        // bits 2 and 3 of byte 1.
        std::string packed(DCTZ::MapBytes(width, height), '\0');
        for (size_t b = 0; b < map.size(); ++b)
            packed[b / 4] = static_cast<char>(packed[b / 4] | map[b] << (2 * (b % 4)));
        stream += packed;
    }
    const std::vector<uint8_t>* mapOrNull = hasMap ? &map : nullptr;
    AppendValues(&stream, QuantisePlane(y, mapOrNull, DCTZ::kMaskColour, multipliers[0], maxValue),
                 sixteenBit);
    // Chroma takes no map because one of its blocks can cover up to four luma blocks of different
    // kinds. All of its blocks are therefore stored, even over clear areas.
    AppendValues(&stream, QuantisePlane(chroma[0], nullptr, 0, multipliers[1], maxValue), sixteenBit);
    AppendValues(&stream, QuantisePlane(chroma[1], nullptr, 0, multipliers[2], maxValue), sixteenBit);
    if (hasAlpha)
        AppendValues(&stream, QuantisePlane(a, mapOrNull, DCTZ::kMaskAlpha, multipliers[3], maxValue),
                     sixteenBit);

    RawDctz raw;
    raw.version = options.version;
    // The padded size describes the coded planes; the used size tells how much of them is picture.
    raw.width = static_cast<uint16_t>(width);
    raw.height = static_cast<uint16_t>(height);
    raw.usedWidth = static_cast<uint16_t>(picture.width);
    raw.usedHeight = static_cast<uint16_t>(picture.height);
    raw.alphaFlag = options.alpha ? 1 : 0;
    raw.qualities = qualities;
    raw.stream = std::move(stream);
    return PackDctzBody(raw);
}

// An empty body still gives the four magic bytes, so a failed EncodeDctzBody has to be noticed
// before this call.
std::string DctzFile(const std::string& body)
{
    std::string file;
    PutU32(&file, DCTZ::kFileMagic);
    return file + body;
}

namespace
{
std::string PixelBytes(const Picture& picture)
{
    return std::string(reinterpret_cast<const char*>(picture.rgba.data()), picture.rgba.size());
}

std::string SizeHeader(const Picture& picture)
{
    std::string out;
    PutU32(&out, picture.width);
    PutU32(&out, picture.height);
    return out;
}
}

// No compressed length is stored here, unlike in RgbsChunk: the zlib data runs to the end of the
// chunk.
std::string RgbzChunk(const Picture& picture)
{
    return SizeHeader(picture) + Deflate(DeltaFilter(PixelBytes(picture)));
}

std::string RgbsChunk(const Picture& picture)
{
    const std::string frame = ZstdCompress(DeltaFilter(PixelBytes(picture)));
    std::string out = SizeHeader(picture);
    PutU32(&out, static_cast<uint32_t>(frame.size()));
    return out + frame;
}

std::string RgbaChunk(const Picture& picture, uint16_t containerVersion)
{
    std::string out = SizeHeader(picture);
    // Container versions from this one on have one more word before the pixels, written as 0.
    // Without it a reader would take the first pixel for that word.
    if (containerVersion >= MPT::kVersionRGBAExtra)
        PutU32(&out, 0);
    return out + PixelBytes(picture);
}

// The sizes, flags and total are written as given and not checked against the levels, which arrive
// uncompressed and are deflated here.
std::string PvrzChunkRaw(uint16_t width, uint16_t height, uint16_t usedWidth, uint16_t usedHeight,
                         uint8_t flags, uint32_t totalSize, const std::string& levels)
{
    std::string out;
    PutU16(&out, width);
    PutU16(&out, height);
    PutU16(&out, usedWidth);
    PutU16(&out, usedHeight);
    out.push_back(static_cast<char>(flags));
    PutU32(&out, totalSize);
    return out + Deflate(levels);
}

std::string PvrzChunk(const Picture& picture, bool fourBitsPerPixel, bool mipmaps, std::string* error)
{
    // MortonIndex relies on powers of two. With the 16-bit limit the largest side is 32768.
    if (!IsPowerOfTwo(picture.width) || !IsPowerOfTwo(picture.height) || picture.width > 0xFFFF ||
        picture.height > 0xFFFF) {
        *error = "PVRTC sides must be powers of two";
        return "";
    }
    std::string levels = EncodePvrtcLevel(picture, !fourBitsPerPixel);
    Picture level = picture;
    // Levels follow from largest to smallest down to 1 x 1, each halved from the one before: 8 x 2
    // is followed by 4 x 1, 2 x 1 and 1 x 1.
    while (mipmaps && (level.width > 1 || level.height > 1)) {
        level = HalfSize(level);
        levels += EncodePvrtcLevel(level, !fourBitsPerPixel);
    }
    const uint8_t flags = fourBitsPerPixel ? MPT::kPVRZFourBitsPerPixel : 0;
    // The total is the size of all levels before compression.
    return PvrzChunkRaw(static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height),
                        static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height), flags,
                        static_cast<uint32_t>(levels.size()), levels);
}

uint32_t TagOf(MPT::EChunk kind)
{
    return MPT::kChunkTags[kind];
}

std::string BuildMpt(uint16_t version, const std::vector<MptEntry>& entries)
{
    std::string out;
    PutU32(&out, MPT::kMagic);
    PutU16(&out, version);
    PutU16(&out, static_cast<uint32_t>(entries.size()));
    // Offsets count from the start of the file, and the first chunk follows the table directly.
    // With an 8-byte header and two 8-byte entries it starts at 24; if it is 100 bytes long, the
    // second starts at 124.
    uint32_t offset = static_cast<uint32_t>(MPT::kHeaderSize + MPT::kEntrySize * entries.size());
    for (const MptEntry& entry : entries) {
        PutU32(&out, entry.tag);
        PutU32(&out, offset);
        offset += static_cast<uint32_t>(entry.chunk.size());
    }
    // The chunks must follow in the order of the table and without padding, since the offsets were
    // summed up that way.
    for (const MptEntry& entry : entries)
        out += entry.chunk;
    return out;
}
}
