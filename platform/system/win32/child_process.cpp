// Running another program on Windows: found on PATH (with the .exe or .com
// its name may leave out), started with CreateProcessA, its standard input an
// anonymous pipe.
#include "platform/system/child_process.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace zemb {

namespace {

// The system's message for a Win32 error code, on one line.
std::string errorText(DWORD code) {
    char* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its pointer
    // through &text, hence the cast; it is freed with LocalFree.
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<char*>(&text), 0, nullptr);
    // Without a system message the code itself is shown, e.g. "error 1234".
    std::string message = length > 0 && text ? std::string(text, length) : "error " + std::to_string(code);
    if (text) ::LocalFree(text);
    // Trailing newline, carriage-return and period characters are trimmed so the text fits after
    // "name: " on one line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

bool isFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// `path` itself, or with the first extension that names a file.
std::string withProgramExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    // Only a dot after the last separator counts, so "C:\tools.d\ffmpeg" has no extension; a name
    // that has one but is not a file still tries the suffixes, e.g. "a.b.exe".
    const bool hasExtension = path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
    if (hasExtension && isFile(path)) return path;
    for (const char* extension : {".exe", ".com"})
        if (isFile(path + extension)) return path + extension;
    return {};
}

// One argument as the C runtime's command-line parser reads it back: quoted
// when it has blanks or quotes, backslashes doubled before a quote.
void appendArgument(std::string& line, const std::string& argument) {
    if (!line.empty()) line += ' ';
    // An empty argument is quoted as "" so that it still counts as one argument.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows: in a\"b the one backslash becomes three
        // before the quote, which the parser reads back as a backslash and a quote.
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

// An inheritable copy of one of this process's standard handles (null when it has none).
HANDLE inheritableStandardHandle(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    HANDLE copy = nullptr;
    // CreateProcessA passes only inheritable handles, so the standard handle is duplicated with
    // inheritance on; spawn closes the copy after the start.
    if (handle && handle != INVALID_HANDLE_VALUE)
        ::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                          DUPLICATE_SAME_ACCESS);
    return copy;
}

void closeIfOpen(HANDLE handle) {
    if (handle && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
}

// Starts argv with standard input from `input` (null: this process's) and
// output to `logPath` (empty: this process's). The process handle, or null.
HANDLE spawn(const std::vector<std::string>& argv, HANDLE input, const std::string& logPath, std::string* error) {
    const std::string program = findProgram(argv.empty() ? std::string() : argv[0]);
    if (program.empty()) {
        if (error) *error = (argv.empty() ? std::string("(none)") : argv[0]) + ": program not found on PATH";
        return nullptr;
    }
    std::string line;
    for (const std::string& argument : argv) appendArgument(line, argument);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output = nullptr;
    if (!logPath.empty()) {
        // Made inheritable so the child gets it; OPEN_ALWAYS creates a missing log, and
        // FILE_APPEND_DATA adds to an existing one.
        output = ::CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (output == INVALID_HANDLE_VALUE) {
            if (error) *error = logPath + ": " + errorText(::GetLastError());
            return nullptr;
        }
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // A given handle is used as it is; otherwise a duplicate of this process's own stands in, and
    // output and error share the log handle when there is one.
    HANDLE ownInput = input ? nullptr : inheritableStandardHandle(STD_INPUT_HANDLE);
    HANDLE ownOutput = output ? nullptr : inheritableStandardHandle(STD_OUTPUT_HANDLE);
    HANDLE ownError = output ? nullptr : inheritableStandardHandle(STD_ERROR_HANDLE);
    startup.hStdInput = input ? input : ownInput;
    startup.hStdOutput = output ? output : ownOutput;
    startup.hStdError = output ? output : ownError;

    PROCESS_INFORMATION process{};
    // CreateProcessA may write into its command-line buffer, so it gets a writable copy.
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');
    const BOOL started = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &process);
    // Read at once, before the CloseHandle calls below can replace the error.
    const DWORD failure = ::GetLastError();
    // The child holds its own copies now, so these copies belong to this process alone;
    // closeIfOpen skips the null ones.
    for (HANDLE handle : {output, ownInput, ownOutput, ownError}) closeIfOpen(handle);
    if (!started) {
        if (error) *error = argv[0] + ": " + errorText(failure);
        return nullptr;
    }
    ::CloseHandle(process.hThread);
    return process.hProcess;
}

int waitFor(HANDLE process) {
    DWORD code = 0;
    // The handle is closed either way, so waitFor runs once per process; a failed wait or
    // exit-code query gives -1.
    const bool ended = ::WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(process, &code);
    ::CloseHandle(process);
    return ended ? static_cast<int>(code) : -1;
}

}  // namespace

std::string howToInstall(const std::string& name) { return "put " + name + ".exe in a folder on PATH"; }

std::string findProgram(const std::string& name) {
    if (name.empty()) return {};
    // A name with a separator or a drive colon is a path: there is no PATH search, only the
    // extension check.
    if (name.find_first_of("/\\:") != std::string::npos) return withProgramExtension(name);
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(';', start), dirs.size());
        std::string dir = dirs.substr(start, end - start);
        // PATH entries may be quoted; the quotes are stripped, and empty entries are skipped.
        if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
        if (!dir.empty()) {
            const char last = dir.back();
            // A separator is added only when the entry lacks one, so C:\bin and ffmpeg give
            // C:\bin\ffmpeg, and then .exe is tried.
            const std::string found = withProgramExtension(dir + (last == '\\' || last == '/' ? "" : "\\") + name);
            if (!found.empty()) return found;
        }
        start = end + 1;
    }
    return {};
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv, const std::string& logPath,
                                                  std::string* error) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading = nullptr, writing = nullptr;
    // Both ends start inheritable through inherit; the writing end loses that just below.
    if (!::CreatePipe(&reading, &writing, &inherit, 0)) {
        if (error) *error = "pipe: " + errorText(::GetLastError());
        return nullptr;
    }
    // Only the reading end goes to the program: with the writing end it would
    // keep its own input open and never see the end of it.
    ::SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0);
    // After spawn the reading end is closed here: the child has its copy, so the program is the
    // only reader left and writes fail once it ends.
    const HANDLE process = spawn(argv, reading, logPath, error);
    ::CloseHandle(reading);
    if (!process) {
        ::CloseHandle(writing);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(
        new ChildProcess(reinterpret_cast<std::intptr_t>(process), reinterpret_cast<std::intptr_t>(writing)));
}

ChildProcess::~ChildProcess() { finish(); }

bool ChildProcess::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0 && input_ != -1) {
        // WriteFile takes its count as a DWORD, so larger buffers go in pieces of at most
        // 0x40000000 bytes.
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(reinterpret_cast<HANDLE>(input_), bytes, chunk, &written, nullptr)) return false;
        // A short write advances the pointer and loops; after finish input_ is -1, so a nonempty
        // write returns false.
        bytes += written;
        size -= written;
    }
    return size == 0;
}

// Windows sizes its pipes when they are made.
std::size_t ChildProcess::growPipe(std::size_t) { return 0; }

int ChildProcess::finish() {
    if (finished_) return exitCode_;
    finished_ = true;
    // Closing the writing end first gives the program end of input before the wait.
    if (input_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(input_));
    input_ = -1;
    exitCode_ = waitFor(reinterpret_cast<HANDLE>(process_));
    return exitCode_;
}

int runProgram(const std::vector<std::string>& argv, const std::string& logPath) {
    const HANDLE process = spawn(argv, nullptr, logPath, nullptr);
    return process ? waitFor(process) : -1;
}

}  // namespace zemb
