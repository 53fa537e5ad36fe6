// The "Font" resource kind (folder "Fonts\\", extension ".fnt"). A font resource is either a bitmap
// font (Format="LegacyFnt", the default: one CFont, shared through the loader's cache with every
// resource of the same file) or up to four faces of a text-system format (Format "Fnt", "Vefo",
// "Freetype"; "Custom" makes no font objects), each a font object registered in the text system's
// font registry under the resource's name, "-" and the face's style while it is loaded.
//
//   <Font Name="Font:GUI.Fonts.Main" FileName="Main" Format="Freetype"
//         Regular="Main-Regular.ttf" Bold="Main-Bold.ttf" BindImages="True" GenerateMipmap="False"/>
//
// A text-system font without a Regular file takes the resource's own ".fnt" path as its Regular face.
// Font objects are made while the resource loads (any thread); they join the font registry and the
// attribute context, and a bitmap font makes its texture and takes its bound images, when the load
// finishes (main thread). Unloading undoes both on the main thread.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Plinth/CString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class CFont;

namespace Plinth::Font
{
class IFont;
}

namespace Orvane
{
class AttributeContext;
class BitmapFontCache;
class ImageBinder;

class CResourceFont : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Font";

    enum EFormat : int32_t
    {
        FormatLegacyFnt = 0,
        FormatFnt = 1,
        FormatVefo = 2,
        FormatFreetype = 3,
        // Made in code only: a font installed on the device.
        FormatCoreText = 4,
        FormatCustom = 5,
    };
    enum EFace : int32_t
    {
        FaceRegular = 0,
        FaceItalic = 1,
        FaceBold = 2,
        FaceItalicBold = 3,
    };

    class Params : public CResourceParams
    {
    public:
        // BindImages is false for any value but "True", true when absent; GenerateMipmap true for
        // "True"; Format one of the names above (exact), another value leaving it as it is.
        bool bindImages = true;
        bool generateMipmaps = false;
        int32_t format = FormatLegacyFnt;
        // Face number -> file name, from Regular, Italic, Bold and ItalicBold.
        std::map<int32_t, CString> faceFiles;
    };

    struct SFace
    {
        int32_t number = 0;
        // Owned; null until loaded, and always for Custom fonts.
        std::unique_ptr<Plinth::Font::IFont> font;
        // Relative to the resource's directory.
        CString fileName;
        // Empty until registered.
        CString registeredName;
        uint32_t registryIndex = 0;
        // Made by the load and not yet registered.
        bool awaitingRegistration = false;
        bool registered = false;
    };

    // Kind "Font", folder "Fonts\\", extension ".fnt". Owns the bitmap-font cache, the image binder and
    // the attribute context that every font resource it makes shares; they live as long as it.
    class Loader : public CResourceKindLoader<CResourceFont, Params>
    {
    public:
        // Bitmap fonts make their textures in this texture group.
        explicit Loader(uint32_t groupId);
        ~Loader() override;

        uint32_t GetGroupId() const { return m_GroupId; }
        BitmapFontCache* GetBitmapFontCache() const { return m_Cache.get(); }
        ImageBinder* GetImageBinder() const { return m_Binder.get(); }
        AttributeContext* GetAttributeContext() const { return m_Context.get(); }

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const override;
        CResourceFont* NewResource(const CString& name, const CString& fileName,
                                   const Params& params) override;

        uint32_t m_GroupId;
        std::unique_ptr<BitmapFontCache> m_Cache;
        std::unique_ptr<ImageBinder> m_Binder;
        std::unique_ptr<AttributeContext> m_Context;
    };

    // path = directory + file name + ".fnt". Cache, binder and context are not owned (each may be
    // null: without a cache the resource's bitmap font is its own).
    CResourceFont(const CString& path, const CString& directory, const Params& params,
                  CResourceManager* manager, uint32_t groupId, BitmapFontCache* cache, ImageBinder* binder,
                  AttributeContext* context);
    ~CResourceFont() override;

    // Lets go of the bitmap font; takes the faces out of the registry and the context and deletes
    // them; builds the face table again from the parameters. Main thread.
    void OnUnload() override;
    // The bitmap font (from the cache, or read now), or the font objects of the faces. Any thread.
    bool OnLoad() override;
    // The bitmap font's texture and images, or the faces' registration. Main thread; a text-system
    // font needs the text system.
    void OnLoadFinished() override;
    // A bitmap font: it is current. Other formats: the first face has a registered font object.
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // The bitmap font's sheet texture: allocated width x height x 4, a third more with mipmaps.
    size_t GetMemorySize() const override;

    // The current bitmap font, or null.
    CFont* GetFont() const { return m_Font.load(); }
    int32_t GetFormat() const { return m_Params.format; }
    const CString& GetDirectory() const { return m_Directory; }
    // Null for a face the font does not have.
    const SFace* GetFace(int32_t face) const;
    // The face's registered name; null when the face is absent or not registered.
    const char* GetFaceName(int32_t face) const;
    // 0 when the face is absent or not registered.
    uint32_t GetFaceRegistryIndex(int32_t face) const;
    AttributeContext* GetAttributeContext() const { return m_Context; }

    // Exchanges with the other font everything but the resource-system bookkeeping: path, name,
    // parameters, directory, bitmap fonts, group, cache, binder, context and faces. Main thread.
    void Swap(CResourceFont& other);

    // A new font object of the format reading the path, owned by the caller; null for LegacyFnt,
    // Custom and unknown formats.
    static Plinth::Font::IFont* CreateFontObject(int32_t format, const char* path);
    // "Regular", "Italic", "Bold", "ItalicBold"; "" for other numbers.
    static const char* FaceStyleName(int32_t face);

private:
    void BuildFaceTable();
    void LetGoOf(CFont* font);
    void RegisterFaces();

    Params m_Params;
    CString m_Directory;
    std::atomic<CFont*> m_Font{nullptr};
    CFont* m_PendingFont = nullptr;
    // Set for a bitmap font this resource read (not one taken from the cache) while binding is on.
    bool m_BindPending = false;
    uint32_t m_GroupId;
    BitmapFontCache* m_Cache;
    ImageBinder* m_Binder;
    AttributeContext* m_Context;
    std::map<int32_t, SFace> m_Faces;
    // Read by the loading thread's IsLoaded while the main thread registers.
    std::atomic<bool> m_FacesLoaded{false};
};
}
