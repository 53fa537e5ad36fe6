// The "Buffer" resource kind: the raw bytes of a file, read plain or from its ".z" form, held with a
// terminating 0 byte so that text files can be used as C strings. Also the whole-file reader that the
// plain-content kinds (buffer, XML, JSON) share.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Orvane
{
// Reads a resource's file whole through the virtual file system: the file at `path`, or with `zipped`
// the ".z" file at path + ".z" (u32 little-endian uncompressed size, then a zlib stream). Returns a
// malloc'd, zero-filled buffer of size + 1 bytes whose last byte is 0 (the caller frees it) and the size
// in *sizeOut; null, after logging why with `kind` as the prefix, when the file does not exist, is too
// large to hold, or its ".z" stream is truncated, corrupt or of another length. Any thread.
uint8_t* ReadResourceFile(const char* kind, const CString& path, bool zipped, uint32_t* sizeOut);

class CResourceBuffer : public CResourceBase
{
public:
    class CParams : public CResourceParams
    {
    public:
        // Attribute Zipped="True": the file is read from path + ".z".
        bool zipped = false;
    };

    // Kind "Buffer", no folder, no extension: the file name is used as written.
    class CLoader : public CPlainKindLoader<CResourceBuffer, CParams>
    {
    public:
        CLoader();

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const override;
    };

    CResourceBuffer(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceBuffer() override;

    void OnUnload() override;
    // False, with nothing loaded and the reason logged, when the file cannot be read.
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // The byte count; 0 when not loaded.
    size_t GetMemorySize() const override;

    // The file's bytes followed by one 0 byte; null until loaded. Main thread; the pointer dies with
    // the next unload.
    const uint8_t* GetData() const { return m_Data.Get(); }
    // The byte count without the terminating 0; 0 until loaded.
    uint32_t GetSize() const { return m_Data.GetSize(); }

private:
    // ReadResourceFile's bytes are malloc'd.
    struct FreeBytes
    {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    using Bytes = std::unique_ptr<uint8_t, FreeBytes>;

    CParams m_Params;
    CStagedData<Bytes> m_Data;
};
}
