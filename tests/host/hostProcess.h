#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "zel2/host/wideText.h"

// Runs zel2_host.exe, the program beside the test, as a user would, and captures what it says.
// Header only: the plug-in's end-to-end tests use it too.
namespace zel2::test {

struct HostRun {
    DWORD status = 0;
    std::wstring out;
    std::wstring error;
    bool timedOut = false;
};

/// One argument quoted for CommandLineToArgvW and the C runtime: inside quotes, backslashes are
/// doubled only where a quote follows them.
inline std::wstring quoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

namespace detail {

inline std::wstring readBack(const std::wstring& path) {
    std::wstring text;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    DeleteFileW(path.c_str());
    if (bytes.empty()) return text;
    text.resize(bytes.size());
    text.resize(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                     text.data(), static_cast<int>(text.size()))));
    return text;
}

inline HANDLE inheritableFile(const std::wstring& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace detail

/// Runs zel2_host.exe with the arguments and waits at most timeoutMs; a program that runs longer
/// is ended and the run marked timed out. Standard output and error come back as text.
inline HostRun runHost(const std::vector<std::wstring>& arguments, DWORD timeoutMs = 120000) {
    // A bare program name makes the system look in the folder of the running program first.
    std::wstring commandLine = L"zel2_host.exe";
    for (const auto& argument : arguments) commandLine += L" " + quoteArgument(argument);
    const std::wstring outPath = L"zel2_host.out." + std::to_wstring(GetCurrentProcessId());
    const std::wstring errorPath = L"zel2_host.err." + std::to_wstring(GetCurrentProcessId());
    HostRun run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = detail::inheritableFile(outPath);
    startup.hStdError = detail::inheritableFile(errorPath);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    if (!started) {
        run.status = static_cast<DWORD>(-1);
        run.error = L"CreateProcessW failed: " + host::systemMessage(GetLastError());
    } else {
        if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
            run.timedOut = true;
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    run.out = detail::readBack(outPath);
    const std::wstring error = detail::readBack(errorPath);
    run.error += error;
    return run;
}

}  // namespace zel2::test
