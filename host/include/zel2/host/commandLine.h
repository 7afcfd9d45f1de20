#pragma once

#include <span>
#include <string>

#include "zel2/host/decodeToWav.h"
#include "zel2/host/encodeToWma.h"
#include "zel2/host/encodeToWmv.h"

// zel2_host's command line: one command and its arguments, options before or after them. Each
// command is a row of the table in commandLine.cpp, which also gives the help text.
namespace zel2::host {

enum class Command { help, info, decode, encode, video, demo };

struct HostOptions {
    Command command = Command::help;
    /// Empty: zel2_wmf.dll beside the program.
    std::wstring plugin;
    /// Show the plug-in's log on standard error.
    bool verbose = false;
    /// Keep one updating line of progress on standard error.
    bool progress = false;
    /// Format switches the host answers no to (IZELHost::formatMp3 and so on).
    int disabledFormats = 0;
    /// decode only.
    DecodeRequest decode;
    /// encode only; bitrateGiven tells a --bitrate given from the default, which --quality excludes.
    EncodeRequest encode;
    bool bitrateGiven = false;
    /// video only.
    VideoRequest video;
    /// demo only: where its files go.
    std::wstring demoFolder;
};

struct ParsedCommandLine {
    HostOptions options;
    /// Why the command line is wrong, for the user; empty when it is right.
    std::wstring error;
};

/// Reads the arguments after the program's name. "--help" anywhere asks for the help text; no
/// argument at all is an error. Numbers must be whole decimal numbers (the start, the quality and
/// the frame rate decimal ones, the frame rate also a fraction such as 30000/1001): --rate and
/// --channels above 0, --bits 8, 16, 24 or 32, together a format a WAV file holds; --size at least
/// 1x1 with frames under 2 GiB, and video needs a size. Whether the plug-in can deliver a format is
/// the plug-in's to say.
ParsedCommandLine parseCommandLine(std::span<const std::wstring> arguments);

/// The help text: every command, its arguments and options, and the exit statuses.
std::wstring helpText();

/// The one line that refuses a wrong command line: the program's name (what the user typed), the
/// reason, and where the help is.
std::wstring usageLine(const std::wstring& program, const std::wstring& error);

/// The exit statuses of zel2_host (and exitInterrupted, 130).
inline constexpr int exitOk = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

}  // namespace zel2::host
