// Writer of binary layout companions. Byte layout written (integers little-endian):
//
//   Header        "BIL ", u16 0, u16 version, u32 name-table offset, u32 0, u32 object-table offset,
//                 u32 0 (24 bytes); the name table follows at 24, the object table after it.
//   Name table    u32 count, then each name with its 0 byte.
//   Object table  u32 count, then per object: u8 type id, u32 name index, the object's data.
//   Object data   common block (60 bytes): AnchorType u8, Anchor u8, Offset, PivotOffset, Size,
//                 PixelSize, Scale (2 f32 each), Color 4 u8, Angle f32, SameSizeOnRot u8,
//                 UsePixelSize u8, UpLink i32, DownLink i32; then the kind's own bytes; then the
//                 typed list: u32 count, per record u8 type id, u32 name index, u32 unused, value;
//                 from version 4 on the sets: u32 count, per set u32 kind, u32 value, u32 entry
//                 count and entries laid out as typed records.
//   Type ids      below version 4 (and -1) an id above 4 is stored one lower, as readers add 1 to
//                 any id above 3.
//   Values        int i32, uint u32, float f32, bool u8, byte u8, string i32 name index, vectors and
//                 Quat 2/3/4/4 f32, RGBA 4 u8, enumerations and flags u8, ObjectLink i32 name index
//                 (-1 none), Asset u8 unused then u32 name index.
#include "layoutwriter/LayoutWriter.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace LayoutWriter
{
namespace
{
constexpr char kMagic[] = "BIL ";
constexpr size_t kMagicSize = 4;
constexpr int32_t kNoLink = -1;

void PutU8(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
}

void PutU16(std::string& out, unsigned value)
{
    PutU8(out, value);
    PutU8(out, value >> 8);
}

void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        PutU8(out, value >> shift);
}

void PutI32(std::string& out, int32_t value)
{
    PutU32(out, static_cast<uint32_t>(value));
}

void PutF32(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

Value Floats(uint8_t type, std::initializer_list<float> values)
{
    Value value{type, {}};
    for (float f : values)
        PutF32(value.bytes, f);
    return value;
}

uint32_t Size32(size_t size)
{
    if (size > 0xFFFFFFFFu)
        throw std::invalid_argument("layout file over 4 GiB");
    return static_cast<uint32_t>(size);
}

uint8_t StoredType(uint8_t type, int loaderVersion)
{
    if (loaderVersion >= kConditionsVersion || type <= kBool)
        return type;
    if (type == kByte)
        throw std::invalid_argument("a byte property cannot be stored below version 4");
    return static_cast<uint8_t>(type - 1);
}

void PutLink(std::string& out, NameTable& names, const std::string& path)
{
    PutI32(out, path.empty() ? kNoLink : static_cast<int32_t>(names.Intern(path)));
}

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
}

uint32_t NameTable::Intern(const std::string& name)
{
    for (size_t i = 0; i < m_Names.size(); ++i) {
        if (m_Names[i] == name)
            return static_cast<uint32_t>(i);
    }
    if (name.find('\0') != std::string::npos)
        throw std::invalid_argument("a name cannot hold a 0 byte");
    m_Names.push_back(name);
    return static_cast<uint32_t>(m_Names.size() - 1);
}

std::string NameTable::Encode() const
{
    std::string out;
    PutU32(out, Size32(m_Names.size()));
    for (const std::string& name : m_Names) {
        out += name;
        PutU8(out, 0);
    }
    return out;
}

Value IntValue(int32_t value)
{
    Value v{kInt, {}};
    PutI32(v.bytes, value);
    return v;
}

Value UIntValue(uint32_t value)
{
    Value v{kUInt, {}};
    PutU32(v.bytes, value);
    return v;
}

Value FloatValue(float value)
{
    return Floats(kFloat, {value});
}

Value BoolValue(bool value)
{
    return Value{kBool, std::string(1, value ? '\1' : '\0')};
}

Value ByteValue(uint8_t value)
{
    return Value{kByte, std::string(1, static_cast<char>(value))};
}

Value StringValue(NameTable& names, const std::string& text)
{
    return StringValue(static_cast<int32_t>(names.Intern(text)));
}

Value StringValue(int32_t index)
{
    Value v{kString, {}};
    PutI32(v.bytes, index);
    return v;
}

Value Vector2Value(float x, float y)
{
    return Floats(kVector2, {x, y});
}

Value Vector3Value(float x, float y, float z)
{
    return Floats(kVector3, {x, y, z});
}

Value Vector4Value(float x, float y, float z, float w)
{
    return Floats(kVector4, {x, y, z, w});
}

Value QuatValue(float x, float y, float z, float w)
{
    return Floats(kQuat, {x, y, z, w});
}

Value RGBAValue(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    Value v{kRGBA, {}};
    for (uint8_t channel : {red, green, blue, alpha})
        PutU8(v.bytes, channel);
    return v;
}

Value EnumValue(PropertyType type, uint8_t value)
{
    const bool isEnum =
        type == kAnchorType || type == kAnchor || (type >= kUVCalcMode && type <= kScalePolicy);
    if (!isEnum)
        throw std::invalid_argument("not an enumeration or flag type: " + std::to_string(type));
    return Value{type, std::string(1, static_cast<char>(value))};
}

Value ObjectLinkValue(NameTable& names, const std::string& path)
{
    return ObjectLinkValue(static_cast<int32_t>(names.Intern(path)));
}

Value ObjectLinkValue(int32_t index)
{
    Value v{kObjectLink, {}};
    PutI32(v.bytes, index);
    return v;
}

Value AssetValue(NameTable& names, const std::string& fullName, uint8_t unused)
{
    return AssetValue(names.Intern(fullName), unused);
}

Value AssetValue(uint32_t index, uint8_t unused)
{
    Value v{kAsset, {}};
    PutU8(v.bytes, unused);
    PutU32(v.bytes, index);
    return v;
}

int LoaderVersion(uint16_t headerVersion)
{
    return headerVersion < kFirstUnknownVersion ? headerVersion : -1;
}

void PutCommonBlock(std::string& out, NameTable& names, const CommonBlock& common)
{
    PutU8(out, common.anchorType);
    PutU8(out, common.anchor);
    for (const Vec2& v : {common.offset, common.pivotOffset, common.size, common.pixelSize, common.scale}) {
        PutF32(out, v.x);
        PutF32(out, v.y);
    }
    for (uint8_t channel : common.color)
        PutU8(out, channel);
    PutF32(out, common.angle);
    PutU8(out, common.sameSizeOnRot ? 1 : 0);
    PutU8(out, common.usePixelSize ? 1 : 0);
    PutLink(out, names, common.upLink);
    PutLink(out, names, common.downLink);
}

void PutProperty(std::string& out, NameTable& names, const Property& property, int loaderVersion)
{
    PutU8(out, StoredType(property.value.type, loaderVersion));
    PutU32(out, names.Intern(property.name));
    PutU32(out, property.unused);
    out += property.value.bytes;
}

void PutPropertyList(std::string& out, NameTable& names, const std::vector<Property>& properties,
                     int loaderVersion)
{
    PutU32(out, Size32(properties.size()));
    for (const Property& property : properties)
        PutProperty(out, names, property, loaderVersion);
}

void PutConditions(std::string& out, NameTable& names, const std::vector<ConditionalSet>& sets,
                   int loaderVersion)
{
    if (loaderVersion < kConditionsVersion) {
        if (!sets.empty())
            throw std::invalid_argument("conditional sets cannot be stored below version 4");
        return;
    }
    PutU32(out, Size32(sets.size()));
    for (const ConditionalSet& set : sets) {
        PutU32(out, set.kind);
        PutU32(out, set.value);
        PutPropertyList(out, names, set.entries, loaderVersion);
    }
}

std::string EncodeObject(NameTable& names, const ObjectRecord& record, int loaderVersion)
{
    std::string out;
    PutCommonBlock(out, names, record.common);
    out += record.typeData;
    PutPropertyList(out, names, record.properties, loaderVersion);
    PutConditions(out, names, record.conditions, loaderVersion);
    return out;
}

void LayoutFile::AddObject(uint8_t typeId, const std::string& name, const std::string& data)
{
    PutU8(m_Objects, typeId);
    PutU32(m_Objects, m_Names.Intern(name));
    m_Objects += data;
    ++m_ObjectCount;
}

void LayoutFile::AddObject(uint8_t typeId, const std::string& name, const ObjectRecord& record)
{
    const uint32_t nameIndex = m_Names.Intern(name);
    const std::string data = EncodeObject(m_Names, record, GetLoaderVersion());
    PutU8(m_Objects, typeId);
    PutU32(m_Objects, nameIndex);
    m_Objects += data;
    ++m_ObjectCount;
}

std::string LayoutFile::Build() const
{
    const std::string names = m_Names.Encode();
    std::string out(kMagic, kMagicSize);
    PutU16(out, 0);
    PutU16(out, m_Version);
    PutU32(out, Size32(kHeaderSize));
    PutU32(out, 0);
    PutU32(out, Size32(kHeaderSize + names.size()));
    PutU32(out, 0);
    out += names;
    PutU32(out, m_ObjectCount);
    out += m_Objects;
    return out;
}

bool LayoutFile::Write(const std::string& path, std::string* error) const
{
    const std::string bytes = Build();
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (file)
        written = std::fclose(file.release()) == 0 && written;
    if (!written && error)
        *error = "cannot write \"" + path + "\"";
    return written;
}
}
