/*
 * Keeps one process-wide set of host hooks and sends file reads through it. The set is filled with
 * defaults during static initialisation, so each pointer can be called even if SetHostHooks never
 * runs, and callers need no null check.
 */
#include "Sdk/Spine/SpineHost.h"

#include <fstream>
#include <iterator>

namespace Spine
{
namespace
{
bool ReadPlainFile(const char* path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void NoPageTexture(AtlasPage&, const char*) {}
void NoPageDispose(AtlasPage&) {}

HostHooks MakeDefaults()
{
    HostHooks hooks;
    hooks.readFile = ReadPlainFile;
    hooks.createPageTexture = NoPageTexture;
    hooks.disposePageTexture = NoPageDispose;
    return hooks;
}

HostHooks g_Hooks = MakeDefaults();
}

void SetHostHooks(const HostHooks& hooks)
{
    HostHooks defaults = MakeDefaults();
    // A null hook brings back the default rather than keeping the one set earlier, so every call
    // replaces all three.
    g_Hooks.readFile = hooks.readFile ? hooks.readFile : defaults.readFile;
    g_Hooks.createPageTexture = hooks.createPageTexture ? hooks.createPageTexture : defaults.createPageTexture;
    g_Hooks.disposePageTexture = hooks.disposePageTexture ? hooks.disposePageTexture : defaults.disposePageTexture;
}

const HostHooks& GetHostHooks()
{
    return g_Hooks;
}

bool ReadFile(const char* path, std::string& contents)
{
    return g_Hooks.readFile(path, contents);
}
}
