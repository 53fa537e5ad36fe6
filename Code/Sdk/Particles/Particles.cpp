// The kit's handle tables and emitter simulation. Every entry point takes the one global lock; the
// helpers below it assume it is held.
#include "Sdk/Particles/Particles.h"

#include "Sdk/Particles/ParticleFile_private.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace Ptk
{
namespace
{
using Detail::EmitterDef;
using Detail::FileDef;
using Detail::FolderDef;
using Detail::LayerDef;

constexpr double kPi = 3.14159265358979323846;
// A caller that stops draining GetNextEvent holds at most this many events per emitter; PushEvent
// makes room by dropping the oldest.
constexpr size_t kMaxPendingEvents = 64;
// 16-bit indices: four vertices per particle must stay addressable.
constexpr int32_t kMaxVertices = 65536;

// xorshift32: small, fast and the same on every platform.
class Random
{
public:
    // Zero is a fixed point of the shifts in Next, so a zero state would yield 0 forever; a seed
    // of 0 is replaced by a nonzero constant.
    void Seed(uint32_t seed) { m_State = seed ? seed : 0x9E3779B9u; }
    uint32_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    // In [0, 1).
    double Unit() { return double(Next() >> 8) / double(1u << 24); }
    // Uses up one number even when low equals high, so a layer with a fixed speed or life advances
    // the sequence just as a varying one does.
    double Between(double low, double high) { return low + (high - low) * Unit(); }

private:
    uint32_t m_State = 1;
};

// Positions are absolute kit coordinates with y down, not offsets from the emitter. Velocities are
// units per second while age and life are milliseconds, hence the division by 1000 wherever a
// particle is advanced.
struct Particle
{
    float x, y;
    float vx, vy;
    double age;
    double life;
};

struct Layer
{
    std::vector<Particle> particles;
    // The fraction of a birth carried between updates, so slow rates still emit: rate 100 over 25
    // ms gives 2.5, which is two births now and 0.5 kept for the next update.
    double pending = 0.0;
    int32_t rotateDirection = 1;
};

struct File
{
    std::unique_ptr<FileDef> def;
    // Points into the tree owned by def, so it must not be used once def is gone.
    const FolderDef* current = nullptr;
};

struct Emitter
{
    // Shared with the file and with copies of this emitter; this reference keeps the definition
    // alive after CloseFile destroys the FileDef. It is const because a change would show in each
    // of them.
    std::shared_ptr<const EmitterDef> def;
    // Kept as a handle rather than a pointer: the file may be closed, or moved within the vector,
    // while the emitter lives on.
    HFile file = 0;
    std::vector<Layer> layers;
    std::deque<Event> events;
    // One generator serves all layers, so the order in which layers emit is part of what a seed
    // reproduces.
    Random random;
    bool running = false;
    bool interrupted = false;
    bool loop = false;
    int32_t randomMode = 0;
    int32_t interpolation = 0;
    int32_t moveMode = 0;
    double position = 0.0;
    float x = 0.0f, y = 0.0f;
    double direction = 0.0;
    double rotation = 0.0;
    float scale = 1.0f;
    // The pass in progress between BeginRender and the last draw group.
    void* arrays[4] = {};
    int32_t strides[4] = {};
    // Index into groupFirst of the next layer for NextDrawGroup to look at.
    size_t nextGroup = 0;
    std::vector<int32_t> groupFirst;
};

struct Kit
{
    // Not recursive: an entry point that calls another one while holding it would lock against
    // itself. Work shared between entry points belongs in helpers that take the Kit, such as
    // DoUpdate and DoFill.
    std::mutex mutex;
    // Open files in the order they were opened; texture numbers follow it.
    std::vector<std::pair<HFile, File>> files;
    // A map keeps its elements in place when others are added or erased, so a pointer from
    // FindEmitter holds until that emitter itself is erased.
    std::map<HEmitter, Emitter> emitters;
    // Files and emitters draw from this one counter, so a file handle never equals an emitter
    // handle. Starting at 1 leaves 0 free to mean failure.
    int32_t nextHandle = 1;
    int32_t axis = 0;
    float timeScale = 1.0f;
    // Source of new seeds for emitters in random mode 1. It starts from a fixed value, so the same
    // order of restarts gives the same seeds in each run.
    Random seeds;
    Kit() { seeds.Seed(0x2545F491u); }
};

// The static local is built on first use, and C++ guarantees that this happens once even when
// several threads arrive together.
Kit& TheKit()
{
    static Kit kit;
    return kit;
}

// One string per thread, so it is read and written without the kit's lock and a failure on another
// thread cannot replace it.
thread_local std::string t_LastError;

using Lock = std::lock_guard<std::mutex>;

// The pointer goes into a vector: it is good only under the lock and until a file is opened or
// closed.
File* FindFile(Kit& kit, HFile handle)
{
    for (auto& [id, file] : kit.files) {
        if (id == handle)
            return &file;
    }
    return nullptr;
}

Emitter* FindEmitter(Kit& kit, HEmitter handle)
{
    auto found = kit.emitters.find(handle);
    return found == kit.emitters.end() ? nullptr : &found->second;
}

// Sums the textures of the files opened before this one. With open files of 3 and 2 textures,
// texture 1 of the second is number 4; once the first is closed it becomes 1, so numbers must be
// fetched anew for each pass.
int32_t TextureBase(Kit& kit, HFile handle)
{
    int32_t base = 0;
    for (auto& [id, file] : kit.files) {
        if (id == handle)
            return base;
        base += int32_t(file.def->textures.size());
    }
    return 0;
}

void PushEvent(Emitter& emitter, int32_t kind, double time, int32_t value)
{
    if (emitter.events.size() == kMaxPendingEvents)
        emitter.events.pop_front();
    emitter.events.push_back(Event{kind, time, value});
}

void ClearParticles(Emitter& emitter)
{
    for (Layer& layer : emitter.layers) {
        layer.particles.clear();
        // The carried fraction goes too; otherwise the first birth after a restart would depend on
        // the previous run and a seed would no longer repeat exactly.
        layer.pending = 0.0;
    }
}

// Reseeds, rewinds and starts the emitter. Events still queued from before are kept and come out
// ahead of EventStarted.
void DoRestart(Kit& kit, Emitter& emitter)
{
    ClearParticles(emitter);
    emitter.random.Seed(emitter.randomMode == 1 ? kit.seeds.Next() : emitter.def->seed);
    // Set before the event is pushed, since EventStarted carries this position.
    emitter.position = emitter.def->intervalStart;
    emitter.running = true;
    PushEvent(emitter, EventStarted, emitter.position, 0);
}

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Adds up to count particles. Births beyond the layer's maximum are dropped, not postponed,
// because DoUpdate has already taken them out of pending.
void Emit(Emitter& emitter, const LayerDef& def, Layer& layer, double step, int count)
{
    for (int i = 0; i < count; ++i) {
        if (int32_t(layer.particles.size()) >= def.maxParticles)
            break;
        const double turn = layer.rotateDirection ? emitter.rotation : 0.0;
        // The draws for a particle come in a fixed order: angle, speed, life. Reordering them, or
        // skipping one, changes what every seed produces.
        const double angle = Radians(def.direction + emitter.direction + turn +
                                     emitter.random.Between(-def.spread, def.spread));
        // The scale enters the speed at birth, so a later SetScale leaves the speed of live
        // particles alone, whereas DoFill applies the current scale to their size.
        const double speed = emitter.random.Between(def.speedMin, def.speedMax) * emitter.scale;
        Particle particle;
        particle.x = emitter.x;
        particle.y = emitter.y;
        particle.vx = float(std::cos(angle) * speed);
        particle.vy = float(std::sin(angle) * speed);
        particle.life = emitter.random.Between(def.lifeMin, def.lifeMax);
        // Spread over the step: the first birth is the oldest.
        particle.age = emitter.interpolation ? step * double(count - 1 - i) / double(count) : 0.0;
        // Moves an older newborn to where it would be by now. Four births over a 20 ms step get
        // ages 15, 10, 5 and 0 and so form a trail instead of a clump.
        particle.x += float(particle.vx * particle.age / 1000.0);
        particle.y += float(particle.vy * particle.age / 1000.0);
        layer.particles.push_back(particle);
    }
}

// Advances the particles and packs the survivors to the front in one pass. Their order is kept,
// which is also the order DoFill writes the quads in.
void Age(Layer& layer, double step)
{
    size_t kept = 0;
    for (Particle& particle : layer.particles) {
        particle.age += step;
        if (particle.age >= particle.life)
            continue;
        particle.x += float(particle.vx * step / 1000.0);
        particle.y += float(particle.vy * step / 1000.0);
        // kept never runs ahead of the particle being read, so no unread particle is overwritten.
        layer.particles[kept++] = particle;
    }
    layer.particles.resize(kept);
}

bool AnyAlive(const Emitter& emitter)
{
    for (const Layer& layer : emitter.layers) {
        if (!layer.particles.empty())
            return true;
    }
    return false;
}

// The range excludes from and includes to, so a marker on the border of two updates is reported
// once: at 110 it belongs to the step from 90 to 110, not to the one starting at 110. Events
// follow the order of the marker list.
void PassMarkers(Emitter& emitter, double from, double to)
{
    const auto& markers = emitter.def->markers;
    for (size_t i = 0; i < markers.size(); ++i) {
        if (markers[i] > from && markers[i] <= to)
            PushEvent(emitter, EventMarker, markers[i], int32_t(i));
    }
}

// Ages and emits for each layer, then moves the time line, then tests for the finish. The caller
// holds the lock and passes a finite ms.
bool DoUpdate(Kit& kit, Emitter& emitter, double ms)
{
    if (!emitter.running)
        return false;
    // Negative time counts as zero: particles cannot grow younger and the time line cannot run
    // backwards through here.
    const double step = std::max(0.0, ms * double(kit.timeScale));
    const EmitterDef& def = *emitter.def;
    const double end = def.intervalEnd;
    // Taken from the position before the step. An interrupt stops the births only; the time line,
    // its markers and the ageing go on.
    const bool emitting = emitter.position < end && !emitter.interrupted;
    for (size_t i = 0; i < emitter.layers.size(); ++i) {
        Layer& layer = emitter.layers[i];
        // Ageing comes before emission, so particles born in this update are not aged by the step
        // that bore them.
        Age(layer, step);
        if (!emitting)
            continue;
        // Births stop at the interval's end: at 980 of 1000 with a 50 ms step, only 20 ms count
        // towards the rate.
        const double span = std::min(step, end - emitter.position);
        layer.pending += def.layers[i].rate * span / 1000.0;
        const int count = int(std::floor(layer.pending));
        layer.pending -= count;
        Emit(emitter, def.layers[i], layer, span, count);
    }
    if (emitter.position < end) {
        const double from = emitter.position;
        emitter.position += step;
        // Markers are passed before the wrap below, so they precede EventLooped in the queue. The
        // cap keeps out markers that lie beyond the interval.
        PassMarkers(emitter, from, std::min(emitter.position, end));
        if (emitter.position >= end) {
            if (emitter.loop) {
                const double length = end - def.intervalStart;
                // The overshoot is carried into the next lap: for 200 to 1000, reaching 1020
                // continues at 220. fmod folds a step longer than a lap, so 1850 continues at 250,
                // with a single EventLooped.
                emitter.position = def.intervalStart + std::fmod(emitter.position - end, length);
                PushEvent(emitter, EventLooped, emitter.position, 0);
            } else {
                emitter.position = end;
            }
        }
    }
    // The time line waits at the end while the last particles die. A wrapped position is below the
    // end again, so a lap does not finish the emitter.
    if (emitter.position >= end && !AnyAlive(emitter)) {
        emitter.running = false;
        PushEvent(emitter, EventFinished, emitter.position, 0);
        return false;
    }
    return true;
}

int32_t VertexCount(const Emitter& emitter)
{
    int32_t count = 0;
    for (const Layer& layer : emitter.layers)
        count += int32_t(layer.particles.size()) * 4;
    // The cap is a multiple of four, 16384 whole quads, and DoFill stops at the same number. Eight
    // layers of 4096 particles would otherwise ask for 131072 vertices.
    return std::min(count, kMaxVertices);
}

// The stride is in bytes whatever T is: with a stride of 20, vertex 3 starts at byte 60. This lets
// attributes share one interleaved buffer.
template <typename T> T* At(void* base, int32_t stride, int32_t index)
{
    return reinterpret_cast<T*>(static_cast<uint8_t*>(base) + size_t(stride) * size_t(index));
}

// Writes one quad per particle and records where each layer's indices begin. Sizes are not checked
// here: the arrays must hold the counts from BeginRender, and those describe the particles at that
// call, so no Update belongs in between.
void DoFill(Kit& kit, Emitter& emitter)
{
    // Corners run top left, top right, bottom right, bottom left with y down; kU and kV follow the
    // same order, so the picture's top edge lies on the smaller y.
    static const float kCornerX[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
    static const float kCornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    static const float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    static const float kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float ySign = kit.axis == 1 ? -1.0f : 1.0f;
    const double turn = Radians(emitter.rotation);
    const float c = float(std::cos(turn));
    const float s = float(std::sin(turn));
    int32_t vertex = 0;
    int32_t index = 0;
    emitter.groupFirst.clear();
    auto* indices = static_cast<uint16_t*>(emitter.arrays[ArrayIndex]);
    for (size_t l = 0; l < emitter.layers.size(); ++l) {
        const LayerDef& def = emitter.def->layers[l];
        emitter.groupFirst.push_back(index);
        for (const Particle& particle : emitter.layers[l].particles) {
            // Leaves only the inner loop. Later layers still record their start, so groupFirst
            // keeps one entry per layer and they become empty groups.
            if (vertex + 4 > kMaxVertices)
                break;
            // An interpolated birth can already be older than its life when the step is long.
            // Without the cap the colour would run past its end value and wrap in a byte.
            const double t = std::min(1.0, particle.age / particle.life);
            const float size = float(def.sizeStart + (def.sizeEnd - def.sizeStart) * t) * emitter.scale;
            uint8_t colour[4];
            for (int k = 0; k < 4; ++k)
                colour[k] =
                    uint8_t(std::lround(def.colourStart[k] + (def.colourEnd[k] - def.colourStart[k]) * t));
            for (int k = 0; k < 4; ++k) {
                const float cx = kCornerX[k] * size;
                const float cy = kCornerY[k] * size;
                float* position =
                    At<float>(emitter.arrays[ArrayPosition], emitter.strides[ArrayPosition], vertex + k);
                position[0] = particle.x + cx * c - cy * s;
                // The rotation is done with y down and the result is mirrored as a whole, centre
                // and corners together, so the simulation never needs to know the axis.
                position[1] = (particle.y + cx * s + cy * c) * ySign;
                if (emitter.arrays[ArrayColour]) {
                    uint8_t* bytes =
                        At<uint8_t>(emitter.arrays[ArrayColour], emitter.strides[ArrayColour], vertex + k);
                    std::copy(colour, colour + 4, bytes);
                }
                if (emitter.arrays[ArrayTexCoord]) {
                    float* uv =
                        At<float>(emitter.arrays[ArrayTexCoord], emitter.strides[ArrayTexCoord], vertex + k);
                    uv[0] = kU[k];
                    uv[1] = kV[k];
                }
            }
            // Two triangles sharing the diagonal from corner 0 to corner 2; the second quad gets
            // 4, 5, 6, 4, 6, 7.
            static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k)
                indices[index + k] = uint16_t(vertex + kQuad[k]);
            vertex += 4;
            index += 6;
        }
    }
    // A closing entry, so each layer's count is the difference of two neighbours: layers of 2, 0
    // and 1 particles give 0, 12, 12, 18.
    emitter.groupFirst.push_back(index);
    emitter.nextGroup = 0;
}
}

void SetAxis(int32_t variant)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    kit.axis = variant == 1 ? 1 : 0;
}

void SetTimeScale(float scale)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    // A negative or non-finite factor falls back to 1; 0 is accepted and freezes the simulation.
    kit.timeScale = std::isfinite(scale) && scale >= 0.0f ? scale : 1.0f;
}

// Parsing runs before the lock is taken, so a large file does not hold up other threads. Null data
// with a nonzero size is refused without reaching the parser.
HFile OpenFile(const void* data, size_t size)
{
    std::string error;
    std::unique_ptr<FileDef> def;
    if (!data && size > 0)
        error = "no data";
    else
        def = Detail::ParseFile(static_cast<const char*>(data), size, &error);
    t_LastError = error;
    if (!def)
        return 0;
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    const HFile handle = kit.nextHandle++;
    File file;
    // Taken before def is moved away. The tree is on the heap, so the address stays right when the
    // File moves into the vector or the vector grows.
    file.current = &def->root;
    file.def = std::move(def);
    kit.files.emplace_back(handle, std::move(file));
    return handle;
}

std::string GetLastError()
{
    return t_LastError;
}

void CloseFile(HFile handle)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    auto found = std::find_if(kit.files.begin(), kit.files.end(),
                              [handle](const auto& entry) { return entry.first == handle; });
    if (found != kit.files.end())
        kit.files.erase(found);
}

// Moves one level at a time; a path of several names is not split. "/" and ".." are tested before
// the children, and a failed call leaves the current folder as it was.
bool SetCurrentFolder(HFile handle, const char* name)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    File* file = FindFile(kit, handle);
    if (!file || !name)
        return false;
    const std::string wanted(name);
    if (wanted == "/") {
        file->current = &file->def->root;
        return true;
    }
    if (wanted == "..") {
        if (!file->current->parent)
            return false;
        file->current = file->current->parent;
        return true;
    }
    for (const auto& child : file->current->folders) {
        if (child->name == wanted) {
            file->current = child.get();
            return true;
        }
    }
    return false;
}

int32_t GetFolderEntryCount(HFile handle)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    File* file = FindFile(kit, handle);
    return file ? int32_t(file->current->entries.size()) : 0;
}

bool GetFolderEntry(HFile handle, int32_t index, FolderEntry* entry)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    File* file = FindFile(kit, handle);
    if (!file || !entry || index < 0 || size_t(index) >= file->current->entries.size())
        return false;
    // The index means different things by kind: folders are counted within the current folder,
    // emitters within the whole file.
    const FolderDef::Entry& found = file->current->entries[size_t(index)];
    entry->kind = found.kind;
    entry->name = found.kind == EntryFolder ? file->current->folders[found.index]->name.c_str()
                                            : file->def->emitters[found.index]->name.c_str();
    return true;
}

// Searches the current folder only, not its subfolders. The emitter is seeded and placed at the
// interval's start but not running, so Update returns false until Restart.
HEmitter LoadEmitter(HFile handle, const char* name)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    File* file = FindFile(kit, handle);
    if (!file || !name)
        return 0;
    for (size_t index : file->current->emitters) {
        const auto& def = file->def->emitters[index];
        if (def->name != name)
            continue;
        const HEmitter emitter = kit.nextHandle++;
        Emitter& made = kit.emitters[emitter];
        made.def = def;
        made.file = handle;
        made.loop = def->loop;
        made.position = def->intervalStart;
        made.layers.resize(def->layers.size());
        made.random.Seed(def->seed);
        return emitter;
    }
    return 0;
}

// The generator's state and the pending events are copied along with the particles, so source and
// copy stay identical as long as they receive the same calls. The definition is shared.
HEmitter CopyEmitter(HEmitter handle)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    Emitter* source = FindEmitter(kit, handle);
    if (!source)
        return 0;
    const Emitter copy = *source;
    const HEmitter made = kit.nextHandle++;
    kit.emitters[made] = copy;
    return made;
}

void DestroyEmitter(HEmitter handle)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    kit.emitters.erase(handle);
}

const char* GetEmitterName(HEmitter handle)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    Emitter* emitter = FindEmitter(kit, handle);
    return emitter ? emitter->def->name.c_str() : nullptr;
}

int32_t GetTextureCount(HFile handle)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    File* file = FindFile(kit, handle);
    return file ? int32_t(file->def->textures.size()) : 0;
}

bool GetTextureInfo(HFile handle, int32_t index, TextureInfo* info)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    File* file = FindFile(kit, handle);
    if (!file || !info || index < 0 || size_t(index) >= file->def->textures.size())
        return false;
    info->file = file->def->textures[size_t(index)].file.c_str();
    info->folder = file->def->textures[size_t(index)].folder.c_str();
    return true;
}

// The setters and queries below share one shape: find the emitter under the lock, then act.
#define PTK_WITH_EMITTER(handle, fallback)                                                                   \
    Kit& kit = TheKit();                                                                                     \
    Lock lock(kit.mutex);                                                                                    \
    Emitter* emitter = FindEmitter(kit, handle);                                                             \
    if (!emitter)                                                                                            \
        return fallback;

void SetInterpolation(HEmitter handle, int32_t mode)
{
    // The macro declares kit, lock and emitter in the function's own scope, so the lock lasts to
    // the closing brace and the macro fits once per function. An empty second argument makes the
    // early exit a plain return.
    PTK_WITH_EMITTER(handle, )
    emitter->interpolation = mode ? 1 : 0;
}

bool IsRealTime(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, true)
    return emitter->def->step <= 0.0;
}

double GetFixedStep(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, 0.0)
    return emitter->def->step;
}

bool Update(HEmitter handle, double ms)
{
    // A NaN or infinite time becomes a step of 0, which would otherwise spoil positions and ages
    // for good.
    PTK_WITH_EMITTER(handle, false)
    return DoUpdate(kit, *emitter, std::isfinite(ms) ? ms : 0.0);
}

// A null event returns 0 and leaves the queue untouched.
int32_t GetNextEvent(HEmitter handle, Event* event)
{
    PTK_WITH_EMITTER(handle, 0)
    if (emitter->events.empty() || !event)
        return 0;
    *event = emitter->events.front();
    emitter->events.pop_front();
    return -1;
}

void Interrupt(HEmitter handle, int32_t flag)
{
    PTK_WITH_EMITTER(handle, )
    const bool interrupted = flag != 0;
    // Only a change of state is reported, so repeating the same flag queues no second event.
    if (interrupted == emitter->interrupted)
        return;
    emitter->interrupted = interrupted;
    PushEvent(*emitter, interrupted ? EventInterrupted : EventResumed, emitter->position, 0);
}

void Restart(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, )
    DoRestart(kit, *emitter);
}

void Stop(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, )
    ClearParticles(*emitter);
    emitter->running = false;
    emitter->position = emitter->def->intervalStart;
}

double GetIntervalStart(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, 0.0)
    return emitter->def->intervalStart;
}

double GetIntervalEnd(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, 0.0)
    return emitter->def->intervalEnd;
}

double GetPosition(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, 0.0)
    return emitter->position;
}

// A plain jump: markers in between are not reported and live particles stay as they are.
// std::clamp requires the interval's start not to exceed its end.
void SetPosition(HEmitter handle, double ms)
{
    PTK_WITH_EMITTER(handle, )
    if (std::isfinite(ms))
        emitter->position = std::clamp(ms, emitter->def->intervalStart, emitter->def->intervalEnd);
}

double GetDuration(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, 0.0)
    return emitter->def->duration;
}

int32_t GetMoveMode(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, 0)
    return emitter->moveMode;
}

void SetMoveMode(HEmitter handle, int32_t mode)
{
    PTK_WITH_EMITTER(handle, )
    emitter->moveMode = mode ? 1 : 0;
}

void Move(HEmitter handle, float x, float y)
{
    PTK_WITH_EMITTER(handle, )
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (emitter->moveMode == 1) {
        // The offset must be taken before the emitter's own position is overwritten below.
        const float dx = x - emitter->x;
        const float dy = y - emitter->y;
        for (Layer& layer : emitter->layers) {
            for (Particle& particle : layer.particles) {
                particle.x += dx;
                particle.y += dy;
            }
        }
    }
    emitter->x = x;
    emitter->y = y;
}

double GetDirection(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, 0.0)
    return emitter->direction;
}

void SetDirection(HEmitter handle, double degrees)
{
    PTK_WITH_EMITTER(handle, )
    if (std::isfinite(degrees))
        emitter->direction = degrees;
}

// Live quads turn at the next FillRender, while emission angles change for later births only,
// since a velocity is fixed at birth.
void SetRotation(HEmitter handle, double degrees)
{
    PTK_WITH_EMITTER(handle, )
    if (std::isfinite(degrees))
        emitter->rotation = degrees;
}

void SetRotateDirection(HEmitter handle, int32_t option)
{
    PTK_WITH_EMITTER(handle, )
    for (Layer& layer : emitter->layers)
        layer.rotateDirection = option ? 1 : 0;
}

void SetScale(HEmitter handle, float scale)
{
    PTK_WITH_EMITTER(handle, )
    if (std::isfinite(scale))
        emitter->scale = scale;
}

void SetLoopMode(HEmitter handle, int32_t mode)
{
    PTK_WITH_EMITTER(handle, )
    emitter->loop = mode != 0;
}

// Takes effect at the next Restart; the current sequence of numbers goes on undisturbed.
int32_t SetRandomMode(HEmitter handle, int32_t mode)
{
    PTK_WITH_EMITTER(handle, -2)
    if (mode != 0 && mode != 1)
        return -2;
    emitter->randomMode = mode;
    return 0;
}

bool HasSomethingToDraw(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, false)
    return AnyAlive(*emitter);
}

// Starts a pass by forgetting the arrays and groups of the last one, so SetRenderArray must be
// called again each time and NextDrawGroup returns false until FillRender has run. info may be
// null when the count is enough.
int32_t BeginRender(HEmitter handle, RenderInfo* info)
{
    PTK_WITH_EMITTER(handle, 0)
    const int32_t vertices = VertexCount(*emitter);
    for (void*& array : emitter->arrays)
        array = nullptr;
    emitter->groupFirst.clear();
    emitter->nextGroup = 0;
    if (info) {
        info->vertexCount = vertices;
        // Four vertices make one quad of six indices: 12 vertices need 18.
        info->indexCount = vertices / 4 * 6;
        info->anythingToDraw = vertices > 0;
        info->hasColour = true;
        info->textureLayers = 1;
    }
    return vertices;
}

void SetRenderArray(HEmitter handle, int32_t kind, void* data, int32_t stride)
{
    PTK_WITH_EMITTER(handle, )
    if (kind < ArrayPosition || kind > ArrayIndex || stride < 0)
        return;
    emitter->arrays[kind] = data;
    emitter->strides[kind] = stride;
}

// Colour and texture coordinates are optional and skipped when their array is null.
bool FillRender(HEmitter handle)
{
    PTK_WITH_EMITTER(handle, false)
    if (!emitter->arrays[ArrayPosition] || !emitter->arrays[ArrayIndex])
        return false;
    DoFill(kit, *emitter);
    return true;
}

bool NextDrawGroup(HEmitter handle, DrawGroup* group)
{
    PTK_WITH_EMITTER(handle, false)
    // Layers without particles make no group.
    while (emitter->nextGroup + 1 < emitter->groupFirst.size()) {
        // Advances before the group is reported, so a null group still consumes it and the call
        // returns true.
        const size_t layer = emitter->nextGroup++;
        const int32_t first = emitter->groupFirst[layer];
        const int32_t count = emitter->groupFirst[layer + 1] - first;
        if (count == 0)
            continue;
        if (!group)
            return true;
        const LayerDef& def = emitter->def->layers[layer];
        const int32_t wrap = def.repeat ? 0 : 1;
        *group = DrawGroup{};
        group->firstIndex = first;
        group->indexCount = count;
        const RenderState states[] = {
            {StateBlend, def.blend}, {StateTexture, TextureBase(kit, emitter->file) + def.texture},
            {StateWrapU, wrap},      {StateWrapV, wrap},
            {StateDepthTest, 0},     {StateDepthWrite, 0}};
        group->stateCount = int32_t(std::size(states));
        // The copy is not bounded by the target: the list must stay within DrawGroup::kMaxStates,
        // now six entries of eight.
        std::copy(std::begin(states), std::end(states), group->states);
        return true;
    }
    return false;
}
}
