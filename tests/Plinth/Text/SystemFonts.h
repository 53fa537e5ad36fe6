// The text system over the machine's font files: a directory volume at the file system's root makes
// the Debian fonts readable through the virtual file system by their paths without the leading "/".
#pragma once

#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/TextView/TextSystem.h"

#include <string>

namespace TextTest
{
// VFS paths of the fonts the tests read.
inline std::string DejaVuSans()
{
    return std::string(SKYHAUL_DEJAVU_DIR "DejaVuSans.ttf").substr(1);
}
inline std::string CjkFont()
{
    return std::string(SKYHAUL_CJK_FONT).substr(1);
}
inline std::string EmojiFont()
{
    return std::string(SKYHAUL_EMOJI_FONT).substr(1);
}

// Mounted and text system made for the object's life; fonts must be gone before it ends.
class SystemFonts
{
public:
    SystemFonts()
    {
        Plinth::Text::TextSystem::Destroy();
        Plinth::Text::TextSystem::Create();
        Plinth::VirtualFileSystem::Mount(&m_Root, Plinth::VirtualFileSystem::kMountFront);
    }
    ~SystemFonts()
    {
        Plinth::VirtualFileSystem::Unmount(&m_Root);
        Plinth::Text::TextSystem::Destroy();
    }
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

private:
    CVolumeDir_Ios m_Root{"/"};
};
}
