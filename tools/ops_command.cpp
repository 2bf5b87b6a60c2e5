// zembtool ops: decode one operator record, evaluate one of its tracks.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "content/registry/register_operators.h"
#include "tools/command.h"
#include "platform/system/counted.h"

namespace zemb::tool {
namespace {

constexpr const char* kUsage =
    "usage: zembtool ops decode HEX\n"
    "       zembtool ops track HEX --param I --t T [--t T2 ...]\n\n"
    "HEX is one operator record as hex digits (spaces allowed; bytes after the\n"
    "record are ignored).\n"
    "  decode  prints the record's class, its length in bytes and every parameter\n"
    "          as stored: kind, size, hex, and for tracks lastKey, flags, floats\n"
    "  track   evaluates track parameter I at each time T (clock units) as its class\n"
    "          reads it (vector for NodeAnimatorOp parameters 1-3, else scalar):\n"
    "          [{\"t\":T,\"value\":V,\"active\":true}, ...]\n"
    "Bad input prints one line on stderr and exits with status 2.\n";

// Reports a bad-input message under the command name "ops"; the usage text promises one line on
// stderr and exit status 2.
int fail(const std::string& message) { return usageError("ops", message); }

// The record of the positional arguments, read with every class registered.
struct Record {
    // Owns the operator that readOperator allocated, so it is freed when the Record goes out of
    // scope.
    std::unique_ptr<Operator> op;
    // The record's first byte, which names its class for operatorClassName and trackShapeOf.
    std::uint8_t type = 0;
    // Bytes the record itself used, so any trailing bytes after it are not counted.
    int length = 0;
};

// Parses the hex, rejects an empty byte string, then reads one operator from the start of the
// bytes. On failure only `error` is set and `record` keeps no operator.
bool readRecord(const std::string& hex, Record& record, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!parseHex(hex, bytes, error)) return false;
    if (bytes.empty()) {
        error = "no record bytes given";
        return false;
    }
    // Classes must be registered before readOperator runs, or it could not build an operator of
    // any class.
    registerAllOperators();
    const ReadResult read = readOperator(bytes.data(), bytes.data() + bytes.size());
    if (!read.op) {
        error = read.error;
        return false;
    }
    // readOperator hands back a raw pointer; the unique_ptr takes it over here.
    record.op.reset(read.op);
    record.type = bytes[0];
    // For example, 10 bytes given where the record ends after 7 gives a length of 7.
    record.length = static_cast<int>(read.next - bytes.data());
    return true;
}

bool isTrack(ParamKind kind) { return kind == kWordTrack || kind == kByteTrack; }

// Lays out a track parameter as byte 0 (lastKey), byte 1 (flags), then 4-byte floats from offset
// 2. The float count truncates: a 15-byte parameter gives (15 - 2) / 4 = 3 floats, and its last
// byte is not shown.
std::string trackFields(const Operator& op, int i) {
    const std::uint8_t* bytes = op.paramBytes(i);
    const int size = op.paramSizes[i];
    std::string out = ",\"lastKey\":" + std::to_string(bytes[0]) + ",\"flags\":" + std::to_string(bytes[1]) +
                      ",\"floats\":[";
    for (int k = 0; k < (size - 2) / 4; ++k) {
        float value;
        // memcpy reads the float at any byte offset, since offset 2 within the parameter need not
        // be aligned for a float.
        std::memcpy(&value, bytes + 2 + 4 * k, sizeof value);
        out += (k ? "," : "") + floatJson(value);
    }
    return out + "]";
}

// Builds the whole JSON in one string and prints it once, so a bad record prints nothing on
// stdout.
int decode(const std::string& hex) {
    Record record;
    std::string error;
    if (!readRecord(hex, record, error)) return fail(error);
    const Operator& op = *record.op;
    std::string out = "{\"type\":" + std::to_string(record.type) + ",\"class\":\"" +
                      operatorClassName(record.type) + "\",\"category\":" + std::to_string(op.category) +
                      ",\"paramCount\":" + std::to_string(op.paramCount) +
                      ",\"length\":" + std::to_string(record.length) + ",\"params\":[";
    for (int i = 0; i < op.paramCount; ++i) {
        const ParamKind kind = op.paramKind(i);
        out += std::string(i ? "," : "") + "{\"kind\":" + std::to_string(kind) +
               ",\"size\":" + std::to_string(op.paramSizes[i]) + ",\"hex\":\"" +
               hexOf(op.paramBytes(i), op.paramSizes[i]) + "\"";
        // Only the two track kinds get lastKey, flags and floats; every other parameter shows just
        // kind, size and hex.
        if (isTrack(kind)) out += trackFields(op, i);
        out += "}";
    }
    std::printf("%s]}\n", out.c_str());
    return kExitOk;
}

// All options are checked before the record is read, so a bad --param or --t is reported even when
// HEX is also bad.
int track(const std::string& hex, const Args& args) {
    const std::string* paramText = optionValue(args, "--param");
    long param = -1;
    if (!paramText || !parseInt(*paramText, param) || param < 0)
        return fail("--param needs a parameter number (0 or more)");
    std::vector<float> times;
    for (const std::string& text : optionValues(args, "--t")) {
        double t = 0;
        // Finiteness is tested after narrowing to float, so a value such as 1e300 that parses as a
        // double but overflows float is rejected.
        if (!parseDouble(text, t) || !std::isfinite(static_cast<float>(t)))
            return fail("--t needs a finite number, got '" + text + "'");
        times.push_back(static_cast<float>(t));
    }
    if (times.empty()) return fail("track needs at least one --t T");

    Record record;
    std::string error;
    if (!readRecord(hex, record, error)) return fail(error);
    const Operator& op = *record.op;
    const char* name = operatorClassName(record.type);
    // Together with param >= 0 this keeps the index in range, which also makes the narrowing to
    // int below lossless.
    if (param >= op.paramCount)
        return fail("no parameter " + std::to_string(param) + ": " + name + " has " +
                    counted(op.paramCount, "parameter"));
    const int i = static_cast<int>(param);
    if (!isTrack(op.paramKind(i)))
        return fail("parameter " + std::to_string(i) + " of " + name + " is not a track");

    // The shape decides both which evaluator is called and how activity is judged; per the usage
    // text it is a vector for NodeAnimatorOp parameters 1 to 3.
    const TrackShape shape = trackShapeOf(record.type, i);
    std::string out = "[";
    for (std::size_t k = 0; k < times.size(); ++k) {
        const float t = times[k];
        std::string value;
        if (shape == TrackShape::Vector) {
            const Vec3 v = op.trackVector(i, t);
            value = "[" + floatJson(v.x) + "," + floatJson(v.y) + "," + floatJson(v.z) + "]";
        } else {
            value = floatJson(op.trackScalar(i, t));
        }
        out += std::string(k ? "," : "") + "{\"t\":" + floatJson(t) + ",\"value\":" + value +
               ",\"active\":" + (op.trackActive(i, t, shape) ? "true" : "false") + "}";
    }
    std::printf("%s]\n", out.c_str());
    return kExitOk;
}

int runOps(const Args& args) {
    if (hasFlag(args, "--help") || hasFlag(args, "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    const std::string& action = args[0];
    if (action != "decode" && action != "track") return fail("unknown action '" + action + "' (decode or track)");
    // Everything that is not an option or its value is part of HEX.
    std::string hex;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only track takes --param and --t, and their values are skipped here so they are not
        // taken as hex. Under decode the same words fall through to the unknown-option error.
        if (action == "track" && (a == "--param" || a == "--t")) {
            if (i + 1 == args.size()) return fail(a + " needs a value");
            ++i;
        } else if (a.rfind("--", 0) == 0) {
            return fail("unknown option '" + a + "'");
        } else {
            // The pieces are joined with spaces, which the usage text allows inside HEX.
            hex += a + " ";
        }
    }
    // track reads its own options again from the full argument list.
    return action == "decode" ? decode(hex) : track(hex, args);
}

}  // namespace

ZEMB_TOOL_COMMAND("ops", "decode an operator record, evaluate its tracks", kUsage, runOps);

}  // namespace zemb::tool
