#include "Src/Network/sh_NimbrelHelper_Blobs.h"

#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Manager.h"
#include "Plinth/Thread.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"
#include "Src/Saves/sh_DataIniter.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

namespace Skyhaul::NimbrelHelper
{
namespace
{
constexpr const char* kBlobsEventsName = "Events";

std::vector<std::unique_ptr<Blobs::Chunk>>& BlobsChunks()
{
    static std::vector<std::unique_ptr<Blobs::Chunk>> chunks;
    return chunks;
}
}

Blobs::Chunk::Chunk(const std::string& name)
    : m_Name(name),
      m_Blob(std::make_unique<Nimbrel::Context::Blob>(Nimbrel_Helper::GetManager(), name, true, false)),
      m_LastHash(Hash(DocumentText(name)))
{}

Blobs::Chunk::~Chunk() = default;

void Blobs::Chunk::Init()
{
    m_Blob->GetReceivedCallbacks().Add([this](Nimbrel::Context::Blob* blob, bool) { OnReceived(blob); },
                                       false);
}

void Blobs::Chunk::Save()
{
    const std::string text = DocumentText(m_Name);
    const uint32_t hash = Hash(text);
    if (hash == m_LastHash)
        return;
    // Remembered even when too long, so that the same text is not tried again on every save.
    m_LastHash = hash;
    if (text.size() > kMaxUploadLength)
        return;
    m_Blob->Update(text.data(), text.size());
}

std::string Blobs::Chunk::DocumentText(const std::string& name)
{
    return DataIniter::PeekBlob(name).dump();
}

uint32_t Blobs::Chunk::Hash(const std::string& text)
{
    const uLong start = crc32(0L, Z_NULL, 0);
    return static_cast<uint32_t>(crc32_z(start, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

void Blobs::Chunk::OnReceived(Nimbrel::Context::Blob* blob)
{
    if (blob != m_Blob.get())
        return;
    if (blob->GetReceivedData() == nullptr) {
        DataIniter::RemoveBlob(m_Name);
        m_LastHash = 0;
        return;
    }
    if (!DataIniter::ParseBlob(m_Name, reinterpret_cast<const char*>(blob->GetReceivedData()),
                               static_cast<size_t>(blob->GetReceivedSize())))
        return;
    // The backend has this copy already: it must not go back up.
    m_LastHash = Hash(DocumentText(m_Name));
}

std::vector<Nimbrel::Context::Blob*> Blobs::GetBlobs()
{
    std::vector<std::unique_ptr<Chunk>>& chunks = BlobsChunks();
    if (chunks.empty()) {
        chunks.push_back(std::make_unique<Chunk>(kBlobsEventsName));
        chunks.push_back(std::make_unique<Chunk>(kOffersAvailableBlob));
        for (const std::unique_ptr<Chunk>& chunk : chunks)
            chunk->Init();
    }
    std::vector<Nimbrel::Context::Blob*> blobs;
    for (const std::unique_ptr<Chunk>& chunk : chunks)
        blobs.push_back(chunk->GetBlob());
    return blobs;
}

void Blobs::Save()
{
    // The paused client sends from its background task, which calls here on its own thread; the
    // documents belong to the main thread, and the pause saved them before it.
    if (Plinth::HasMainThread() && !Plinth::IsMainThread())
        return;
    for (const std::unique_ptr<Chunk>& chunk : BlobsChunks())
        chunk->Save();
}

void Blobs::Release()
{
    BlobsChunks().clear();
}
}
