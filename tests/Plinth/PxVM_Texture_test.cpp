// GL textures on Mesa: each pixel format's upload read back through a render target, the size limit,
// PVRTC levels through the software decoder, glyph-sheet edits, render-surface images of each kind,
// render targets with their attachments and clears, the screen capture and the frame defaults.
#include "Plinth/PxVM_PVRTC.h"

#include "VideoMemoryFixture.h"

#include <string>

namespace
{
using namespace VideoMemoryTest;
using TestSupport::Rgba;
using VM::CTexture;
namespace R = Plinth::Render;

// Alpha is the lowest byte and is 255 when left out, so the tests below can write `Pixel(x, y) |
// 0xFF` to compare colour alone against these constants.
constexpr uint32_t kRed = Rgba(255, 0, 0);
constexpr uint32_t kGreen = Rgba(0, 255, 0);
constexpr uint32_t kBlue = Rgba(0, 0, 255);
constexpr uint32_t kWhite = Rgba(255, 255, 255);
// What sampling an incomplete texture gives.
constexpr uint32_t kIncomplete = Rgba(0, 0, 0, 255);

using Textures = VideoMemoryGL;

// Splits 16-bit texels into bytes, low byte first, so 0xF00F is stored as 0F F0. GL reads packed
// 16-bit formats in the host's byte order, so the tables built with this expect a little-endian
// machine.
std::vector<uint8_t> Bytes16(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes;
    for (const uint16_t value : values) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    return bytes;
}

TEST_F(Textures, EachPixelFormatUploadsItsTexelsBottomRowFirst)
{
    // Four 1 x 1 images joined end to end make one 2 x 2 image. Red and green come first in
    // memory, so they are the bottom row, with blue and white above them.
    std::vector<uint8_t> rgba = Solid(1, 1, kRed);
    for (const uint32_t colour : {kGreen, kBlue, kWhite}) {
        const std::vector<uint8_t> more = Solid(1, 1, colour);
        rgba.insert(rgba.end(), more.begin(), more.end());
    }
    struct Case
    {
        const char* name;
        uint32_t format;
        std::vector<uint8_t> pixels;
        uint32_t expected[4]; // (0, 0), (1, 0), (0, 1), (1, 1)
    };
    // The 4444 texels hold red in the top four bits and alpha in the bottom four, so 0xFFF0 is
    // white with alpha 0 and shows that alpha is really read. The 565 texels set one channel's
    // bits at a time: 0xF800, 0x07E0 and 0x001F. With GL's default row alignment of four, the
    // second alpha row would be read from offset 4, past the end of its four bytes.
    const Case cases[] = {
        {"RGBA 8888", Plinth::VideoMemory::FormatRGBA8888, rgba, {kRed, kGreen, kBlue, kWhite}},
        {"writable RGBA", Plinth::VideoMemory::FormatRGBA8888Mutable, rgba, {kRed, kGreen, kBlue, kWhite}},
        {"RGBA 4444",
         Plinth::VideoMemory::FormatRGBA4444,
         Bytes16({0xF00F, 0x0F0F, 0x00FF, 0xFFF0}),
         {kRed, kGreen, kBlue, Rgba(255, 255, 255, 0)}},
        {"RGB 565",
         Plinth::VideoMemory::FormatRGB565,
         Bytes16({0xF800, 0x07E0, 0x001F, 0xFFFF}),
         {kRed, kGreen, kBlue, kWhite}},
        // Rows of two bytes: tightly packed, not padded to four.
        {"alpha",
         Plinth::VideoMemory::FormatAlpha8,
         {0x00, 0x40, 0x80, 0xFF},
         {Rgba(0, 0, 0, 0x00), Rgba(0, 0, 0, 0x40), Rgba(0, 0, 0, 0x80), Rgba(0, 0, 0, 0xFF)}},
    };
    // The target has the same 2 x 2 size as the textures, so one texel falls on one pixel and no
    // filtering can blur the comparison.
    VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "target", 2, 2, false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VM::CTextureBase* texture =
            VM::AcquireTexture(m_Group, c.name, new TestData(c.format, 2, 2, c.pixels), true);
        // The flag has to be set for the alpha format and clear for the other four, so both
        // directions are checked.
        EXPECT_EQ((texture->GetFlags() & VM::kTextureAlphaOnly) != 0,
                  c.format == Plinth::VideoMemory::FormatAlpha8);
        // Pixel reads whichever framebuffer is bound, so the target is set in every turn before
        // the draw and the reads.
        VM::SetRenderTarget(target);
        DrawTexture(texture);
        EXPECT_EQ(Pixel(0, 0), c.expected[0]);
        EXPECT_EQ(Pixel(1, 0), c.expected[1]);
        EXPECT_EQ(Pixel(0, 1), c.expected[2]);
        EXPECT_EQ(Pixel(1, 1), c.expected[3]);
        VM::ReleaseTexture(m_Group, texture);
    }
    // GL keeps an error until it is asked for, so one check after the loop catches a failure from
    // any case, though it can't say which one.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Textures, TheMipmapFlagBuildsTheChainThatLinearSamplingNeeds)
{
    VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "target", 2, 2, false, false);
    // Both textures hold the same green texels and are drawn the same way; the mipmap flag alone
    // differs. An 8 x 8 texture on a 2 x 2 target shrinks by four, which calls for level 2 (8, 4,
    // 2). If the flag were set without the lower levels being built, the texture would be
    // incomplete and sample as black, not green.
    for (const bool mipmaps : {false, true}) {
        SCOPED_TRACE(mipmaps);
        VM::CTextureBase* texture = VM::AcquireTexture(
            m_Group, mipmaps ? "mipmapped" : "flat",
            new TestData(Plinth::VideoMemory::FormatRGBA8888, 8, 8, Solid(8, 8, kGreen), mipmaps), true);
        EXPECT_EQ((texture->GetFlags() & VM::kTextureHasMipmaps) != 0, mipmaps);
        VM::SetRenderTarget(target);
        DrawTexture(texture, true);
        EXPECT_EQ(Pixel(1, 1), kGreen);
    }
}

TEST_F(Textures, ATextureAsLargeAsTheGLAllowsIsAcceptedOneTexelMoreIsFatal)
{
    // The limit comes from the driver, so the test holds on any machine and has no size written
    // into it.
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    ASSERT_GT(maximum, 0);
    EXPECT_EQ(VM::GetMaxTextureSize(), static_cast<uint32_t>(maximum));
    const auto side = static_cast<uint32_t>(maximum);
    // One byte per texel and a height of 1 keep the largest allowed width down to `side` bytes.
    VM::CTextureBase* wide = VM::AcquireTexture(
        m_Group, "wide", new TestData(Plinth::VideoMemory::FormatAlpha8, side, 1, std::vector<uint8_t>(side)),
        true);
    EXPECT_EQ(wide->GetWidth(), side);

    // The expected text carries both numbers. With a limit of 16384 it reads "Texture width 16385
    // > 16384".
    const std::string widthMessage =
        "Texture width " + std::to_string(side + 1) + " > " + std::to_string(side);
    const std::string heightMessage =
        "Texture height " + std::to_string(side + 1) + " > " + std::to_string(side);
    // EXPECT_DEATH runs the statement in a child process, so the fatal exit leaves the texture
    // group here as it was. The pixel vector is empty: the size check has to stop the process
    // before an upload could read from it.
    EXPECT_DEATH(VM::AcquireTexture(m_Group, "wider",
                                    new TestData(Plinth::VideoMemory::FormatAlpha8, side + 1, 1, {}), true),
                 widthMessage);
    EXPECT_DEATH(VM::AcquireTexture(m_Group, "taller",
                                    new TestData(Plinth::VideoMemory::FormatAlpha8, 1, side + 1, {}), true),
                 heightMessage);
}

TEST_F(Textures, UnknownFormatsAreFatalAndTheDepthFormatMakesAnEmptyDepthImage)
{
    // Valid-looking sizes and pixels go with these numbers, so the format is the one thing left to
    // object to. The number is part of the expected message, which ties the exit to this case.
    for (const uint32_t format : {3u, 5u, 11u}) {
        SCOPED_TRACE(format);
        EXPECT_DEATH(VM::AcquireTexture(m_Group, "odd", new TestData(format, 2, 2, Solid(2, 2, 0)), true),
                     "Unsupported format " + std::to_string(format));
    }
    // No pixels are passed: a depth image gets storage and no contents.
    auto* depth = static_cast<CTexture*>(
        VM::AcquireTexture(m_Group, "depth", new TestData(Plinth::VideoMemory::FormatDepth, 4, 4, {}), true));
    ASSERT_NE(depth->GetGLTexture(), 0u);
    // Usable as a depth attachment.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth->GetGLTexture(), 0);
    // There is no colour attachment, so the result rests on the depth image alone. A texture whose
    // storage had a colour format could not be complete at the depth attachment point.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Creating a texture means binding it to set it up. The earlier binding has to be put back, or a
// caller that still counts on its own texture being bound would go on to edit the new one. Both a
// plain texture and a render target with depth are created between the bind and the query.
TEST_F(Textures, CreationKeepsTheCallersTextureBinding)
{
    GLuint mine = 0;
    glGenTextures(1, &mine);
    glBindTexture(GL_TEXTURE_2D, mine);
    VM::AcquireTexture(m_Group, "image",
                       new TestData(Plinth::VideoMemory::FormatRGBA8888, 2, 2, Solid(2, 2, 0)), true);
    VM::AcquireRenderTarget(m_Group, "target", 4, 4, true, false);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), mine);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &mine);
}

// PVRTC words whose two colours are opaque red: every texel decodes to red.
std::vector<uint8_t> RedPVRTC(size_t bytes)
{
    std::vector<uint8_t> data(bytes, 0);
    // A word is eight bytes: four of modulation, then two 16-bit colours stored low byte first.
    // 0xFC in bytes 5 and 7 makes each colour 0xFC00, which is the opaque bit plus five full red
    // bits. As the two colours are equal, the modulation doesn't matter. Testing `i + 8 <= bytes`
    // leaves a trailing part word at zero and avoids the wrap that `bytes - 8` would give for a
    // count of 0.
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
        data[i + 5] = 0xFC;
        data[i + 7] = 0xFC;
    }
    return data;
}

TEST_F(Textures, PVRTCUploadsTheLevelsItsByteCountHolds)
{
    // 8 x 8 at 4 bits per pixel: four levels (8, 4, 2, 1) of 2 x 2 words, 32 bytes each.
    ASSERT_EQ(VM::PVRTCLevelSize(8, 8, false), 32u);
    // The smallest levels still take a full 2 x 2 words, so a 1 x 1 level costs as much as the 8 x
    // 8 one. That is why the whole chain is 4 x 32 = 128 bytes.
    ASSERT_EQ(VM::PVRTCLevelSize(1, 1, false), 32u);
    struct Case
    {
        const char* name;
        uint32_t count;
        bool mipmaps;
        uint32_t expected;
    };
    // The first two cases pass the same 32 bytes and differ in the mipmap flag alone: level 0 is a
    // complete texture without mipmaps and an incomplete one with them. 48 bytes are level 0 and
    // half of level 1, which must count as one level. With 0 bytes there is no level at all, so
    // the texture is incomplete even without mipmaps.
    const Case cases[] = {
        {"level 0 only", 32, false, kRed},
        {"level 0 only, sampled through mipmaps", 32, true, kIncomplete},
        {"the whole chain", 128, true, kRed},
        // A count that ends inside level 1 uploads level 0 and reads nothing beyond the data.
        {"a cut level 1", 48, true, kIncomplete},
        {"nothing", 0, false, kIncomplete},
    };
    VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "target", 2, 2, false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> blocks = RedPVRTC(c.count);
        // The bytes are handed to CDataPVRTC and not freed here, so they come from malloc and not
        // from the vector. malloc(0) may return null; asking for at least one byte keeps the empty
        // case on a real pointer.
        auto* bytes = static_cast<uint8_t*>(std::malloc(c.count ? c.count : 1));
        // An empty vector's data() may be null, and memcpy must not be given a null pointer even
        // for a length of zero.
        if (!blocks.empty())
            std::memcpy(bytes, blocks.data(), blocks.size());
        auto* data = new VM::CDataPVRTC(8, 8, 8, 8, c.mipmaps, VM::CDataPVRTC::kVariantAlpha, bytes, c.count);
        EXPECT_TRUE(data->HasAlpha());
        EXPECT_FALSE(data->IsTwoBitsPerPixel());
        VM::CTextureBase* texture = VM::AcquireTexture(m_Group, c.name, data, true);
        VM::SetRenderTarget(target);
        // Drawing 8 x 8 on 2 x 2 shrinks by four, so the full chain is sampled below level 0 and
        // its smaller levels have to decode to red as well.
        DrawTexture(texture, true);
        EXPECT_EQ(Pixel(0, 0), c.expected);
        VM::ReleaseTexture(m_Group, texture);
    }
}

TEST_F(Textures, PVRTCWithoutAlphaIsOpaqueWhateverItsColoursEncode)
{
    // Zero words hold two fully transparent black colours.
    const struct
    {
        uint8_t variant;
        uint32_t expected;
    } cases[] = {{0, 0x000000FF}, {VM::CDataPVRTC::kVariantAlpha, 0x00000000}};
    VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "target", 2, 2, false, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        auto* bytes = static_cast<uint8_t*>(std::calloc(32, 1));
        auto* data = new VM::CDataPVRTC(8, 8, 8, 8, false, c.variant, bytes, 32);
        VM::CTextureBase* texture = VM::AcquireTexture(m_Group, "clear", data, true);
        VM::SetRenderTarget(target);
        DrawTexture(texture);
        EXPECT_EQ(Pixel(0, 0), c.expected);
        VM::ReleaseTexture(m_Group, texture);
    }
}

TEST_F(Textures, AlphaRegionsArePaddedToFourByteRowsAndOtherEditsTakeRGBA)
{
    // 3-pixel rows exercise the padding; a region over 4096 bytes takes the growing buffer.
    struct Case
    {
        uint32_t side, x, y, width, height;
    };
    // The small region has 6 bytes, padded to two rows of 4, and touches the sheet's right edge (1
    // + 3 = 4). The large one pads 101 to 104 bytes a row, and 104 x 50 = 5200 is over 4096. Both
    // start at least one pixel in, so there is a texel to the left to check.
    const Case cases[] = {{4, 1, 1, 3, 2}, {128, 5, 3, 101, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* sheet = static_cast<CTexture*>(
            VM::AcquireTexture(m_Group, "sheet",
                               new TestData(Plinth::VideoMemory::FormatAlpha8, c.side, c.side,
                                            std::vector<uint8_t>(c.side * c.side)),
                               true));
        std::vector<uint8_t> glyph(c.width * c.height);
        // Neighbouring texels differ by 7 and values repeat only after 256 texels, so a shifted
        // row gives wrong values. The small glyph is 1, 8, 15 and then 22, 29, 36.
        for (size_t i = 0; i < glyph.size(); ++i)
            glyph[i] = static_cast<uint8_t>(i * 7 + 1);
        // The glyph is passed tightly packed, with no padding of its own; its rows are `width`
        // bytes apart.
        sheet->UpdateRegion(c.x, c.y, c.width, c.height, glyph.data());
        VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "glyphs", c.side, c.side, false, false);
        VM::SetRenderTarget(target);
        DrawTexture(sheet);
        // A wrong row stride adds up from row to row, so the last row is where it shows most. For
        // the large region the samples are columns 0, 50 and 100 of rows 0 and 49.
        for (const uint32_t row : {0u, c.height - 1}) {
            for (const uint32_t column : {0u, c.width / 2, c.width - 1}) {
                EXPECT_EQ(Pixel(static_cast<int>(c.x + column), static_cast<int>(c.y + row)),
                          Rgba(0, 0, 0, glyph[row * c.width + column]))
                    << column << ", " << row;
            }
        }
        // The texel just left of the region must keep the zero the sheet was created with, so the
        // edit did not spill over.
        EXPECT_EQ(Pixel(static_cast<int>(c.x - 1), static_cast<int>(c.y)), Rgba(0, 0, 0, 0));

        sheet->ClearImage();
        VM::SetRenderTarget(target);
        DrawTexture(sheet);
        EXPECT_EQ(Pixel(static_cast<int>(c.x), static_cast<int>(c.y)), Rgba(0, 0, 0, 0));
        VM::ReleaseTexture(m_Group, sheet);
        VM::ReleaseTexture(m_Group, target);
    }

    auto* image = static_cast<CTexture*>(VM::AcquireTexture(
        m_Group, "image", new TestData(Plinth::VideoMemory::FormatRGBA8888Mutable, 2, 2, Solid(2, 2, kBlue)),
        true));
    const std::vector<uint8_t> red = Solid(1, 1, kRed);
    // This format takes four bytes a pixel, so a single red pixel is a whole region. Pixel (0, 0)
    // staying blue shows that the edit kept to its place.
    image->UpdateRegion(1, 0, 1, 1, red.data());
    VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "target", 2, 2, false, false);
    VM::SetRenderTarget(target);
    DrawTexture(image);
    EXPECT_EQ(Pixel(0, 0), kBlue);
    EXPECT_EQ(Pixel(1, 0), kRed);

    // Resizing changes the used width along with the real one. The contents are not looked at
    // until ClearImage has run; pixel (1, 0) was red before, so reading zero there means the image
    // was really cleared.
    image->Resize(4, 2);
    EXPECT_EQ(image->GetWidth(), 4u);
    EXPECT_EQ(image->GetUsedWidth(), 4u);
    EXPECT_EQ(image->GetHeight(), 2u);
    image->ClearImage();
    VM::SetRenderTarget(target);
    DrawTexture(image);
    EXPECT_EQ(Pixel(1, 0), Rgba(0, 0, 0, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Textures, ClearingAnImageOfManyRowBandsZeroesEveryRowToTheLast)
{
    // 2,048 bytes a row, uploaded in bands of some rows: 300 rows end in a part band.
    struct Case
    {
        const char* name;
        uint32_t format;
        uint32_t width;
        uint32_t bytesPerPixel;
        uint32_t filled;
    };
    // Both widths give the same 2,048 bytes a row: 512 x 4 and 2048 x 1. An alpha-only texture
    // samples with black colour, so its filled texels read as black with alpha 255.
    const Case cases[] = {{"RGBA", Plinth::VideoMemory::FormatRGBA8888Mutable, 512, 4, kWhite},
                          {"alpha", Plinth::VideoMemory::FormatAlpha8, 2048, 1, Rgba(0, 0, 0, 255)}};
    constexpr uint32_t kHeight = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* image = static_cast<CTexture*>(VM::AcquireTexture(
            m_Group, "image",
            new TestData(c.format, c.width, kHeight,
                         std::vector<uint8_t>(size_t{c.width} * kHeight * c.bytesPerPixel, 0xFF)),
            true));
        VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "target", c.width, kHeight, false, false);
        VM::SetRenderTarget(target);
        DrawTexture(image);
        // The top row is read before the clear to prove that it was filled. Without this, zeros
        // found afterwards could come from an upload that never reached it.
        EXPECT_EQ(Pixel(0, static_cast<int>(kHeight - 1)), c.filled);

        image->ClearImage();
        VM::SetRenderTarget(target);
        DrawTexture(image);
        // Starting from 1 and not 0 means that a read that wrote nothing would count as lit and
        // fail the test.
        std::vector<uint32_t> pixels(size_t{c.width} * kHeight, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(c.width), static_cast<GLsizei>(kHeight), GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        // Lit pixels are counted so that a failure gives one number and not up to 614,400 messages
        // (2048 x 300 in the alpha case).
        size_t lit = 0;
        for (const uint32_t pixel : pixels)
            lit += pixel != 0;
        EXPECT_EQ(lit, 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        VM::ReleaseTexture(m_Group, image);
        VM::ReleaseTexture(m_Group, target);
    }
}

TEST_F(Textures, EachRenderSurfaceKindMakesItsImage)
{
    struct Case
    {
        uint32_t kind;
        bool texture;
        GLenum renderBufferFormat;
        uint32_t flags;
        GLint filter;
    };
    // Colour and sampled depth are textures, the other three are renderbuffers, and the unused
    // column of each row is 0. The flags column lists what is added to kTextureRenderTarget.
    // Sampled depth uses nearest filtering, where colour uses linear.
    const Case cases[] = {
        {Plinth::SurfaceColour, true, 0, 0, GL_LINEAR},
        {Plinth::SurfaceDepth, false, GL_DEPTH_COMPONENT16, VM::kTextureHasDepth, 0},
        {Plinth::SurfaceDepthTexture, true, 0, VM::kTextureHasDepth, GL_NEAREST},
        {Plinth::SurfaceStencil, false, GL_STENCIL_INDEX8, VM::kTextureHasStencil, 0},
        {Plinth::SurfaceDepthStencil, false, GL_DEPTH24_STENCIL8,
         VM::kTextureHasDepth | VM::kTextureHasStencil, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The width and height differ, so swapping them would be noticed.
        auto* image = static_cast<CTexture*>(
            VM::AcquireRenderSurface(m_Group, "image", 8, 4, c.kind, Plinth::kSurfaceAllViews));
        EXPECT_TRUE(image->IsRenderTarget());
        EXPECT_EQ(image->GetFrameBuffer(), nullptr);
        EXPECT_EQ(image->GetFlags(), VM::kTextureRenderTarget | c.flags);
        EXPECT_EQ(image->GetWidth(), 8u);
        EXPECT_EQ(image->GetHeight(), 4u);
        // An image owns either a texture or a renderbuffer, never both and never neither.
        EXPECT_EQ(image->GetGLTexture() != 0, c.texture);
        EXPECT_EQ(image->GetGLRenderBuffer() != 0, !c.texture);
        if (c.texture) {
            GLint filter = 0;
            glBindTexture(GL_TEXTURE_2D, image->GetGLTexture());
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
            EXPECT_EQ(filter, c.filter);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &filter);
            EXPECT_EQ(filter, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
        } else {
            GLint format = 0;
            glBindRenderbuffer(GL_RENDERBUFFER, image->GetGLRenderBuffer());
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
            EXPECT_EQ(static_cast<GLenum>(format), c.renderBufferFormat);
        }
        // The names are copied out first because the image must not be used after its release.
        // They then show that the GL object itself was deleted.
        const GLuint texture = image->GetGLTexture();
        const GLuint renderBuffer = image->GetGLRenderBuffer();
        VM::ReleaseTexture(m_Group, image);
        EXPECT_FALSE(texture && glIsTexture(texture));
        EXPECT_FALSE(renderBuffer && glIsRenderbuffer(renderBuffer));
    }
    EXPECT_DEATH(VM::AcquireRenderSurface(m_Group, "bad", 8, 8, 5, 0), "Unsupported render surface kind 5");
}

TEST_F(Textures, AScreenSizedImageAllocatesTheViewportAndKeepsTheAskedSizeAsUsed)
{
    // 64 x 64 limited to 2:1 leaves a 64 x 32 viewport.
    R::SetAspectRatioMin(2.0f);
    // The asked 10 x 12 is far from the viewport's 64 x 32, so the two sizes can't be mistaken for
    // each other in the checks.
    VM::CTextureBase* image = VM::AcquireRenderSurface(m_Group, "screen", 10, 12, Plinth::SurfaceColour,
                                                       Plinth::kSurfaceSharedSize);
    EXPECT_EQ(image->GetWidth(), 64u);
    EXPECT_EQ(image->GetHeight(), 32u);
    EXPECT_EQ(image->GetUsedWidth(), 10u);
    EXPECT_EQ(image->GetUsedHeight(), 12u);
    // The limit belongs to the renderer and not to this image, so it is lifted again for whatever
    // runs next. The checks above are EXPECTs, which don't leave the function, so this line is
    // reached even when one fails.
    R::ClearAspectRatioLimits();
}

TEST_F(Textures, SystemImagesStandForThePlatformsBuffersAndDeleteNoneOfThem)
{
    // A renderbuffer made here plays the platform's colour buffer. Its 4 x 4 storage need not
    // match the screen, as the test compares names and draws nothing. Binding it once matters:
    // until then glIsRenderbuffer would not recognise the name.
    GLuint platformBuffer = 0;
    glGenRenderbuffers(1, &platformBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, platformBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    R::SetBackBufferSize(kScreen, kScreen, platformBuffer);

    const uint32_t systemFlags = Plinth::kSurfaceSystemImage | Plinth::kSurfaceSharedSize;
    auto* colour = static_cast<CTexture*>(
        VM::AcquireRenderSurface(m_Group, "colour", 0, 0, Plinth::SurfaceColour, systemFlags));
    auto* stencil = static_cast<CTexture*>(VM::AcquireRenderSurface(
        m_Group, "stencil", 0, 0, Plinth::SurfaceStencil, Plinth::kSurfaceSystemImage));
    EXPECT_EQ(colour->GetGLTexture(), 0u);
    // The system image holds the platform's own name and not a new buffer, so releasing it must
    // not delete that name. The glIsRenderbuffer check after the releases covers this.
    EXPECT_EQ(colour->GetGLRenderBuffer(), platformBuffer);
    // The platform has no depth or stencil buffer of its own here.
    EXPECT_EQ(stencil->GetGLTexture(), 0u);
    EXPECT_EQ(stencil->GetGLRenderBuffer(), 0u);
    VM::ReleaseTexture(m_Group, colour);
    VM::ReleaseTexture(m_Group, stencil);
    EXPECT_TRUE(glIsRenderbuffer(platformBuffer));

    // The back buffer forgets the name before the buffer is deleted, so the renderer is not left
    // pointing at a dead one.
    R::SetBackBufferSize(kScreen, kScreen, 0);
    glDeleteRenderbuffers(1, &platformBuffer);
}

TEST_F(Textures, RenderTargetsGetTheSurfacesAndAttachmentsAskedFor)
{
    struct Case
    {
        bool depth, stencil;
        const char* depthSurface;
        GLint depthAttachment, stencilAttachment;
        uint32_t flags;
    };
    // The target is named "t", and its surfaces get keys in upper case with a suffix. A
    // stencil-only target still keeps its image in the depth surface under "T_$DEPTH", though GL
    // sees it at the stencil point alone. With both asked for, one surface serves the two
    // attachment points.
    const Case cases[] = {
        {false, false, nullptr, GL_NONE, GL_NONE, 0},
        {true, false, "T_$DEPTH", GL_RENDERBUFFER, GL_NONE, VM::kTextureHasDepth},
        {false, true, "T_$DEPTH", GL_NONE, GL_RENDERBUFFER, VM::kTextureHasStencil},
        {true, true, "T_$DEPTH_$STENCIL", GL_RENDERBUFFER, GL_RENDERBUFFER,
         VM::kTextureHasDepth | VM::kTextureHasStencil},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << c.stencil);
        VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "t", 8, 8, c.depth, c.stencil);
        EXPECT_EQ(target->GetFlags(), VM::kTextureRenderTarget | c.flags);
        ASSERT_NE(target->GetColourSurface(), nullptr);
        EXPECT_STREQ(target->GetColourSurface()->GetKey(), "T_$COLOR");
        EXPECT_EQ(Plinth::RenderSurface::GetFlags(target->GetColourSurface()), Plinth::kSurfaceAllViews);
        if (c.depthSurface) {
            ASSERT_NE(target->GetDepthSurface(), nullptr);
            EXPECT_STREQ(target->GetDepthSurface()->GetKey(), c.depthSurface);
        } else {
            EXPECT_EQ(target->GetDepthSurface(), nullptr);
        }

        VM::SetRenderTarget(target);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Asks the bound framebuffer what sits at an attachment point, so the target has to be set
        // first. An empty point reports GL_NONE.
        const auto type = [](GLenum attachment) {
            GLint value = GL_NONE;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &value);
            return value;
        };
        EXPECT_EQ(type(GL_COLOR_ATTACHMENT0), GL_TEXTURE);
        EXPECT_EQ(type(GL_DEPTH_ATTACHMENT), c.depthAttachment);
        EXPECT_EQ(type(GL_STENCIL_ATTACHMENT), c.stencilAttachment);
        // The viewport must follow the target: 8 x 8 here, not the size of the screen.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 8);
        EXPECT_EQ(viewport[3], 8);
        // The target is taken out of use before it is released. The count going back to the
        // baseline shows that its surfaces' images went with it.
        VM::SetBackBufferTarget();
        VM::ReleaseTexture(m_Group, target);
        EXPECT_EQ(VM::GetCachedTextureCount(), m_Baseline);
    }
}

TEST_F(Textures, TheRenderTargetVariantNeedsColourAndKeepsItsValue)
{
    // The two flags after the size ask for colour and depth, and the last argument is a value the
    // texture only keeps. Asking for depth without colour, as the death check below does, is
    // fatal.
    auto* target = new CTexture("variant", 4, 4, true, true, 42);
    EXPECT_EQ(target->GetValue(), 42);
    EXPECT_NE(target->GetDepthSurface(), nullptr);
    EXPECT_EQ(target->GetFlags(), VM::kTextureRenderTarget | VM::kTextureHasDepth);
    delete target;
    EXPECT_DEATH(new CTexture("variant", 4, 4, false, true, 1), "Failed to create framebuffer");
}

TEST_F(Textures, ARenderTargetDrawsIntoItsColourImageWhichSamplersThenBind)
{
    VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "target", 8, 8, true, false);
    const VM::CTextureBase* image =
        Plinth::RenderSurface::GetTexture(target->GetColourSurface(), Plinth::Multiview::GetCurrentView(), 0);
    ASSERT_NE(image, nullptr);
    // A render target stands for the texture of its colour surface when it is sampled, so the name
    // comes from that surface's image. A null texture gives name 0, which GL takes as no texture.
    EXPECT_EQ(CTexture::GetGLName(target), static_cast<const CTexture*>(image)->GetGLTexture());
    EXPECT_EQ(CTexture::GetGLName(nullptr), 0u);

    const float red[4] = {1, 0, 0, 1};
    Plinth::ColourClears colours;
    colours.clear[0] = true;
    colours.colour[0] = red;
    R::ClearRenderTarget(target->GetFrameBuffer(), true, 1.0f, colours);
    EXPECT_EQ(Pixel(3, 3), kRed);

    // Sampled on the screen.
    VM::SetBackBufferTarget();
    // The screen is made blue first, so red at the pixel can only come from drawing the target.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTexture(target);
    EXPECT_EQ(Pixel(10, 50) | 0xFF, kRed);

    // An alias is bound in the texture's place.
    VM::CTextureBase* green = VM::AcquireTexture(
        m_Group, "green", new TestData(Plinth::VideoMemory::FormatRGBA8888, 2, 2, Solid(2, 2, kGreen)), true);
    // While an alias is set, drawing `green` samples the target and shows red. Taking the alias
    // away brings back its own texels, so the alias replaces nothing for good.
    green->SetAlias(target);
    EXPECT_EQ(green->GetEffective(), target);
    DrawTexture(green);
    EXPECT_EQ(Pixel(10, 50) | 0xFF, kRed);
    green->SetAlias(nullptr);
    DrawTexture(green);
    EXPECT_EQ(Pixel(10, 50) | 0xFF, kGreen);
}

TEST_F(Textures, ClearingAFrameBufferGivesEachColourSurfaceItsColourAndClearsDepth)
{
    using Plinth::RenderSurface;
    RenderSurface* depth =
        RenderSurface::Create("mrt_depth", 4, 4, Plinth::SurfaceDepth, Plinth::kSurfaceAllViews);
    RenderSurface* first =
        RenderSurface::Create("mrt_a", 4, 4, Plinth::SurfaceColour, Plinth::kSurfaceAllViews);
    RenderSurface* second =
        RenderSurface::Create("mrt_b", 4, 4, Plinth::SurfaceColour, Plinth::kSurfaceAllViews);
    Plinth::FrameBufferObject* frameBuffer = VM::CreateFrameBufferObject(depth, first, second);
    ASSERT_EQ(frameBuffer->m_ColourCount, 2u);

    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    Plinth::ColourClears colours;
    colours.clear[0] = colours.clear[1] = true;
    colours.colour[0] = red;
    colours.colour[1] = green;
    R::SetRenderTargetObject(frameBuffer);
    R::ClearRenderTarget(frameBuffer, true, 1.0f, colours);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The clear has to leave the frame buffer bound, since the reads that follow use whichever one
    // is bound.
    EXPECT_EQ(static_cast<uint32_t>(bound), frameBuffer->m_GLNames[0]);
    // Pixel reads one colour attachment, and glReadBuffer picks it. The choice is part of the
    // framebuffer's state, so it is set back to the first attachment for the depth checks below.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(Pixel(1, 1), kRed);
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    EXPECT_EQ(Pixel(1, 1), kGreen);
    glReadBuffer(GL_COLOR_ATTACHMENT0);

    // A quad at depth 0.5 passes a LESS test where the depth was cleared to 1, not to 0.25.
    const RGBA blue(0, 0, 255, 255);
    const sgVertex quad[4] = {
        sgVertex(Plinth::V3{1792, 2304, 0}, blue), sgVertex(Plinth::V3{2304, 2304, 0}, blue),
        sgVertex(Plinth::V3{2304, 1792, 0}, blue), sgVertex(Plinth::V3{1792, 1792, 0}, blue)};
    const struct
    {
        float depth;
        uint32_t expected;
    } cases[] = {{1.0f, kBlue}, {0.25f, kRed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        // The first surface is cleared to red again in both turns, so blue left over from the
        // first quad can't pass for a new one. In the first turn 0.5 < 1 lets the quad through and
        // the pixel is blue. In the second 0.5 < 0.25 fails and the red stays.
        colours.clear[1] = false;
        R::ClearRenderTarget(frameBuffer, true, c.depth, colours);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        sgBegin();
        sgSetMatrixMode(kSgMatrixScreen);
        sgSetTexture(nullptr);
        sgDraw(kSgQuads, quad, 4);
        sgEnd();
        glDisable(GL_DEPTH_TEST);
        EXPECT_EQ(Pixel(2, 2), c.expected);
    }
    VM::SetBackBufferTarget();
    // The order matters: the frame buffer is first taken out of use, then deleted, and then the
    // surfaces it was built from.
    VM::DeleteFrameBufferObject(frameBuffer);
    for (RenderSurface* surface : {depth, first, second})
        RenderSurface::Destroy(surface);
}

TEST_F(Textures, TheBackBufferIsClearedWithOneClearOfTheSystemFramebuffer)
{
    Plinth::FrameBufferObject* backBuffer = R::GetBackBuffer();
    ASSERT_NE(backBuffer, nullptr);
    // White differs from the green asked for below, so a clear that should not happen would show
    // at once.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const float green[4] = {0, 1, 0, 1};
    Plinth::ColourClears colours;
    colours.colour[0] = green;
    // The colour flag decides; a colour alone clears nothing.
    R::ClearRenderTarget(backBuffer, false, 1.0f, colours);
    EXPECT_EQ(Pixel(5, 5) | 0xFF, kWhite);
    colours.clear[0] = true;
    R::ClearRenderTarget(backBuffer, false, 1.0f, colours);
    EXPECT_EQ(Pixel(5, 5) | 0xFF, kGreen);
    // Name 0 is GL's own default framebuffer. `bound` starts at -1 so that the 0 expected further
    // down has to come from the query.
    EXPECT_EQ(backBuffer->m_GLNames[0], 0u);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(Textures, CopyFromScreenDrawsTheCapturedRegionOverTheWholeTarget)
{
    // Screen quadrants: red bottom-left, green bottom-right, blue top-left, white top-right.
    VM::SetBackBufferTarget();
    // glClear keeps to the scissor box, so four clears paint the four 32 x 32 quarters. The test
    // is switched off again before the capture, or drawing would stay limited to the last quarter.
    glEnable(GL_SCISSOR_TEST);
    const struct
    {
        int x, y;
        float r, g, b;
    } quadrants[] = {{0, 0, 1, 0, 0}, {32, 0, 0, 1, 0}, {0, 32, 0, 0, 1}, {32, 32, 1, 1, 1}};
    for (const auto& q : quadrants) {
        glScissor(q.x, q.y, 32, 32);
        glClearColor(q.r, q.g, q.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "copy", 8, 8, false, false);
    ASSERT_NE(VM::GetSystemRenderTarget(), nullptr);
    target->CopyFromScreen(0.0f, 0.0f, 1.0f, 1.0f);
    // The capture doesn't return to an earlier target: it leaves the back buffer set and the depth
    // test on, and callers have to expect both.
    EXPECT_EQ(R::GetRenderTargetObject(), R::GetBackBuffer());
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(VM::GetSystemRenderTarget()->GetUsedWidth(), static_cast<uint32_t>(kScreen));

    // Texture v runs 1 - vMin at the target's bottom edge to 1 - vMax at its top: the capture lands
    // upside down.
    EXPECT_EQ(TargetPixel(target, 1, 1) | 0xFF, kBlue);
    EXPECT_EQ(TargetPixel(target, 6, 1) | 0xFF, kWhite);
    EXPECT_EQ(TargetPixel(target, 1, 6) | 0xFF, kRed);
    EXPECT_EQ(TargetPixel(target, 6, 6) | 0xFF, kGreen);

    // The left half only.
    target->CopyFromScreen(0.0f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(TargetPixel(target, 1, 1) | 0xFF, kBlue);
    EXPECT_EQ(TargetPixel(target, 6, 1) | 0xFF, kBlue);
    EXPECT_EQ(TargetPixel(target, 6, 6) | 0xFF, kRed);
}

TEST_F(Textures, FrameDefaultsAndTheSystemFrameBufferBinding)
{
    // Culling and blending start as the opposite of what is expected, so the checks can't pass on
    // state that was already right.
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    VM::PrepareFrameState();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);

    VM::CTextureBase* target = VM::AcquireRenderTarget(m_Group, "target", 8, 8, false, false);
    VM::SetRenderTarget(target);
    EXPECT_EQ(VM::GetRenderTarget(), target);
    // Binding the system framebuffer must also update the renderer's own record, or it would still
    // take `target` for the current one. The record and GL's binding are therefore both checked.
    VM::BindSystemFrameBuffer();
    EXPECT_EQ(VM::GetRenderTarget(), nullptr);
    EXPECT_EQ(R::GetRenderTargetObject(), R::GetBackBuffer());
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    // PrepareFrameState turned these on; they are switched off so that they don't affect drawing
    // done later in the same context.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}
}
