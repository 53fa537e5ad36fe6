// GL textures, render-surface images, render targets, frame-buffer objects and the screen capture.
// Creation keeps the caller's GL_TEXTURE_2D binding: drawing code that bound a texture for its next
// draw (a glyph sheet being filled mid-text, say) must not find another one bound.
#include "Plinth/PxVM_Texture.h"

#include "Plinth/Multiview.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory_private.h"
#include "Plinth/Plinth_OpenGL_Program.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/PxVM_PVRTC.h"
#include "Plinth/RenderSurface_private.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Plinth::VideoMemory
{
namespace
{
using OpenGL::CContextScope;

constexpr GLenum kPVRTC_RGB_4BPP = 0x8C00;
constexpr GLenum kPVRTC_RGB_2BPP = 0x8C01;
constexpr GLenum kPVRTC_RGBA_4BPP = 0x8C02;
constexpr GLenum kPVRTC_RGBA_2BPP = 0x8C03;
constexpr const char* kPVRTCExtension = "GL_IMG_texture_compression_pvrtc";
constexpr const char* kSystemRenderTargetName = "$SYSTEM_RTT";
constexpr const char* kSplashTextureName = "APP_SPLASHSCREEN";
constexpr size_t kRepackStaticSize = 4096;
constexpr uint32_t kRowAlignment = 4;
// The most a cleared image uploads at once.
constexpr size_t kClearBandBytes = 256 * 1024;

// Virtual-screen corners of the visible window (simple geometry's screen matrix).
constexpr float kScreenMin = 1792.0f;
constexpr float kScreenMax = 2304.0f;

uint32_t g_MaxTextureSize = 0;
CTexture* g_SystemRenderTarget = nullptr;
GLuint g_ScratchFramebuffer = 0;
GLuint g_SystemFramebuffer = 0;
// The platform's depth render buffer; this platform has none of its own.
constexpr GLuint kSystemDepthRenderBuffer = 0;
enum class EQueried
{
    Unknown,
    Yes,
    No,
};
EQueried g_NativePVRTC = EQueried::Unknown;
uint64_t g_LastSerial = 0;

uint8_t g_RepackStatic[kRepackStaticSize];
std::vector<uint8_t> g_RepackHeap;

GLuint SystemColourRenderBuffer()
{
    return Render::GetColourRenderBuffer();
}

uint64_t NextSerial()
{
    return ++g_LastSerial;
}

// Keeps the caller's texture binding on the active unit.
class CTextureBindingScope
{
public:
    CTextureBindingScope() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_Previous); }
    ~CTextureBindingScope() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Previous)); }
    CTextureBindingScope(const CTextureBindingScope&) = delete;
    CTextureBindingScope& operator=(const CTextureBindingScope&) = delete;

private:
    GLint m_Previous = 0;
};

// Rows of 1- and 2-byte pixels are tightly packed: the default alignment of 4 would read past them.
class CUnpackAlignmentScope
{
public:
    explicit CUnpackAlignmentScope(GLint alignment)
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_Previous);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    ~CUnpackAlignmentScope() { glPixelStorei(GL_UNPACK_ALIGNMENT, m_Previous); }
    CUnpackAlignmentScope(const CUnpackAlignmentScope&) = delete;
    CUnpackAlignmentScope& operator=(const CUnpackAlignmentScope&) = delete;

private:
    GLint m_Previous = kRowAlignment;
};

bool HasNativePVRTC()
{
    if (g_NativePVRTC == EQueried::Unknown) {
        g_NativePVRTC = EQueried::No;
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const auto* name =
                reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name && std::strcmp(name, kPVRTCExtension) == 0)
                g_NativePVRTC = EQueried::Yes;
        }
    }
    return g_NativePVRTC == EQueried::Yes;
}

GLsizei Size(uint32_t value)
{
    return static_cast<GLsizei>(value);
}

uint32_t CurrentViewIndex()
{
    const Multiview::CView* view = Multiview::GetCurrentView();
    return view && view->GetIndex() < kFrameBufferViews ? view->GetIndex() : 0;
}

uint32_t FrameParity()
{
    return Render::GetFrameIndex() & 1;
}

// The image a surface stands for now; a full render target as an image stands for its own depth or
// colour surface's image.
const CTexture* SurfaceImage(const RenderSurface* surface, bool depthRole)
{
    if (!surface)
        return nullptr;
    const Multiview::CView* view = Multiview::GetCurrentView();
    const CTextureBase* image = RenderSurface::GetTexture(surface, view, FrameParity());
    if (image && image->GetFrameBuffer()) {
        const RenderSurface* inner = depthRole ? image->GetDepthSurface() : image->GetColourSurface();
        image = inner ? RenderSurface::GetTexture(inner, view, FrameParity()) : nullptr;
    }
    return dynamic_cast<const CTexture*>(image);
}

bool HasGLObject(const CTexture* image)
{
    return image && (image->GetGLTexture() != 0 || image->GetGLRenderBuffer() != 0);
}

uint64_t SerialOf(const CTexture* image)
{
    return image ? image->GetSerial() : 0;
}

struct SResolved
{
    const CTexture* depth = nullptr;
    const CTexture* colour[kMaxColourSurfaces] = {};
    uint64_t serials[1 + kMaxColourSurfaces] = {};
    bool anyGLObject = false;
};

SResolved Resolve(const FrameBufferObject& frameBuffer)
{
    SResolved resolved;
    resolved.depth = SurfaceImage(frameBuffer.m_Depth, true);
    resolved.serials[0] = SerialOf(resolved.depth);
    resolved.anyGLObject = HasGLObject(resolved.depth);
    for (uint32_t i = 0; i < frameBuffer.m_ColourCount; ++i) {
        resolved.colour[i] = SurfaceImage(frameBuffer.m_Colour[i], false);
        resolved.serials[1 + i] = SerialOf(resolved.colour[i]);
        resolved.anyGLObject = resolved.anyGLObject || HasGLObject(resolved.colour[i]);
    }
    return resolved;
}

// Null (or an image without GL object) detaches the point.
void Attach(GLenum attachment, const CTexture* image)
{
    if (image && image->GetGLTexture())
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, image->GetGLTexture(), 0);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                  image ? image->GetGLRenderBuffer() : 0);
}

void AttachAll(const FrameBufferObject& frameBuffer, const SResolved& resolved)
{
    const uint32_t depthFlags = resolved.depth ? resolved.depth->GetFlags() : 0;
    Attach(GL_DEPTH_ATTACHMENT, (depthFlags & kTextureHasDepth) ? resolved.depth : nullptr);
    Attach(GL_STENCIL_ATTACHMENT, (depthFlags & kTextureHasStencil) ? resolved.depth : nullptr);
    GLenum drawBuffers[kMaxColourSurfaces];
    for (uint32_t i = 0; i < frameBuffer.m_ColourCount; ++i) {
        Attach(GL_COLOR_ATTACHMENT0 + i, resolved.colour[i]);
        drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
    }
    // Without this only the first colour surface would receive a shader's outputs.
    if (frameBuffer.m_ColourCount > 1)
        glDrawBuffers(Size(frameBuffer.m_ColourCount), drawBuffers);
}

GLuint BoundFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return static_cast<GLuint>(bound);
}

struct SSurfaceKind
{
    bool renderBuffer;
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t flags;
};
constexpr SSurfaceKind kSurfaceKinds[] = {
    {false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0},
    {true, GL_DEPTH_COMPONENT16, 0, 0, kTextureHasDepth},
    {false, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, kTextureHasDepth},
    {true, GL_STENCIL_INDEX8, 0, 0, kTextureHasStencil},
    {true, GL_DEPTH24_STENCIL8, 0, 0, kTextureHasDepth | kTextureHasStencil},
};
}

CDataPVRTC::CDataPVRTC(uint32_t width, uint32_t height, uint32_t usedWidth, uint32_t usedHeight, bool mipmaps,
                       uint8_t variant, uint8_t* bytes, uint32_t count)
    : m_Variant(variant), m_Bytes(bytes), m_ByteCount(count)
{
    m_Format = FormatPVRTC;
    m_Width = width;
    m_Height = height;
    m_UsedWidth = usedWidth;
    m_UsedHeight = usedHeight;
    m_Mipmaps = mipmaps ? 1 : 0;
}

CDataPVRTC::~CDataPVRTC()
{
    std::free(m_Bytes);
}

CTexture::CTexture(CData* data, bool deleteData) : m_Serial(NextSerial())
{
    m_Width = data->GetWidth();
    m_Height = data->GetHeight();
    m_UsedWidth = data->GetUsedWidth();
    m_UsedHeight = data->GetUsedHeight();
    const uint32_t format = data->GetFormat();
    if (data->HasMipmaps())
        m_Flags |= kTextureHasMipmaps;
    if (format == FormatAlpha8)
        m_Flags |= kTextureAlphaOnly;

    // Without a GL context (tests of the layers above) there is no limit to check against.
    const uint32_t maximum = GetMaxTextureSize();
    if (maximum && m_Width > maximum)
        PLINTH_FATAL("Texture width %d > %d", static_cast<int>(m_Width), static_cast<int>(maximum));
    if (maximum && m_Height > maximum)
        PLINTH_FATAL("Texture height %d > %d", static_cast<int>(m_Height), static_cast<int>(maximum));

    GLenum glFormat = GL_RGBA;
    GLenum glType = GL_UNSIGNED_BYTE;
    bool mipmapChain = false;
    switch (format) {
    case FormatRGBA8888:
        mipmapChain = true;
        break;
    case FormatRGBA4444:
        glType = GL_UNSIGNED_SHORT_4_4_4_4;
        mipmapChain = true;
        break;
    case FormatRGB565:
        glFormat = GL_RGB;
        glType = GL_UNSIGNED_SHORT_5_6_5;
        mipmapChain = true;
        break;
    case FormatPVRTC:
        PLINTH_ASSERT(dynamic_cast<const CDataPVRTC*>(data) != nullptr);
        break;
    case FormatAlpha8:
        glFormat = GL_ALPHA;
        break;
    case FormatRGBA8888Mutable:
        break;
    case FormatDepth:
        glFormat = GL_DEPTH_COMPONENT;
        glType = GL_UNSIGNED_INT;
        break;
    default:
        PLINTH_FATAL("Unsupported format %d", static_cast<int>(format));
    }

    {
        CContextScope context;
        CTextureBindingScope binding;
        CUnpackAlignmentScope alignment(1);
        glGenTextures(1, &m_GLTexture);
        glBindTexture(GL_TEXTURE_2D, m_GLTexture);
        if (format == FormatPVRTC) {
            UploadPVRTC(*static_cast<const CDataPVRTC*>(data));
        } else {
            const void* pixels = format == FormatDepth ? nullptr : data->GetPixels();
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), Size(m_Width), Size(m_Height), 0,
                         glFormat, glType, pixels);
            if (mipmapChain && data->HasMipmaps())
                glGenerateMipmap(GL_TEXTURE_2D);
        }
    }
    if (deleteData)
        delete data;
}

void CTexture::UploadPVRTC(const CDataPVRTC& data)
{
    const bool twoBits = data.IsTwoBitsPerPixel();
    const GLenum format = data.HasAlpha() ? (twoBits ? kPVRTC_RGBA_2BPP : kPVRTC_RGBA_4BPP)
                                          : (twoBits ? kPVRTC_RGB_2BPP : kPVRTC_RGB_4BPP);
    const bool native = HasNativePVRTC();
    const uint32_t count = data.GetByteCount();
    std::vector<uint8_t> rgba;
    uint32_t width = m_Width;
    uint32_t height = m_Height;
    uint32_t offset = 0;
    for (GLint level = 0; offset < count; ++level) {
        const size_t size = PVRTCLevelSize(width, height, twoBits);
        // The byte count comes from a file: a level it does not hold whole is not read.
        if (size > count - offset)
            break;
        const uint8_t* blocks = data.GetBytes() + offset;
        if (native) {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, format, Size(width), Size(height), 0, Size(size),
                                   blocks);
        } else {
            // This GL has no PVRTC formats: the level goes up decoded.
            rgba.resize(static_cast<size_t>(width) * height * 4);
            if (!DecodePVRTC(blocks, size, width, height, twoBits, rgba.data()))
                PLINTH_FATAL("PVRTC image %ux%u cannot be decoded", width, height);
            // The formats without alpha are sampled opaque whatever their colours encode.
            if (!data.HasAlpha()) {
                for (size_t i = 3; i < rgba.size(); i += 4)
                    rgba[i] = 255;
            }
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, Size(width), Size(height), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, rgba.data());
        }
        offset += static_cast<uint32_t>(size);
        if (width == 1 && height == 1)
            break;
        width = (width + 1) >> 1;
        height = (height + 1) >> 1;
    }
}

CTexture::CTexture(const char* name, uint32_t width, uint32_t height, uint32_t kind, uint32_t surfaceFlags)
    : CTextureBase(name, width, height, false, false, false), m_Serial(NextSerial())
{
    if (kind >= sizeof(kSurfaceKinds) / sizeof(kSurfaceKinds[0]))
        PLINTH_FATAL("Unsupported render surface kind %u", kind);
    const SSurfaceKind& info = kSurfaceKinds[kind];
    m_Flags |= info.flags;
    if (surfaceFlags & kSurfaceSharedSize) {
        const ScreenMetrics::Viewport viewport = ScreenMetrics::GetViewport();
        m_Width = viewport.width;
        m_Height = viewport.height;
    }
    if (surfaceFlags & kSurfaceSystemImage) {
        m_GLRenderBuffer = info.renderBuffer ? kSystemDepthRenderBuffer : SystemColourRenderBuffer();
        return;
    }

    CContextScope context;
    if (info.renderBuffer) {
        // The framebuffer binding is left alone: the current render target stays bound.
        glGenRenderbuffers(1, &m_GLRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_GLRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, info.internalFormat, Size(m_Width), Size(m_Height));
        return;
    }
    CTextureBindingScope binding;
    const GLint filter = kind == SurfaceDepthTexture ? GL_NEAREST : GL_LINEAR;
    glGenTextures(1, &m_GLTexture);
    glBindTexture(GL_TEXTURE_2D, m_GLTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info.internalFormat), Size(m_Width), Size(m_Height), 0,
                 info.format, info.type, nullptr);
}

CTexture::CTexture(const char* name, uint32_t width, uint32_t height, bool depth, bool stencil)
    : CTextureBase(name, width, height, true, depth, stencil), m_Serial(NextSerial())
{
    if (!m_FrameBuffer)
        PLINTH_FATAL("Failed to create framebuffer");
}

CTexture::CTexture(const char* name, uint32_t width, uint32_t height, bool colour, bool depth, int32_t value)
    : CTextureBase(name, width, height, colour, depth, false), m_Value(value), m_Serial(NextSerial())
{
    if (!m_FrameBuffer)
        PLINTH_FATAL("Failed to create framebuffer");
}

CTexture::~CTexture()
{
    if (m_FrameBuffer)
        return;
    CContextScope context;
    if (m_GLRenderBuffer && m_GLRenderBuffer != SystemColourRenderBuffer() &&
        m_GLRenderBuffer != kSystemDepthRenderBuffer)
        glDeleteRenderbuffers(1, &m_GLRenderBuffer);
    if (m_GLTexture)
        glDeleteTextures(1, &m_GLTexture);
}

uint32_t CTexture::GetGLName(const CTextureBase* texture)
{
    if (!texture)
        return 0;
    if (texture->GetFrameBuffer()) {
        const CTexture* image = SurfaceImage(texture->GetColourSurface(), false);
        return image ? image->m_GLTexture : 0;
    }
    const auto* own = dynamic_cast<const CTexture*>(texture);
    return own ? own->m_GLTexture : 0;
}

void CTexture::UpdateRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const uint8_t* pixels)
{
    if (width == 0 || height == 0)
        return;
    CContextScope context;
    CTextureBindingScope binding;
    CUnpackAlignmentScope alignment(static_cast<GLint>(kRowAlignment));
    glBindTexture(GL_TEXTURE_2D, m_GLTexture);
    if (!(m_Flags & kTextureAlphaOnly)) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), Size(width),
                        Size(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // Glyph rows come tightly packed; GL reads alpha rows padded to 4 bytes.
    const size_t stride = (static_cast<size_t>(width) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const size_t bytes = stride * height;
    uint8_t* buffer = g_RepackStatic;
    if (bytes > sizeof(g_RepackStatic)) {
        if (g_RepackHeap.size() < bytes)
            g_RepackHeap.resize(bytes);
        buffer = g_RepackHeap.data();
    }
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(buffer + stride * row, pixels + static_cast<size_t>(width) * row, width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), Size(width), Size(height),
                    GL_ALPHA, GL_UNSIGNED_BYTE, buffer);
}

void CTexture::Resize(uint32_t width, uint32_t height)
{
    m_Width = m_UsedWidth = width;
    m_Height = m_UsedHeight = height;
    const GLenum format = (m_Flags & kTextureAlphaOnly) ? GL_ALPHA : GL_RGBA;
    CContextScope context;
    CTextureBindingScope binding;
    glBindTexture(GL_TEXTURE_2D, m_GLTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), Size(width), Size(height), 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
}

void CTexture::ClearImage()
{
    // Uploaded in bands of rows, so that clearing a large atlas needs no zero image of its full size.
    const bool alpha = (m_Flags & kTextureAlphaOnly) != 0;
    const size_t rowBytes = static_cast<size_t>(m_Width) * (alpha ? 1 : 4);
    if (rowBytes == 0 || m_Height == 0)
        return;
    const uint32_t bandRows =
        std::clamp<uint32_t>(static_cast<uint32_t>(kClearBandBytes / rowBytes), 1u, m_Height);
    const std::vector<uint8_t> zeros(rowBytes * bandRows, 0);
    CContextScope context;
    CTextureBindingScope binding;
    CUnpackAlignmentScope alignment(1);
    glBindTexture(GL_TEXTURE_2D, m_GLTexture);
    for (uint32_t y = 0; y < m_Height; y += bandRows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(y), Size(m_Width),
                        Size(std::min(bandRows, m_Height - y)), alpha ? GL_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE,
                        zeros.data());
}

void CTexture::CopyFromScreen(float uMin, float vMin, float uMax, float vMax)
{
    // The frame may be drawing into a target of its own (a capture); it goes on there afterwards.
    CTextureBase* previousTarget = GetRenderTarget();
    CTexture* capture = g_SystemRenderTarget;
    PLINTH_ASSERT(capture != nullptr);
    const ScreenMetrics::Viewport viewport = ScreenMetrics::GetViewport();
    {
        CContextScope context;
        CTextureBindingScope binding;
        glBindTexture(GL_TEXTURE_2D, capture->m_GLTexture);
        // The capture was allocated at the screen size of start-up; a copy larger than its image
        // would fail.
        if (capture->m_Width != viewport.width || capture->m_Height != viewport.height) {
            capture->m_Width = viewport.width;
            capture->m_Height = viewport.height;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Size(viewport.width), Size(viewport.height), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
        }
        capture->m_UsedWidth = viewport.width;
        capture->m_UsedHeight = viewport.height;
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLint>(viewport.x),
                            static_cast<GLint>(viewport.y), Size(viewport.width), Size(viewport.height));
    }

    SetRenderTarget(this);
    Render::DisableDepthTest();
    Render::DisableDepthWrite();
    Render::DisableBlending();
    Render::DisableCulling();

    const UVScale scale = GetUVScale(capture);
    const RGBA white(255, 255, 255, 255);
    const sgVertex quad[4] = {
        sgVertex(V2{uMin * scale.u, (1.0f - vMin) * scale.v}, V2{kScreenMin, kScreenMax}, white),
        sgVertex(V2{uMax * scale.u, (1.0f - vMin) * scale.v}, V2{kScreenMax, kScreenMax}, white),
        sgVertex(V2{uMax * scale.u, (1.0f - vMax) * scale.v}, V2{kScreenMax, kScreenMin}, white),
        sgVertex(V2{uMin * scale.u, (1.0f - vMax) * scale.v}, V2{kScreenMin, kScreenMin}, white),
    };
    {
        CContextScope context;
        sgBegin();
        sgSetMatrixMode(kSgMatrixScreen);
        sgSetTexture(capture);
        sgSetTextureFilter(1);
        sgDraw(kSgTriangleFan, quad, 4);
        sgEnd();
    }

    if (previousTarget)
        SetRenderTarget(previousTarget);
    else
        SetBackBufferTarget();
    Render::EnableDepthTest();
    Render::EnableDepthWrite();
}

uint32_t GetMaxTextureSize()
{
    if (g_MaxTextureSize == 0) {
        CContextScope context;
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        g_MaxTextureSize = size > 0 ? static_cast<uint32_t>(size) : 0;
    }
    return g_MaxTextureSize;
}

CTexture* GetSystemRenderTarget()
{
    return g_SystemRenderTarget;
}

FrameBufferObject* CreateFrameBufferObject(RenderSurface* depth, RenderSurface* colour,
                                           RenderSurface* colour1, RenderSurface* colour2,
                                           RenderSurface* colour3, RenderSurface* colour4,
                                           RenderSurface* colour5, RenderSurface* colour6,
                                           RenderSurface* colour7)
{
    auto* frameBuffer = new FrameBufferObject();
    frameBuffer->Init(depth, colour, colour1, colour2, colour3, colour4, colour5, colour6, colour7);
    for (uint32_t& name : frameBuffer->m_GLNames)
        name = kFrameBufferNone;
    return frameBuffer;
}

void DeleteFrameBufferObject(FrameBufferObject* frameBuffer)
{
    if (!frameBuffer)
        return;
    RenderSurfaceDetail::ForgetFrameBuffer(frameBuffer);
    CContextScope context;
    for (const uint32_t name : frameBuffer->m_GLNames) {
        if (name != kFrameBufferNone && name != 0)
            glDeleteFramebuffers(1, &name);
    }
    delete frameBuffer;
}

void BindFrameBuffer(FrameBufferObject* frameBuffer)
{
    CContextScope context;
    const uint32_t view = CurrentViewIndex();
    const SResolved resolved = Resolve(*frameBuffer);
    uint32_t& name = frameBuffer->m_GLNames[view];
    uint64_t* attached = frameBuffer->m_Attached[view];
    const bool unchanged =
        name != kFrameBufferNone && std::memcmp(attached, resolved.serials, sizeof(resolved.serials)) == 0;
    if (!unchanged) {
        std::memcpy(attached, resolved.serials, sizeof(resolved.serials));
        if ((name == kFrameBufferNone || name == 0) && !resolved.anyGLObject) {
            name = 0;
        } else {
            if (name == kFrameBufferNone || name == 0)
                glGenFramebuffers(1, &name);
            glBindFramebuffer(GL_FRAMEBUFFER, name);
            AttachAll(*frameBuffer, resolved);
            return;
        }
    }
    // Name 0: the images are the platform's own, which live in the system framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, name ? name : g_SystemFramebuffer);
}

void ClearFrameBuffer(FrameBufferObject* frameBuffer, bool clearDepth, float depthValue,
                      const ColourClears& colours)
{
    BindFrameBuffer(frameBuffer);
    CContextScope context;
    const uint32_t name = frameBuffer->m_GLNames[CurrentViewIndex()];
    if (name == 0) {
        GLbitfield mask = 0;
        glClearDepthf(depthValue);
        if (const float* colour = colours.colour[0])
            glClearColor(colour[0], colour[1], colour[2], colour[3]);
        if (clearDepth)
            mask |= GL_DEPTH_BUFFER_BIT;
        if (colours.clear[0])
            mask |= GL_COLOR_BUFFER_BIT;
        if (mask)
            glClear(mask);
        glBindFramebuffer(GL_FRAMEBUFFER, g_SystemFramebuffer);
        return;
    }

    // Each surface is cleared alone on a scratch framebuffer, so each gets its own colour.
    const SResolved resolved = Resolve(*frameBuffer);
    if (!g_ScratchFramebuffer)
        glGenFramebuffers(1, &g_ScratchFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, g_ScratchFramebuffer);
    if (clearDepth && resolved.depth && (resolved.depth->GetFlags() & kTextureHasDepth)) {
        Attach(GL_DEPTH_ATTACHMENT, resolved.depth);
        glClearDepthf(depthValue);
        glClear(GL_DEPTH_BUFFER_BIT);
        Attach(GL_DEPTH_ATTACHMENT, nullptr);
    }
    for (uint32_t i = 0; i < frameBuffer->m_ColourCount; ++i) {
        const float* colour = colours.colour[i];
        if (!colours.clear[i] || !colour || !HasGLObject(resolved.colour[i]))
            continue;
        Attach(GL_COLOR_ATTACHMENT0, resolved.colour[i]);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    Attach(GL_COLOR_ATTACHMENT0, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
}

void PrepareFrameState()
{
    CContextScope context;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void BindSystemFrameBuffer()
{
    {
        CContextScope context;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, SystemColourRenderBuffer());
    }
    SetBackBufferTarget();
}

namespace Detail
{
void InitPlatform()
{
    {
        CContextScope context;
        g_SystemFramebuffer = BoundFramebuffer();
    }
    if (!Multiview::FindSharedSize("Window")) {
        Multiview::QueueAddSharedSize(SourcePath(__FILE__), __LINE__, "Window",
                                      ScreenMetrics::GetScreenWidth(), ScreenMetrics::GetScreenHeight());
        Multiview::QueueAddView(SourcePath(__FILE__), __LINE__, "Display", "Window");
    }
    const ScreenMetrics::Viewport viewport = ScreenMetrics::GetViewport();
    g_SystemRenderTarget = static_cast<CTexture*>(AcquireRenderSurface(
        0, kSystemRenderTargetName, viewport.width, viewport.height, SurfaceColour, kSurfaceSharedSize));

    uint32_t splashWidth = 0;
    uint32_t splashHeight = 0;
    if (const uint8_t* splash = Platform::Get().GetSplashPixels(&splashWidth, &splashHeight)) {
        // The platform keeps its pixels, so the data object takes a copy.
        AcquireTexture(0, kSplashTextureName,
                       new CDataRGBA(const_cast<uint8_t*>(splash), false, splashWidth, splashHeight,
                                     splashWidth, splashHeight, false),
                       true);
    }
}

void ShutdownPlatform()
{
    if (g_ScratchFramebuffer) {
        CContextScope context;
        glDeleteFramebuffers(1, &g_ScratchFramebuffer);
        g_ScratchFramebuffer = 0;
    }
    g_SystemRenderTarget = nullptr;
    g_MaxTextureSize = 0;
    g_NativePVRTC = EQueried::Unknown;
    g_SystemFramebuffer = 0;
}

bool IsFrameBufferBound(const FrameBufferObject* frameBuffer)
{
    const uint32_t name = frameBuffer->m_GLNames[CurrentViewIndex()];
    if (name == kFrameBufferNone)
        return false;
    CContextScope context;
    return BoundFramebuffer() == (name ? name : g_SystemFramebuffer);
}
}
}
