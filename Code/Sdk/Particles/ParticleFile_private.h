// The parsed form of an effect file and its parser (the format is in Particles.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ptk::Detail
{
constexpr size_t kMaxFileSize = 1u << 20;
constexpr size_t kMaxLine = 255;
constexpr size_t kMaxName = 63;
constexpr size_t kMaxEmitters = 256;
constexpr size_t kMaxTextures = 32;
constexpr size_t kMaxMarkers = 16;
constexpr size_t kMaxLayers = 8;
constexpr size_t kMaxDepth = 8;
constexpr int32_t kMaxParticles = 4096;

struct LayerDef
{
    double rate = 10.0;
    double lifeMin = 1000.0;
    double lifeMax = 1000.0;
    double speedMin = 0.0;
    double speedMax = 0.0;
    double direction = 0.0;
    double spread = 0.0;
    double sizeStart = 16.0;
    double sizeEnd = 16.0;
    uint8_t colourStart[4] = {255, 255, 255, 255};
    uint8_t colourEnd[4] = {255, 255, 255, 255};
    int32_t texture = 0;
    int32_t blend = 0;
    bool repeat = false;
    int32_t maxParticles = 256;
};

struct EmitterDef
{
    std::string name;
    double duration = 0.0;
    double intervalStart = 0.0;
    double intervalEnd = -1.0;
    bool loop = false;
    uint32_t seed = 1;
    double step = 0.0;
    std::vector<double> markers;
    std::vector<LayerDef> layers;
};

struct FolderDef
{
    std::string name;
    FolderDef* parent = nullptr;
    std::vector<std::unique_ptr<FolderDef>> folders;
    // Indices into FileDef::emitters.
    std::vector<size_t> emitters;
    // In file order: folders and emitters as they came.
    struct Entry
    {
        int32_t kind;
        size_t index;
    };
    std::vector<Entry> entries;
};

struct TextureDef
{
    std::string file;
    std::string folder;
};

struct FileDef
{
    FolderDef root;
    std::vector<std::shared_ptr<const EmitterDef>> emitters;
    std::vector<TextureDef> textures;
};

// Null with the reason in *error when the bytes are no effect file.
std::unique_ptr<FileDef> ParseFile(const char* data, size_t size, std::string* error);
}
