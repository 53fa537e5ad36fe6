// Reads the fuzzer's input through a directory volume. First byte even: the rest is a track pack,
// loaded as a "Tracks" animator and as a camera track; each that loads is played and applied at
// several times. Odd: the rest is a file of animator chunks (a "Tracks" chunk naming "p" finds a
// small valid pack), each loaded animator is given a player that is updated and applied.
//
// A missing pack named by a chunk ends in the engine's fatal path, which would end the process. Here
// the fatal callback throws instead, so the input ends there and the harness resets the path for the
// next one: what the fuzzer reports are then memory faults, leaks, hangs and aborts outside the
// fatal path, and refusals without a reason.
#include "FuzzSupport.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthTesting.h"
#include "Plinth/PxA_Animator.h"
#include "Plinth/PxA_AnimatorSwitch.h"
#include "Plinth/PxA_AnimatorTracks.h"
#include "Plinth/PxA_CameraTrack.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/ViewCamera.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
namespace A = Plinth::Animation;
namespace VFS = Plinth::VirtualFileSystem;
using FuzzSupport::Check;

struct FatalEnd
{
};

std::string g_Dir;

[[noreturn]] void ThrowOnFatal(const char*, int, const char*)
{
    throw FatalEnd{};
}

void WriteFile(const std::string& name, const void* data, size_t size)
{
    FILE* out = std::fopen((g_Dir + name).c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

// "ATP\0", version 0x100, one float track "x" with keys (0, 0) and (1, 1).
const unsigned char kSmallPack[] = {'A', 'T', 'P', 0, 0, 1, 1, 0, 'x', 0,    1,    2, 0, 0,    0,   0,
                                    0,   0,   0,   0, 0, 0, 0, 0, 0,   0x80, 0x3F, 0, 0, 0x80, 0x3F};

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("track");
    Plinth::SetFatalErrorCallback(&ThrowOnFatal);
    A::RegisterBuiltinAnimatorTypes();
    WriteFile("p.atp", kSmallPack, sizeof kSmallPack);
}

// Targets of every kind under two names.
struct Targets
{
    A::STargetFloat f[2];
    A::STargetVector v[2];
    A::STargetQuaternion q[2];
};
const A::SAttachItem kItems[] = {{"x", A::kAttachFloat},      {"x", A::kAttachVector},
                                 {"x", A::kAttachQuaternion}, {"fov", A::kAttachFloat},
                                 {"pos", A::kAttachVector},   {"rot", A::kAttachQuaternion}};

void Play(A::CAnimator& animator)
{
    Targets t{};
    void* targets[] = {&t.f[0], &t.v[0], &t.q[0], &t.f[1], &t.v[1], &t.q[1]};
    A::CAnimator::CPlayer* player = animator.CreatePlayer(kItems, targets, 6, nullptr);
    if (auto* sw = dynamic_cast<A::CAnimatorSwitch::CPlayer*>(player)) {
        const auto& type = static_cast<const A::CAnimatorSwitch&>(animator);
        if (type.GetChildCount() > 0)
            Check(sw->SwitchTo(type.GetChildName(type.GetChildCount() - 1).c_str(), 0.5f));
    }
    for (float dt : {0.0f, 0.3f, 1.7f, -2.5f}) {
        player->Update(dt);
        animator.Apply(player, 1.0f);
        animator.Apply(player, 0.5f);
    }
    player->SetLoopMode(A::kLoopPingPong);
    player->Update(7.0f);
    animator.Apply(player, 1.0f);
    animator.DestroyPlayer(player);
}

void Pack()
{
    std::string error;
    std::unique_ptr<A::CAnimatorTracks> tracks(A::CAnimatorTracks::Load("f.atp", nullptr, &error));
    Check(tracks != nullptr || !error.empty());
    if (tracks)
        Play(*tracks);
    A::CCameraTrack* camera = A::CCameraTrack::Load("f.atp", &error);
    Check(camera != nullptr || !error.empty());
    if (!camera)
        return;
    CViewCamera view(CViewCamera::kAspectModeFixed, 1.0f, 0.5f, 100.0f, 1.5f);
    A::CCameraTrack::CPlayer* player = A::CCameraTrack::CreatePlayer(camera);
    for (float time : {-1.0f, 0.0f, 0.25f, 3.0f, 1e9f, 0.5f}) {
        player->SetTime(time);
        Check(player->GetTime() >= 0.0f && player->GetTime() <= A::CCameraTrack::GetDuration(camera));
        player->Apply(view);
    }
    A::CCameraTrack::DestroyPlayer(player);
    A::CCameraTrack::Destroy(camera);
}

void Chunks()
{
    VFS::CFile* file = VFS::Open("f.bin");
    Check(file != nullptr);
    try {
        for (int i = 0; i < 16 && !VFS::IsEOF(file); ++i) {
            const uint32_t before = VFS::Tell(file);
            std::string error;
            std::unique_ptr<A::CAnimator> animator(A::ReadAnimatorChunk(file, ".", nullptr, &error));
            if (animator)
                Play(*animator);
            else if (!error.empty() || VFS::Tell(file) == before)
                break;
        }
    } catch (const FatalEnd&) {
        Plinth::Testing::ResetFatalPath();
    }
    VFS::Close(file);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0) {
        WriteFile("f.atp", data + 1, size - 1);
        Pack();
    } else {
        WriteFile("f.bin", data + 1, size - 1);
        Chunks();
    }
    return 0;
}
