// The game's documents "Events" and "Offers_Available" mirrored as client blobs: a document goes up
// when its compact JSON text has changed, and a copy the backend sends replaces it locally. Each
// document is one chunk; the chunks live from the first GetBlobs until Release. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Context
{
class Blob;
}

namespace Skyhaul::NimbrelHelper
{
class Blobs
{
public:
    class Chunk
    {
    public:
        // Texts longer than this never go up: the upload must stay below the client's blob buffer.
        static constexpr size_t kMaxUploadLength = 0xFFFFF;

        // The blob takes its context from the bridge's client manager; the hash is the current text's.
        explicit Chunk(const std::string& name);
        ~Chunk();
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;

        // Starts listening to what the backend sends for this document.
        void Init();
        // Uploads the document when its text differs from the one last uploaded or received.
        void Save();

        Nimbrel::Context::Blob* GetBlob() const { return m_Blob.get(); }
        uint32_t GetLastHash() const { return m_LastHash; }

        // The document's compact JSON text; "{}" when the store has none.
        static std::string DocumentText(const std::string& name);
        static uint32_t Hash(const std::string& text);

    private:
        void OnReceived(Nimbrel::Context::Blob* blob);

        std::string m_Name;
        std::unique_ptr<Nimbrel::Context::Blob> m_Blob;
        // 0 after the backend cleared the document.
        uint32_t m_LastHash = 0;
    };

    // The chunks' blobs in chunk order, creating the chunks on the first call.
    static std::vector<Nimbrel::Context::Blob*> GetBlobs();
    // Uploads every changed document.
    static void Save();
    // Deletes the chunks. Their blobs hold the context of the manager they were made with, so they
    // go with it: after it, because its settings and waiting batches point at them until then. A
    // later GetBlobs makes new ones over the manager of that time.
    static void Release();
};
}
