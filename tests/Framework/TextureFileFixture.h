// Shared set-up of the tests of resource kinds that show textures read from files (texture
// animations, atlases): a GL context with video memory, a temporary directory mounted in front, a
// resource manager rooted at "Root\\" with the texture kind (and the resource-list reader) for the
// fixture's texture group, a writer of plain BMP images and a stand-in image decoder.
#pragma once

#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/VideoMemoryFixture.h"
#include "support/BmpFile.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace ResourceTest
{
// Decodes nothing: hands out 128 x 64 pixel data with a used part of 100 x 60 for ".page" files,
// records its calls and tells when the last data it made was deleted.
class FakePageLoader : public Plinth::VideoMemory::CDataLoader
{
public:
    struct SCall
    {
        std::string path;
        bool mipmaps;
    };
    FakePageLoader() : CDataLoader("PAGE") {}
    Plinth::VideoMemory::CData* Load(const char* path, bool mipmaps) override
    {
        calls.push_back({path, mipmaps});
        deleted = false;
        auto* data =
            new VideoMemoryTest::TestData(Plinth::VideoMemory::FormatRGBA8888, 128, 64,
                                          VideoMemoryTest::Solid(128, 64, 0xff0000ffu), mipmaps, &deleted);
        data->SetUsedSize(100, 60);
        return data;
    }
    std::vector<SCall> calls;
    bool deleted = false;
};

class TextureFiles : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        m_Manager = std::make_unique<Orvane::CResourceManager>();
        m_Manager->SetRootPath("Root\\");
        m_TextureLoader = new Orvane::CResourceTexture::CLoader(m_Group);
        m_Manager->AddLoader(m_TextureLoader);
        Orvane::InstallResourceListReader(*m_Manager);
    }
    void TearDown() override
    {
        // Resources give their textures back before the cache and the files go.
        m_Manager.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
        VideoMemoryGL::TearDown();
    }

    // Writes a file below "Root/".
    void Write(const std::string& relativePath, const std::string& bytes)
    {
        m_Dir.WriteFile("Root/" + relativePath, bytes);
    }

    // A 32-bit BMP of that size, every pixel the same.
    static std::string Bmp(int32_t width, int32_t height)
    {
        TestSupport::SBmpFields fields;
        fields.width = width;
        fields.height = height;
        fields.bitsPerPixel = 32;
        fields.rows.assign(size_t(width) * size_t(height) * 4, '\x7f');
        return TestSupport::BmpFile(fields);
    }

    // A registered, loaded texture of the BMP file Root/<fileName>.bmp.
    Orvane::CResourceTexture* LoadedTexture(const char* name, const char* fileName)
    {
        Orvane::CResourceTexture::CParams params;
        params.format = Orvane::CResourceTexture::FormatBmp;
        auto* texture =
            static_cast<Orvane::CResourceTexture*>(m_TextureLoader->Create(name, fileName, params));
        m_Manager->AddResource(name, texture);
        texture->Load();
        texture->FinishLoad();
        return texture;
    }

    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    std::unique_ptr<Orvane::CResourceManager> m_Manager;
    Orvane::CResourceTexture::CLoader* m_TextureLoader = nullptr;
};
}
