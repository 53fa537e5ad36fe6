// Built into every test executable: the process keeps its temporary files in one scratch folder of
// its own, which the processes it starts (death tests, forks, the programs under test) inherit
// through TMPDIR and which goes when the process ends. A child that exits without running its
// destructors, as a death test's child does, so leaves nothing behind in the temporary folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// Set for the children, so that they use the folder of the test process that started them.
constexpr const char* kScratchVariable = "SKYHAUL_TEST_SCRATCH";

std::string g_Scratch;
pid_t g_Owner = 0;

void RemoveScratch()
{
    // A forked child that calls exit() runs this too; the folder is its parent's.
    if (getpid() != g_Owner)
        return;
    std::error_code ec;
    std::filesystem::remove_all(g_Scratch, ec);
}

const bool g_ScratchReady = [] {
    if (std::getenv(kScratchVariable))
        return true;
    std::string pattern = (std::filesystem::temp_directory_path() / "skyhaul-scratch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("test scratch folder");
        return false;
    }
    g_Scratch = pattern;
    g_Owner = getpid();
    setenv(kScratchVariable, g_Scratch.c_str(), 1);
    setenv("TMPDIR", g_Scratch.c_str(), 1);
    std::atexit(RemoveScratch);
    return true;
}();
}
