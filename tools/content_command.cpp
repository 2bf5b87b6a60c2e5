// zembtool content: assemble .zsrc sources into stream bytes and back.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/asm/content_asm.h"
#include "content/asm/reference.h"
#include "content/source_check.h"
#include "scene/scene_check.h"
#include "tools/command.h"

namespace zemb::tool {

namespace {

// Registered below as the usage text of the content command; the JSON keys it names are the ones
// runAsm and runDisasm print.
constexpr const char* kUsage =
    "usage: zembtool content asm FILE.zsrc --out FILE.bin\n"
    "       zembtool content disasm FILE.bin [--kind textures|scene] [--out FILE.zsrc]\n"
    "       zembtool content reference\n\n"
    "asm     assembles a texture group or scene source; prints {\"kind\",\"bytes\",...} as JSON.\n"
    "        A texture group is written as its stream followed by its keep list. The\n"
    "        result must pass the checks of scene check (a scene) or texture run (a group).\n"
    "disasm  writes stream bytes as source text (to stdout, or to --out, then prints\n"
    "        {\"kind\",\"bytes\",\"lines\",\"out\"} as JSON). Without --kind,\n"
    "        bytes that read completely as a texture group are one, anything else a scene.\n"
    "reference  prints every operator's parameters (name, kind, range, unit, meaning) as\n"
    "        Markdown, from the table the assembler reads (content/README.md carries a copy).\n"
    "Errors name the file, the line (a stream's byte offset for disasm) and the reason;\n"
    "exit status 2.\n";

// Binary mode writes the bytes unchanged, with no newline translation. Returns false when the file
// cannot be opened or when any write or the closing flush fails.
bool writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();  // a failed final flush (a full disk) is a failed write
    // The stream's fail state stays set once any step fails, so this one test after close covers
    // an earlier failed write as well as the final flush.
    return !out.fail();
}

// The problems on stderr as "FILE:LINE: reason" lines, the first 20, then "FILE: and N more".
void printProblems(const std::vector<SourceProblem>& problems, const std::string& path) {
    // The loop stops at whichever limit comes first. With the limit of 20 in the comment above, 25
    // problems print problems 0 to 19, then the summary line reports "and 5 more".
    for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i)
        std::fprintf(stderr, "%s\n", printable(sourceProblemText(path, problems[i])).c_str());
    if (problems.size() > kListedProblems)
        std::fprintf(stderr, "%s: and %zu more\n", printable(path).c_str(), problems.size() - kListedProblems);
}

// args[0] is "asm" and args[1] is the source file. Everything after the file is left to
// checkArguments.
int runAsm(const Args& args) {
    // The prefix test (rfind at 0) catches "asm --out x.bin" with no source. That case is reported
    // as a missing file instead of reading "--out" as a path.
    if (args.size() < 2 || args[1].rfind("--", 0) == 0) return usageError("content", "asm needs a source file");
    // Checking starts after the file, and no positionals are allowed. "asm a.zsrc b.zsrc --out
    // x.bin" therefore fails with "unexpected argument 'b.zsrc'".
    if (std::string error = checkArguments(args, 2, {"--out"}, {}, 0); !error.empty()) return usageError("content", error);
    const std::string* out = optionValue(args, "--out");
    if (!out) return usageError("content", "asm needs --out FILE.bin");
    std::vector<std::uint8_t> bytes;
    // An unreadable source counts as bad input, exit status 2, not as a failed write.
    if (!readFileBytes(args[1], bytes)) return usageError("content", unreadable(args[1]));
    // Assembled, then the checks of scene check or texture run, at source lines.
    const SourceCheck r = checkSource(std::string(bytes.begin(), bytes.end()));
    // On any problem nothing is written, so an existing --out file keeps its old contents.
    if (!r.ok()) {
        printProblems(r.problems, args[1]);
        return kExitUsage;
    }
    // A failed write is the only path that exits with kExitFailure (1).
    if (!writeFile(*out, r.result.bytes.data(), r.result.bytes.size())) {
        std::fprintf(stderr, "zembtool content: cannot write %s\n", out->c_str());
        return kExitFailure;
    }
    nlohmann::json j;
    const bool group = r.result.kind == contentasm::StreamKind::TextureGroup;
    j["kind"] = group ? "textures" : "scene";
    j["bytes"] = r.result.bytes.size();
    if (group) {
        // A group is written as its stream followed by its keep list, so "bytes" minus
        // "streamBytes" is the size of the keep list.
        j["streamBytes"] = r.result.keepListOffset;
        j["kept"] = r.result.keptImages;
    }
    j["out"] = *out;
    // dump(-1) gives one line. The replace handler substitutes bytes of the path that are not
    // UTF-8 instead of throwing.
    std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

int runDisasm(const Args& args) {
    if (args.size() < 2 || args[1].rfind("--", 0) == 0) return usageError("content", "disasm needs a stream file");
    if (std::string error = checkArguments(args, 2, {"--out", "--kind"}, {}, 0); !error.empty())
        return usageError("content", error);
    // Left empty when --kind is absent, so disassemble decides the kind from the bytes themselves.
    std::optional<contentasm::StreamKind> kind;
    if (const std::string* k = optionValue(args, "--kind")) {
        if (*k == "textures") kind = contentasm::StreamKind::TextureGroup;
        else if (*k == "scene") kind = contentasm::StreamKind::Scene;
        else return usageError("content", "--kind is textures or scene, not '" + *k + "'");
    }
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(args[1], bytes)) return usageError("content", unreadable(args[1]));
    contentasm::DisasmOutcome r = contentasm::disassemble(bytes.data(), bytes.size(), kind);
    if (!r.ok) {
        // The stream's error is prefixed with the file name. It reads as "FILE: reason", where the
        // reason carries the byte offset.
        std::fprintf(stderr, "%s\n", printable(args[1] + ": " + r.error).c_str());
        return kExitUsage;
    }
    // With --out, stdout carries only the JSON summary. Without it, stdout carries only the source
    // text.
    if (const std::string* out = optionValue(args, "--out")) {
        if (!writeFile(*out, r.text.data(), r.text.size())) {
            std::fprintf(stderr, "zembtool content: cannot write %s\n", printable(*out).c_str());
            return kExitFailure;
        }
        nlohmann::json j;
        // The kind is read back from the text: output that begins with "textures" is reported as a
        // group, anything else as a scene.
        j["kind"] = r.text.find("textures") == 0 ? "textures" : "scene";
        j["bytes"] = bytes.size();
        // This counts newline characters, so a last line without a trailing newline is not
        // counted.
        j["lines"] = std::count(r.text.begin(), r.text.end(), '\n');
        j["out"] = *out;
        std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return kExitOk;
    }
    std::fputs(r.text.c_str(), stdout);
    return kExitOk;
}

// args holds what follows the subcommand's name, so args[0] is the action.
int runContent(const Args& args) {
    if (args[0] == "asm") return runAsm(args);
    if (args[0] == "disasm") return runDisasm(args);
    if (args[0] == "reference") {
        // "reference" with anything after it is rejected instead of ignored.
        if (args.size() != 1) return usageError("content", "reference takes no arguments");
        std::printf("%s\n", contentasm::operatorReference().c_str());
        return kExitOk;
    }
    return usageError("content", "unknown action '" + args[0] + "' (asm, disasm, reference)");
}

}  // namespace

// The registration runs during static initialisation, before main dispatches on the subcommand
// name.
ZEMB_TOOL_COMMAND("content", "assemble and disassemble texture group and scene sources; the operator reference",
                  kUsage, runContent);

}  // namespace zemb::tool
