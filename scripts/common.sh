# Shared by ./run, ./test and ./bench: set-up, then a configured build directory.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/skyhaul-ccache}"
JOBS="$(nproc)"

# configure BUILD_DIR CMAKE_ARGS...
configure() {
    local dir="$1"; shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
    else
        cmake "$dir" "$@" >/dev/null
    fi
}

# The suites whose tests start threads (workers, the background loader, the loading screen, the
# save threads, concurrent archive reads, the application's hooks, the audio tickers, fonts and
# dictionaries loaded in the background, the services peer's I/O thread, the client's work queue,
# request threads, codec and blob buffers, the session against the peer): what ./test --tsan runs.
TSAN_TESTS="^(Thread|Mutex|WaitUntil|Timer|FatalError|ExitDeathTest|UpdateDeathTest|Multiview|PlinthSave"
TSAN_TESTS+="|IndexVersions/Pk2Volume|PxVFS|VFS|AsyncLoader|ResourceManager|ResourceRef|ScriptResource"
TSAN_TESTS+="|LoadingScreen|Screens/LoadingScreenGL|SaveModule|Application|AudioOutput|SoundModule|StreamedSound"
TSAN_TESTS+="|Feature|FontResource|DictionaryResource|SystemDictionary|ServicesPeer"
TSAN_TESTS+="|BlobTest|CallbackList|CodecTest|ManagerTest|RequestTest|ResponseDataTest|UtilsTest"
TSAN_TESTS+="|HttpTransport|RequestSender|Session|BackgroundRun|ConnectionProber|Pings|UtilsHelper|Resolver"
TSAN_TESTS+="|CurlTransportPeer|WebSocket|SubscriptionPush|PlayerSubscriptionsPeer"
TSAN_TESTS+="|EventPeer|OfferPeer|LeaderboardPeer|WarningPeer|UpdateDataPeer"
TSAN_TESTS+="|ServiceCommandsPeer|InterstitialPeer"
TSAN_TESTS+="|DLC|Both/DownloadsTest|UrlSessionDownload|CurlDownload|ZipArchive|CdnData)"
# Forks once it is the process's only thread, which ThreadSanitizer's own background thread never
# lets it be.
TSAN_SKIP="^PlinthSave\.KilledMidSaveLeavesWholeCopies$"
