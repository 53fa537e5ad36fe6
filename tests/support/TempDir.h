// A fresh directory under the system's temporary folder, removed with everything in it.
#pragma once

#include <string>

namespace TestSupport
{
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's path, ending in "/".
    const std::string& Path() const { return m_Path; }
    // Writes a file below the directory, creating the folders on its path.
    std::string WriteFile(const std::string& relativePath, const std::string& bytes) const;

private:
    std::string m_Path;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
}
