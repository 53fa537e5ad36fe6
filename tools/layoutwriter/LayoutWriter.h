// Writer of the binary layout companion ("BIL " files) for test fixtures and data: the header, the
// name table and the object table, the generic parts of an object record (the fixed block of common
// properties, the typed property list, the conditional sets) and each property type's value form.
// What a kind adds to its record comes from the caller as raw bytes. It uses only the standard
// library. Requests the format cannot hold throw std::invalid_argument. See LayoutWriter.cpp for
// the byte layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LayoutWriter
{
constexpr size_t kHeaderSize = 24;
constexpr size_t kCommonBlockSize = 60;
// Header versions from this one on reach the loaders as -1.
constexpr unsigned kFirstUnknownVersion = 10;
// From this loader version on, typed records carry their own type ids and records end with their
// conditional sets; below it ids above 3 are stored one lower (so a byte cannot be stored).
constexpr int kConditionsVersion = 4;

// The property type ids of the engine.
enum PropertyType : uint8_t
{
    kInt = 0,
    kUInt = 1,
    kFloat = 2,
    kBool = 3,
    kByte = 4,
    kString = 5,
    kVector2 = 6,
    kVector3 = 7,
    kVector4 = 8,
    kQuat = 9,
    kRGBA = 10,
    kAnchorType = 11,
    kAnchor = 12,
    kObjectLink = 13,
    kAsset = 14,
    kUVCalcMode = 15,
    kTextureWrap = 16,
    kFontAlignment = 17,
    kTextRenderCase = 18,
    kScalePolicy = 19,
};

// Conditional set kinds: the engine events that switch them.
constexpr uint32_t kLanguageSet = 4;
constexpr uint32_t kOrientationSet = 5;

// The names a file refers to by index, each stored once.
class NameTable
{
public:
    // The index of the name, appended when it is new.
    uint32_t Intern(const std::string& name);
    const std::vector<std::string>& Names() const { return m_Names; }
    // u32 count, then the names, each with its 0 byte.
    std::string Encode() const;

private:
    std::vector<std::string> m_Names;
};

// One value in its type's binary form.
struct Value
{
    uint8_t type;
    std::string bytes;
};

Value IntValue(int32_t value);
Value UIntValue(uint32_t value);
Value FloatValue(float value);
Value BoolValue(bool value);
Value ByteValue(uint8_t value);
// The text as a name-table entry, or a raw index (which may lie outside the table).
Value StringValue(NameTable& names, const std::string& text);
Value StringValue(int32_t index);
Value Vector2Value(float x, float y);
Value Vector3Value(float x, float y, float z);
Value Vector4Value(float x, float y, float z, float w);
Value QuatValue(float x, float y, float z, float w);
Value RGBAValue(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
// The enumeration and flag types (11, 12, 15 to 19).
Value EnumValue(PropertyType type, uint8_t value);
// A link to the path, or a raw index (below 0: no link).
Value ObjectLinkValue(NameTable& names, const std::string& path);
Value ObjectLinkValue(int32_t index);
// The resource's full name as a name-table entry, or a raw index; `unused` fills the byte before it.
Value AssetValue(NameTable& names, const std::string& fullName, uint8_t unused = 0);
Value AssetValue(uint32_t index, uint8_t unused = 0);

struct Vec2
{
    float x;
    float y;
};

// The thirteen common properties every record starts with, defaulting to the objects' defaults.
struct CommonBlock
{
    uint8_t anchorType = 0;
    uint8_t anchor = 0;
    Vec2 offset{0, 0};
    Vec2 pivotOffset{0, 0};
    Vec2 size{1, 1};
    Vec2 pixelSize{100, 100};
    Vec2 scale{1, 1};
    uint8_t color[4] = {255, 255, 255, 255};
    float angle = 0;
    bool sameSizeOnRot = true;
    bool usePixelSize = false;
    // Empty: no link.
    std::string upLink;
    std::string downLink;
};

// A typed property record: the property's name and value.
struct Property
{
    std::string name;
    Value value;
    // The u32 after the name index, which readers skip.
    uint32_t unused = 0;
};

struct ConditionalSet
{
    // kLanguageSet (value: language index), kOrientationSet (value: 1 portrait, 0 landscape) or any
    // other number, which never applies.
    uint32_t kind;
    uint32_t value;
    std::vector<Property> entries;
};

// Everything of an object record after its type id and name index.
struct ObjectRecord
{
    CommonBlock common;
    // The kind's own part, written as given between the fixed block and the property list.
    std::string typeData;
    std::vector<Property> properties;
    // Only for loader versions from kConditionsVersion on.
    std::vector<ConditionalSet> conditions;
};

// The version the object loaders see for a header version: itself below kFirstUnknownVersion, else -1.
int LoaderVersion(uint16_t headerVersion);

// Each part in its binary form, appended to out; names are interned as they are met.
void PutCommonBlock(std::string& out, NameTable& names, const CommonBlock& common);
void PutProperty(std::string& out, NameTable& names, const Property& property, int loaderVersion);
void PutPropertyList(std::string& out, NameTable& names, const std::vector<Property>& properties,
                     int loaderVersion);
// Writes nothing below kConditionsVersion (and throws when there are sets to write).
void PutConditions(std::string& out, NameTable& names, const std::vector<ConditionalSet>& sets,
                   int loaderVersion);
std::string EncodeObject(NameTable& names, const ObjectRecord& record, int loaderVersion);

// A whole file: header, name table, then the object table.
class LayoutFile
{
public:
    explicit LayoutFile(uint16_t headerVersion) : m_Version(headerVersion) {}

    NameTable& Names() { return m_Names; }
    uint16_t GetHeaderVersion() const { return m_Version; }
    int GetLoaderVersion() const { return LoaderVersion(m_Version); }

    // An object of that type id whose name (interned) is given and whose data follows as it stands.
    void AddObject(uint8_t typeId, const std::string& name, const std::string& data);
    // The same with the data encoded from a record.
    void AddObject(uint8_t typeId, const std::string& name, const ObjectRecord& record);
    // The file's bytes.
    std::string Build() const;
    // Builds and writes the file; false with a message in *error when it cannot be written.
    bool Write(const std::string& path, std::string* error) const;

private:
    uint16_t m_Version;
    NameTable m_Names;
    uint32_t m_ObjectCount = 0;
    std::string m_Objects;
};
}
