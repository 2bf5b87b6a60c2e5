// zembtool music: inspect an XM module, render it to a WAV file exactly as the
// player hands it to the sound device, or play it.
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "music/ignored_commands.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "music/output.h"
#include "music/player.h"
#include "music/render.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/wav_file.h"
#include "tools/command.h"

namespace zemb::tool {

namespace {

constexpr const char* kName = "music";
// This cap applies to --seconds for both render and play.
constexpr double kMaxRenderSeconds = 3600.0;
// Without --seconds, render stops at 1800 seconds (30 minutes) if the song has not looped back
// before then.
constexpr double kDefaultRenderLimit = 1800.0;
constexpr std::size_t kMaxListedIgnored = 200;  // without --seconds: until the song ends, at most this

// The usage text registered for "music". The exit statuses it lists are the ones the handlers
// below return.
const char* const kUsage =
    "usage: zembtool music info FILE.xm\n"
    "       zembtool music render FILE.xm [--seconds S] --out FILE.wav\n"
    "       zembtool music play FILE.xm [--seconds S] [--null]\n"
    "       zembtool music check FILE.xm\n\n"
    "info    prints the module's header values as JSON (samples = sample count per instrument)\n"
    "render  writes the music as 44,100 Hz 16-bit stereo WAV, block by block as the player\n"
    "        mixes it; S seconds, or until the song jumps back to its restart (at most 30 min)\n"
    "play    plays through the sound device with a status line (order, row, tick, time)\n"
    "        on stderr until the end of the song, S seconds, or Ctrl-C; --null plays\n"
    "        silently. Prints {\"file\",\"seconds\",\"ended\",\"interrupted\"} at the end.\n"
    "check   lists the effects and volume-column commands the player ignores (silent in\n"
    "        the demo) as JSON: {\"file\", \"ignoredCount\", \"ignored\": [{\"order\", \"pattern\",\n"
    "        \"row\", \"channel\", \"effect\"}, ...]}; the list stops at 200, the count is exact\n"
    "Prints one line of JSON on success (exit 0); bad arguments or input exit 2 with\n"
    "one line on stderr, an output that cannot be written or no sound device 1.\n";

// Sets `error` for a usage message instead of printing it, so each caller picks its own exit
// status.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    if (!readFileBytes(path, bytes)) {
        error = unreadable(path);
        return false;
    }
    // Larger files are refused so the size still fits the 32-bit casts in loadFile and runPlay.
    if (bytes.size() > 0x7FFFFFFF) {
        error = path + ": file too large";
        return false;
    }
    return true;
}

// Lets a unique_ptr release a Song through freeSong when it goes out of scope.
struct SongDeleter {
    void operator()(Song* song) const { freeSong(song); }
};
using SongPtr = std::unique_ptr<Song, SongDeleter>;

// Loads a module file; prints the reason and returns null on failure.
SongPtr loadFile(const std::string& path, std::vector<std::uint8_t>& bytes, int& status) {
    std::string error;
    if (!readFile(path, bytes, error)) {
        status = usageError(kName, error);
        return nullptr;
    }
    // The bytes come from the caller's vector. The buffer handed to setModuleSource therefore
    // stays alive for the caller's whole scope, not just this call.
    setModuleSource(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    installMemoryFileCallbacks();
    // The song is loaded from the memory source set just above. The null name means no file is
    // opened.
    SongPtr song(loadSong(nullptr, error));
    if (!song) status = usageError(kName, path + ": " + error);
    return song;
}

int runInfo(const Args& args) {
    // At most one positional argument is allowed. The following size check then requires exactly
    // that one file.
    if (std::string error = checkArguments(args, 1, {}, {}, 1); !error.empty()) return usageError(kName, error);
    if (args.size() != 2) return usageError(kName, "info takes one FILE.xm");
    std::vector<std::uint8_t> bytes;
    int status = kExitOk;
    SongPtr song = loadFile(args[1], bytes, status);
    if (!song) return status;
    nlohmann::ordered_json samples = nlohmann::json::array();
    // One entry per instrument, in the song's instrument order.
    for (const Instrument& i : song->instruments) samples.push_back(i.sampleCount);
    nlohmann::ordered_json out;
    out["channels"] = song->channelCount;
    out["songLength"] = song->songLength;
    out["restart"] = song->restartPosition;
    out["patterns"] = song->patternCount;
    out["filePatterns"] = song->filePatternCount;
    out["instruments"] = song->instrumentCount;
    out["samples"] = samples;
    out["linear"] = (song->flags & kLinearFrequencies) != 0;
    out["tempo"] = song->defaultTempo;
    out["bpm"] = song->defaultBpm;
    std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

// --seconds S, when given: a number in (0, 3600]. Sets `given`.
bool secondsOption(const Args& args, double& seconds, bool& given, int& status) {
    given = false;
    const std::string* text = optionValue(args, "--seconds");
    // A null value means either no --seconds at all, which is fine, or --seconds as the last
    // argument, which is an error.
    if (!text) {
        if (hasFlag(args, "--seconds")) status = usageError(kName, "--seconds needs a value");
        return !hasFlag(args, "--seconds");
    }
    // Writing the test as !(seconds > 0) also rejects NaN. 3600 passes, while 3600.5 and 0 fail.
    if (!parseDouble(*text, seconds) || !(seconds > 0) || seconds > kMaxRenderSeconds) {
        status = usageError(kName, "--seconds must be a number above 0 and at most 3600");
        return false;
    }
    given = true;
    return true;
}

int runRender(const Args& args) {
    const std::string* out = optionValue(args, "--out");
    if (args.size() < 2 || args[1].rfind("--", 0) == 0) return usageError(kName, "render needs FILE.xm");
    if (std::string error = checkArguments(args, 2, {"--out", "--seconds"}, {}, 0); !error.empty())
        return usageError(kName, error);
    if (!out) return usageError(kName, "render needs --out FILE.wav");
    std::error_code ec;  // a device such as /dev/null takes any bytes
    // A name without ".wav" is accepted only if it is an existing character device. The error_code
    // form keeps a missing path from throwing; it just yields false.
    if (!endsWith(*out, ".wav") && !std::filesystem::is_character_file(*out, ec))
        return usageError(kName, "--out must name a .wav file, got '" + *out + "'");
    double seconds = 0;
    bool limited = false;
    int status = kExitOk;
    if (!secondsOption(args, seconds, limited, status)) return status;
    std::vector<std::uint8_t> bytes;
    SongPtr song = loadFile(args[1], bytes, status);
    if (!song) return status;
    WavFile wav;
    if (!wav.create(*out, kOutputRate, 2)) {
        std::fprintf(stderr, "zembtool music: cannot write %s\n", out->c_str());
        return kExitFailure;
    }
    // The frame budget is seconds times the output rate, rounded. At 44,100 frames per second, 2.5
    // s gives 110,250 frames.
    const auto frames = static_cast<std::uint64_t>(std::llround((limited ? seconds : kDefaultRenderLimit) * kOutputRate));
    beginRender(*song, kOutputRate);
    const auto blockFrames = static_cast<std::uint64_t>(renderBlockFrames());
    std::uint64_t written = 0;
    // With --seconds, looping is ignored and exactly the budget is written. Without it, rendering
    // stops after the first block in which the song loops back, or at 1800 s.
    while (written < frames && (limited || song->loopCount == 0)) {
        const std::int16_t* block = renderBlock();
        // The last block is cut to the budget. With 300 frames left and a 512-frame block, only
        // 300 frames are appended.
        const std::uint64_t n = std::min(blockFrames, frames - written);
        // A frame is 4 bytes: two channels of 16-bit samples.
        wav.append(block, static_cast<std::size_t>(n * 4));
        written += n;
    }
    // Rendering is ended before the WAV is closed. A close failure is reported as a write error,
    // exit 1.
    endRender();
    if (!wav.close()) {
        std::fprintf(stderr, "zembtool music: write error on %s\n", out->c_str());
        return kExitFailure;
    }
    nlohmann::ordered_json result;
    result["out"] = *out;
    result["frames"] = written;
    result["seconds"] = static_cast<double>(written) / kOutputRate;
    std::printf("%s\n", result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

// This flag is written only by the SIGINT handler and read by the play loop. It is atomic because
// the handler can run at any point in the loop.
std::atomic<bool> gInterrupted{false};

void onInterrupt(int) { gInterrupted.store(true); }

// The leading \r rewrites the same stderr line on each call. At 65.3 s the time shows as "1:05.3".
void printStatus(const PlaybackStatus& s, int songLength) {
    const double t = static_cast<double>(s.framesPlayed) / kOutputRate;
    std::fprintf(stderr, "\rorder %3d/%d  row %3d  tick %2d  time %d:%04.1f ", s.orderPosition, songLength, s.row,
                 s.tick, static_cast<int>(t) / 60, std::fmod(t, 60.0));
    std::fflush(stderr);
}

int runPlay(const Args& args) {
    if (args.size() < 2 || args[1].rfind("--", 0) == 0) return usageError(kName, "play needs FILE.xm");
    if (std::string error = checkArguments(args, 2, {"--seconds"}, {"--null"}, 0); !error.empty())
        return usageError(kName, error);
    double seconds = 0;
    bool limited = false;
    int status = kExitOk;
    if (!secondsOption(args, seconds, limited, status)) return status;
    std::vector<std::uint8_t> bytes;
    // The bytes are read here because ModulePlayer loads the module from the buffer itself.
    if (std::string error; !readFile(args[1], bytes, error)) return usageError(kName, error);
    // The output kind is chosen before the player is built, because the constructor opens the
    // output.
    selectAudioOutput(hasFlag(args, "--null") ? AudioOutputKind::Null : AudioOutputKind::Device);
    ModulePlayer player(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (!player.song()) return usageError(kName, args[1] + ": " + player.loadError());
    if (!player.outputOpened()) {
        std::fprintf(stderr, "zembtool music: no sound device (try --null)\n");
        return kExitFailure;
    }
    // The flag is cleared before the handler goes in, so a stale interrupt cannot end playback at
    // once.
    gInterrupted.store(false);
    // The previous handler is kept and put back after the loop, so Ctrl-C behaves as before once
    // playback ends.
    auto previous = std::signal(SIGINT, onInterrupt);
    player.start();
    const auto started = std::chrono::steady_clock::now();
    PlaybackStatus s;
    // The status is polled every 100 ms. `s` keeps the last poll for the report printed after the
    // loop.
    while (!gInterrupted.load()) {
        s = playbackStatus();
        printStatus(s, player.song()->songLength);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Playback ends at the first loop back to the restart, or once --seconds of wall-clock
        // time have passed.
        if (s.loopCount > 0 || (limited && elapsed >= seconds)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Ends the status line that \r kept rewriting, so the JSON starts on a fresh line.
    std::fprintf(stderr, "\n");
    std::signal(SIGINT, previous);
    nlohmann::ordered_json result;
    result["file"] = args[1];
    // The reported seconds come from frames played, not from wall-clock time.
    result["seconds"] = static_cast<double>(s.framesPlayed) / kOutputRate;
    result["ended"] = s.loopCount > 0;
    result["interrupted"] = gInterrupted.load();
    std::printf("%s\n", result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

int runCheck(const Args& args) {
    if (args.size() != 2) return usageError(kName, "check takes one FILE.xm");
    std::vector<std::uint8_t> bytes;
    int status = kExitOk;
    SongPtr song = loadFile(args[1], bytes, status);
    if (!song) return status;
    // Passing the limit of 200 caps found.listed, while found.count still counts every ignored
    // command.
    const IgnoredCommands found = findIgnoredCommands(*song, kMaxListedIgnored);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const IgnoredCommand& c : found.listed) {
        nlohmann::ordered_json entry;
        entry["order"] = c.order;
        entry["pattern"] = c.pattern;
        entry["row"] = c.row;
        entry["channel"] = c.channel;
        entry["effect"] = c.effect;
        list.push_back(entry);
    }
    nlohmann::ordered_json out;
    out["file"] = args[1];
    out["ignoredCount"] = found.count;
    out["ignored"] = list;
    std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

// args[0] is the action. Anything other than the four listed names is a usage error.
int run(const Args& args) {
    const std::string& what = args[0];
    if (what == "check") return runCheck(args);
    if (what == "info") return runInfo(args);
    if (what == "render") return runRender(args);
    if (what == "play") return runPlay(args);
    return usageError(kName, "unknown action '" + what + "' (info, render, play or check)");
}

}  // namespace

// Registers "music" during static initialisation, under kName.
ZEMB_TOOL_COMMAND(kName, "inspect, render or play an XM module", kUsage, run);

}  // namespace zemb::tool
