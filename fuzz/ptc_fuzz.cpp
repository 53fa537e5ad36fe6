// Opens the fuzzer's input as an effect file in the particle kit. A refused file must say why; an
// accepted one is walked whole, every emitter is played for a while and drawn into arrays of the
// size the kit asked for, and copies must draw the same vertices. A crash, a read beyond the input,
// a write beyond the arrays or a disagreement is a finding.
#include "FuzzSupport.h"
#include "Sdk/Particles/Particles.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using FuzzSupport::Check;

struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};

std::vector<Vertex> Draw(Ptk::HEmitter emitter)
{
    Ptk::RenderInfo info;
    const int32_t count = Ptk::BeginRender(emitter, &info);
    Check(count == info.vertexCount && count >= 0 && count <= 65536 && info.indexCount == count / 4 * 6);
    std::vector<Vertex> vertices(static_cast<size_t>(count));
    std::vector<uint16_t> indices(static_cast<size_t>(info.indexCount));
    if (count == 0)
        return vertices;
    Ptk::SetRenderArray(emitter, Ptk::ArrayPosition, &vertices[0].x, sizeof(Vertex));
    Ptk::SetRenderArray(emitter, Ptk::ArrayColour, vertices[0].rgba, sizeof(Vertex));
    Ptk::SetRenderArray(emitter, Ptk::ArrayTexCoord, &vertices[0].u, sizeof(Vertex));
    Ptk::SetRenderArray(emitter, Ptk::ArrayIndex, indices.data(), 2);
    Check(Ptk::FillRender(emitter));
    Ptk::DrawGroup group;
    int32_t covered = 0;
    while (Ptk::NextDrawGroup(emitter, &group)) {
        Check(group.firstIndex == covered && group.indexCount > 0);
        covered += group.indexCount;
    }
    Check(covered == info.indexCount);
    for (uint16_t index : indices)
        Check(index < count);
    return vertices;
}

void Play(Ptk::HFile file)
{
    const int32_t count = Ptk::GetFolderEntryCount(file);
    for (int32_t i = 0; i < count; ++i) {
        Ptk::FolderEntry entry;
        Check(Ptk::GetFolderEntry(file, i, &entry));
        const std::string name = entry.name;
        if (entry.kind == Ptk::EntryFolder) {
            Check(Ptk::SetCurrentFolder(file, name.c_str()));
            Play(file);
            Check(Ptk::SetCurrentFolder(file, ".."));
            continue;
        }
        const Ptk::HEmitter emitter = Ptk::LoadEmitter(file, name.c_str());
        Check(emitter != 0);
        Ptk::Restart(emitter);
        for (int step = 0; step < 8; ++step)
            Ptk::Update(emitter, 37.0);
        const Ptk::HEmitter copy = Ptk::CopyEmitter(emitter);
        Ptk::Update(emitter, 50.0);
        Ptk::Update(copy, 50.0);
        const std::vector<Vertex> a = Draw(emitter);
        const std::vector<Vertex> b = Draw(copy);
        Check(a.size() == b.size() &&
              (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0));
        Ptk::Event event;
        int events = 0;
        while (Ptk::GetNextEvent(emitter, &event) == -1)
            Check(++events <= 64 && event.kind >= 0 && event.kind < Ptk::kEventKinds);
        Ptk::DestroyEmitter(copy);
        Ptk::DestroyEmitter(emitter);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A buffer of the input's exact size, so that any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    const Ptk::HFile file = Ptk::OpenFile(bytes.data(), bytes.size());
    if (file == 0) {
        Check(!Ptk::GetLastError().empty());
        return 0;
    }
    for (int32_t i = 0; i < Ptk::GetTextureCount(file); ++i) {
        Ptk::TextureInfo info;
        Check(Ptk::GetTextureInfo(file, i, &info) && info.file && *info.file);
    }
    Play(file);
    Ptk::CloseFile(file);
    return 0;
}
