// The ".cam" reader. Every count is measured against what is left of the file before anything is
// allocated for it, and every read against the bytes that remain, so a damaged file is refused
// without reading past its end.
#include "Framework/Resources/Camera/ovCameraSpline.h"

#include "Plinth/PxVFS/PxVFS.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;

// Parses a camera set into memory: Load opens the file, hands it to a CReader that closes it on
// every return, checks the version and the camera count, then runs ReadCamera for each camera,
// which calls ReadKeys for its two key lists. The reads move one file position forward, so their
// order is the file's layout. A failed read passes false up to Load, which words the error.
constexpr int32_t kHeaderSize = 255;
// Eight 4-byte floats: one for the time, three for the point, four for the rotation. SCameraKey
// takes 48 bytes in memory because of its padding.
constexpr uint32_t kFileKeySize = 32;
// The fewest bytes a camera takes: length, a one-byte name, type, A, B, one fov, C, position,
// orientation and two key counts.
constexpr uint32_t kMinCameraBytes = 4 + 1 + 4 * 5 + 12 + 16 + 8;
// A 4:3 frame: the vertical half-angle's tangent is 3/4 of the horizontal one's.
constexpr float kFrameHeightPerWidth = 3.0f * 0.25f;

// Owns the open file. Copying is deleted because two readers would close the same file twice.
class CReader
{
public:
    explicit CReader(VFS::CFile* file) : m_File(file) {}
    ~CReader() { VFS::Close(m_File); }
    CReader(const CReader&) = delete;
    CReader& operator=(const CReader&) = delete;

    uint32_t Remaining() const
    {
        const uint32_t size = VFS::GetSize(m_File);
        const uint32_t at = VFS::Tell(m_File);
        // Yields 0 instead of a wrapped, huge unsigned number if the position lies past the end.
        return at < size ? size - at : 0;
    }
    bool Floats(float* out, uint32_t count)
    {
        uint8_t bytes[16];
        if (count > 4 || !Bytes(bytes, count * 4))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            // Assembled byte by byte, so the host's byte order does not matter: 00 00 80 3F
            // becomes 0x3F800000, which is 1.0.
            const uint32_t bits = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                                  uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
            std::memcpy(&out[i], &bits, 4);
        }
        return true;
    }
    bool U32(uint32_t* out)
    {
        float f = 0.0f;
        if (!Floats(&f, 1))
            return false;
        std::memcpy(out, &f, 4);
        return true;
    }
    bool String(char* buffer, int32_t size)
    {
        if (Remaining() == 0)
            return false;
        VFS::ReadString(m_File, buffer, size);
        return true;
    }
    bool Bytes(void* out, uint32_t size)
    {
        // The size is tested first, so an oversized request consumes nothing. Floats asks for 16
        // bytes at most, so the cast to int32_t cannot overflow.
        return size <= Remaining() && VFS::Read(m_File, out, int32_t(size), false) == int32_t(size);
    }

private:
    VFS::CFile* m_File;
};

bool ReadKeys(CReader& in, std::vector<SCameraKey>& keys, uint32_t* count)
{
    // The product is 64-bit because 0x08000001 keys times 32 would wrap to 32 in 32 bits and pass
    // the test.
    if (!in.U32(count) || uint64_t(*count) * kFileKeySize > in.Remaining())
        return false;
    keys.assign(*count, SCameraKey{});
    for (SCameraKey& key : keys)
        if (!in.Floats(&key.time, 1) || !in.Floats(key.point, 3) || !in.Floats(key.rotation, 4))
            return false;
    return true;
}

bool ReadCamera(CReader& in, uint32_t version, CCameraSpline& camera, float* length)
{
    float q[4] = {};
    if (!in.Floats(length, 1) || !in.String(camera.name, CCameraSpline::kNameSize))
        return false;
    uint32_t type = 0;
    if (!in.U32(&type) || !in.Floats(&camera.valueA, 1) || !in.Floats(&camera.valueB, 1))
        return false;
    camera.type = int32_t(type);
    float fov = 0.0f;
    if (version == CCameraSplineSet::kOldVersion) {
        if (!in.Floats(&fov, 1))
            return false;
        // Turns the horizontal angle into the vertical one through the half-angle's tangent: 90
        // degrees gives tan 45 = 1, times 0.75, and 2 * atan(0.75) is about 73.7 degrees.
        camera.fov = 2.0f * std::atan(std::tan(fov * 0.5f) * kFrameHeightPerWidth);
    } else {
        float ignored = 0.0f;
        if (!in.Floats(&ignored, 1) || !in.Floats(&fov, 1))
            return false;
        camera.fov = fov;
    }
    if (!in.Floats(&camera.valueC, 1) || !in.Floats(&camera.position.x, 3))
        return false;
    // Other types store no target; reading one for them would shift every later field by 12 bytes.
    if (camera.type == 0 && !in.Floats(&camera.target.x, 3))
        return false;
    if (!in.Floats(q, 4))
        return false;
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    // The identity orientation (0, 0, 0, 1) gives (0, 1, 0). The result has length 1 only for a
    // unit quaternion, as nothing is normalized here.
    camera.direction =
        Plinth::V4{2.0f * (x * y + z * w), w * w - x * x + y * y - z * z, 2.0f * (y * z - x * w), 0.0f};
    uint32_t k1 = 0;
    uint32_t k2 = 0;
    if (!ReadKeys(in, camera.firstKeys, &k1) || !ReadKeys(in, camera.secondKeys, &k2))
        return false;
    // A length of 4 with 120 and 60 keys gives 4 / 120, about 0.033 per key.
    camera.timePerKey = *length / float(std::max(k1, k2));
    return true;
}
}

bool CCameraSplineSet::Load(const char* path, std::string* error)
{
    Clear();
    VFS::CFile* file = VFS::Open(path);
    if (file == nullptr) {
        *error = std::string("No such file: ") + path;
        return false;
    }
    CReader in(file);
    char header[kHeaderSize];
    uint32_t version = 0;
    uint32_t count = 0;
    if (!in.String(header, kHeaderSize) || !in.U32(&version)) {
        *error = std::string("\"") + path + "\" ends inside its header";
        return false;
    }
    if (version != kVersion && version != kOldVersion) {
        char text[96];
        std::snprintf(text, sizeof text, "Incorrect camera animation version, theirs %d - ours %d",
                      int(version), int(kVersion));
        *error = std::string("\"") + path + "\": " + text;
        return false;
    }
    if (!in.U32(&count) || uint64_t(count) * kMinCameraBytes > in.Remaining()) {
        *error = std::string("\"") + path + "\": the camera count runs past the end of the file";
        return false;
    }
    m_Cameras.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadCamera(in, version, m_Cameras[i], &m_LastLength)) {
            char text[64];
            std::snprintf(text, sizeof text, "\": camera %u is cut short", i);
            *error = std::string("\"") + path + text;
            // Drops the cameras read so far, so a failed load leaves no partial set.
            Clear();
            return false;
        }
    }
    return true;
}

void CCameraSplineSet::Clear()
{
    m_Cameras.clear();
    m_Cameras.shrink_to_fit();
}
}
