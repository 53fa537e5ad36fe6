// The particle-effects kit: effect files with folders of emitters, simulated behind integer handles.
// Every call takes the kit's one global lock, so the kit may be entered from any thread; a handle
// of 0 is never valid. Handles are never reused within a process.
//
// Effect files are text, one statement per line, words separated by blanks, "#" to the end of the
// line a comment:
//
//   ptk 1                           first statement: the format and its version
//   texture <file> [<folder>]       a texture of the file, numbered 0, 1, ... in order (top level)
//   folder <name>                   opens a folder of emitters and folders, closed by "end"
//   emitter <name>                  opens an emitter, closed by "end"; names are unique in a file
//     duration <ms>                 the length of its time line (required, above 0)
//     interval <start> <end>        the part that plays, in ms (default 0 and the duration)
//     loop <0|1>                    play the interval again and again (default 0)
//     seed <n>                      the random seed, 0 to 4294967295 (default 1)
//     step <ms>                     a fixed update step; 0, the default, advances by real time
//     marker <ms>                   an event of kind EventMarker when the time line passes it
//     layer                         a sub-emitter, closed by "end"; at least one per emitter
//       rate <n>                    particles per second (default 10)
//       life <min> <max>            particle lifetime in ms (default 1000 1000)
//       speed <min> <max>           units per second (default 0 0)
//       direction <deg> <spread>    emission angle, clockwise from +x, y down; spread either side
//       size <start> <end>          quad side in units over a particle's life (default 16 16)
//       colour <RRGGBBAA> <RRGGBBAA>  vertex colour at birth and at death (default opaque white)
//       texture <n>                 the file's texture it draws with (default 0)
//       blend <alpha|add|none>      (default alpha)
//       wrap <clamp|repeat>         texture wrap of both axes (default clamp)
//       max <n>                     live particles at most, 1 to 4096 (default 256)
//     end
//   end
//
// Names are 1 to 63 characters without blanks; numbers are decimal; a file holds at most 256
// emitters, 32 textures, 16 markers and 8 layers per emitter, folders nest at most 8 deep, a line is
// at most 255 characters and a file at most 1 MiB. Anything else refuses the whole file with a
// message naming the line (GetLastError).
//
// Simulation: while the time line runs through the interval each layer emits at its rate; a layer's
// random numbers come from the emitter's seed, so a given seed and sequence of updates gives the same
// particles every time. At the interval's end a looping emitter wraps to its start (EventLooped);
// another stops emitting and finishes (EventFinished, Update false) once its last particle dies.
// Positions are kit units, y down unless SetAxis(1) turns it up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Ptk
{
using HFile = int32_t;
using HEmitter = int32_t;

constexpr int kEventKinds = 6;
enum EventKind : int32_t
{
    EventStarted = 0,
    EventLooped = 1,
    EventFinished = 2,
    EventMarker = 3,
    EventInterrupted = 4,
    EventResumed = 5,
};

struct Event
{
    int32_t kind = 0;
    // Time-line position in ms at which it happened.
    double time = 0.0;
    // The marker's index for EventMarker, else 0.
    int32_t value = 0;
};

enum EntryKind : int32_t
{
    EntryEmitter = 0,
    EntryFolder = 1,
};

struct FolderEntry
{
    const char* name = nullptr;
    int32_t kind = EntryEmitter;
};

struct TextureInfo
{
    const char* file = nullptr;
    // Empty when the texture sits beside the effect.
    const char* folder = nullptr;
};

// Arrays the caller hands over for one render pass.
enum ArrayKind : int32_t
{
    // Two floats x, y per vertex; the z slot after them is the caller's.
    ArrayPosition = 0,
    // Four bytes R, G, B, A per vertex.
    ArrayColour = 1,
    // Two floats u, v per vertex (v = 0 at the top of the picture), one array per texture layer.
    ArrayTexCoord = 2,
    // 16-bit indices, three per triangle; the stride is ignored.
    ArrayIndex = 3,
};

struct RenderInfo
{
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    bool anythingToDraw = false;
    bool hasColour = false;
    int32_t textureLayers = 0;
};

// Render-state kinds of a draw group.
enum StateKind : int32_t
{
    StateBlend = 0,
    StateTexture = 2,
    StateWrapU = 3,
    StateWrapV = 4,
    StateDepthTest = 11,
    StateDepthWrite = 12,
};
enum BlendMode : int32_t
{
    BlendAlpha = 0,
    BlendAdd = 1,
    BlendNone = 2,
};

struct RenderState
{
    int32_t kind = 0;
    int32_t value = 0;
};

struct DrawGroup
{
    static constexpr int kMaxStates = 8;
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
    int32_t stateCount = 0;
    RenderState states[kMaxStates];
};

// Global settings: 0 y down (the default), 1 y up; a factor on every update's time step (1 default).
void SetAxis(int32_t variant);
void SetTimeScale(float scale);

// Parses a copy of the bytes; 0 when they are no effect file (GetLastError says why).
HFile OpenFile(const void* data, size_t size);
// The reason the last OpenFile of this thread failed; empty after a success.
std::string GetLastError();
// Emitters made from the file keep working; its textures no longer count in texture numbers.
void CloseFile(HFile file);

// The folder tree. "/" is the root, ".." the parent, any other name a child of the current folder.
// False for a name that is not there (the current folder is kept).
bool SetCurrentFolder(HFile file, const char* name);
int32_t GetFolderEntryCount(HFile file);
// False outside 0 .. count - 1. The name lives as long as the file.
bool GetFolderEntry(HFile file, int32_t index, FolderEntry* entry);
// A new, stopped emitter of that name in the current folder; 0 for none.
HEmitter LoadEmitter(HFile file, const char* name);
// A new emitter with the source's definition, settings and state; 0 for a bad handle.
HEmitter CopyEmitter(HEmitter emitter);
void DestroyEmitter(HEmitter emitter);
// Lives as long as the emitter; null for a bad handle.
const char* GetEmitterName(HEmitter emitter);

// Textures of a file; texture numbers in draw groups count the textures of every open file in the
// order the files were opened.
int32_t GetTextureCount(HFile file);
bool GetTextureInfo(HFile file, int32_t index, TextureInfo* info);

// 1 spreads the births of one update over its step (the default 0 gives them all the step's age 0).
void SetInterpolation(HEmitter emitter, int32_t mode);
bool IsRealTime(HEmitter emitter);
double GetFixedStep(HEmitter emitter);
// Advances by ms; false once the emitter has finished or is stopped.
bool Update(HEmitter emitter, double ms);
// -1 with the oldest pending event in *event; 0 when there is none.
int32_t GetNextEvent(HEmitter emitter, Event* event);
// 1 stops emitting new particles, 0 emits again.
void Interrupt(HEmitter emitter, int32_t flag);
// Back to the interval's start with no particles, running.
void Restart(HEmitter emitter);
// Not running, no particles.
void Stop(HEmitter emitter);

double GetIntervalStart(HEmitter emitter);
double GetIntervalEnd(HEmitter emitter);
double GetPosition(HEmitter emitter);
// Clamped to the interval.
void SetPosition(HEmitter emitter, double ms);
double GetDuration(HEmitter emitter);

// Mode 1 drags live particles along when the emitter moves; 0 leaves them.
int32_t GetMoveMode(HEmitter emitter);
void SetMoveMode(HEmitter emitter, int32_t mode);
void Move(HEmitter emitter, float x, float y);
// Degrees, clockwise: the direction is added to every emission angle; the rotation turns the quads
// and, for layers whose rotate-direction option is 1 (the default), the emission angles too.
double GetDirection(HEmitter emitter);
void SetDirection(HEmitter emitter, double degrees);
void SetRotation(HEmitter emitter, double degrees);
void SetRotateDirection(HEmitter emitter, int32_t option);
// Scales particle sizes and speeds.
void SetScale(HEmitter emitter, float scale);
// 0 plays once, 1 loops; for every layer.
void SetLoopMode(HEmitter emitter, int32_t mode);
// 0: every restart uses the file's seed; 1: every restart takes a new seed from the kit's own
// sequence. 0 on success, -2 for a bad handle or mode.
int32_t SetRandomMode(HEmitter emitter, int32_t mode);

// Rendering: BeginRender describes what there is and returns the vertex count; the caller hands one
// array per attribute (SetRenderArray), then FillRender writes them and NextDrawGroup reports each
// group until it returns false. The arrays must hold vertexCount vertices and indexCount indices.
bool HasSomethingToDraw(HEmitter emitter);
int32_t BeginRender(HEmitter emitter, RenderInfo* info);
void SetRenderArray(HEmitter emitter, int32_t kind, void* data, int32_t stride);
// False, writing nothing, when the position or index array is missing.
bool FillRender(HEmitter emitter);
bool NextDrawGroup(HEmitter emitter, DrawGroup* group);
}
