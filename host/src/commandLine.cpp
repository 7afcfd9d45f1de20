#include "zel2/host/commandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <limits>
#include <vector>

#include "zel2/common/IZELHost.h"

namespace zel2::host {

namespace {

using common::IZELHost;

/// Applies an option's value (empty for a flag); false with a reason when the value is wrong.
using ApplyOption = bool (*)(HostOptions& options, const std::wstring& value, std::wstring& error);

struct OptionRow {
    const wchar_t* name;
    /// What the help calls the value; null for a flag.
    const wchar_t* value;
    const wchar_t* help;
    ApplyOption apply;
};

/// Reads a whole non-negative decimal number that fits an int.
bool readCount(const std::wstring& text, int& out) {
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    if (value > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(value);
    return true;
}

bool readSeconds(const std::wstring& text, double& out) {
    // Decimal notation only: the C library would also take "inf", "nan" and hexadecimal.
    if (text.empty() || text.find_first_not_of(L"0123456789.eE+-") != std::wstring::npos) return false;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
}

bool countOption(const wchar_t* name, int& field, const std::wstring& value, std::wstring& error) {
    if (readCount(value, field)) return true;
    error = std::wstring(name) + L" takes a whole number, not '" + value + L"'";
    return false;
}

const OptionRow generalOptions[] = {
    {L"--verbose", nullptr,
     L"show the plug-in's log on standard error, each line with its level (0 most severe)",
     [](HostOptions& o, const std::wstring&, std::wstring&) { return o.verbose = true; }},
    {L"--progress", nullptr, L"keep a line of progress on standard error (for a terminal)",
     [](HostOptions& o, const std::wstring&, std::wstring&) { return o.progress = true; }},
    {L"--plugin", L"PATH", L"the plug-in DLL to load (default: zel2_wmf.dll beside the program)",
     [](HostOptions& o, const std::wstring& value, std::wstring&) {
         o.plugin = value;
         return true;
     }},
    {L"--disable", L"wma|mp3|wmv", L"answer no to the plug-in's question for that format (may be repeated)",
     [](HostOptions& o, const std::wstring& value, std::wstring& error) {
         const struct {
             const wchar_t* name;
             int bit;
         } formats[] = {
             {L"wma", IZELHost::formatWma}, {L"mp3", IZELHost::formatMp3}, {L"wmv", IZELHost::formatWmv}};
         for (const auto& [name, bit] : formats) {
             if (value == name) {
                 o.disabledFormats |= bit;
                 return true;
             }
         }
         error = L"--disable takes wma, mp3 or wmv, not '" + value + L"'";
         return false;
     }},
};

const OptionRow decodeOptions[] = {
    {L"--rate", L"HZ", L"sample rate of the WAV file (default 44100)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         return countOption(L"--rate", o.decode.rate, v, e);
     }},
    {L"--channels", L"N", L"channel count of the WAV file (default 2)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         return countOption(L"--channels", o.decode.channels, v, e);
     }},
    {L"--bits", L"N", L"bits per sample: 8 (unsigned), 16, 24 or 32 (default 16)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         int bits = 0;
         if (readCount(v, bits) && bits > 0 && bits % 8 == 0 && bits <= 256) {
             o.decode.bytesPerSample = bits / 8;
             return true;
         }
         e = L"--bits takes a multiple of 8 such as 8, 16, 24 or 32, not '" + v + L"'";
         return false;
     }},
    {L"--start", L"SECONDS", L"where in the file to begin, such as 2.5 (default 0)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         if (readSeconds(v, o.decode.start)) return true;
         e = L"--start takes a number of seconds of 0 or more, such as 2.5, not '" + v + L"'";
         return false;
     }},
};

/// Takes a command's arguments, whose number is already checked.
using ApplyArguments = void (*)(HostOptions& options, const std::vector<std::wstring>& arguments);

struct CommandRow {
    Command command;
    const wchar_t* name;
    const wchar_t* arguments;
    std::size_t argumentCount;
    const wchar_t* help;
    std::span<const OptionRow> options;
    ApplyArguments apply;
};

const CommandRow commands[] = {
    {Command::info,
     L"info",
     L"",
     0,
     L"print the plug-in's name, capabilities and the extensions it serves",
     {},
     [](HostOptions&, const std::vector<std::wstring>&) {}},
    {Command::decode, L"decode", L"IN OUT.wav", 2,
     L"decode IN into a PCM WAV file. OUT.wav is replaced only when audio came; if the\n"
     L"      decoding stops early on a damaged file, it holds what came and the status is 1",
     decodeOptions,
     [](HostOptions& o, const std::vector<std::wstring>& arguments) {
         o.decode.input = arguments[0];
         o.decode.output = arguments[1];
     }},
};

const OptionRow* findOption(std::span<const OptionRow> rows, std::wstring_view name) {
    for (const OptionRow& row : rows)
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

ParsedCommandLine parseCommandLine(std::span<const std::wstring> arguments) {
    ParsedCommandLine parsed;
    HostOptions& options = parsed.options;
    for (const std::wstring& argument : arguments) {
        if (argument == L"--") break;
        if (argument == L"--help" || argument == L"-h") return parsed;
    }
    const CommandRow* command = nullptr;
    std::vector<std::wstring> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != L'-') {
            if (command) {
                positional.push_back(argument);
                continue;
            }
            for (const CommandRow& row : commands)
                if (argument == row.name) command = &row;
            if (!command) {
                parsed.error = L"unknown command '" + argument + L"'";
                return parsed;
            }
            continue;
        }
        if (argument == L"--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" or "--name value".
        const std::size_t equals = argument.find(L'=');
        const std::wstring name = argument.substr(0, equals);
        const OptionRow* row = findOption(generalOptions, name);
        if (!row && command) row = findOption(command->options, name);
        if (!row) {
            parsed.error =
                L"unknown option " + name + (command ? L" for " + std::wstring(command->name) : L"");
            return parsed;
        }
        std::wstring value;
        if (row->value) {
            if (equals != std::wstring::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                parsed.error = name + L" needs a value (" + row->value + L")";
                return parsed;
            }
        } else if (equals != std::wstring::npos) {
            parsed.error = name + L" takes no value";
            return parsed;
        }
        if (!row->apply(options, value, parsed.error)) return parsed;
    }
    if (!command) {
        parsed.error = L"no command given";
        return parsed;
    }
    if (positional.size() != command->argumentCount) {
        parsed.error = std::wstring(command->name) + (command->argumentCount == 0
                                                          ? L" takes no arguments"
                                                          : L" takes " + std::wstring(command->arguments));
        return parsed;
    }
    options.command = command->command;
    command->apply(options, positional);
    return parsed;
}

std::wstring helpText() {
    std::wstring text =
        L"zel2_host: loads the zel2_wmf plug-in as an application would, and runs one command.\n"
        L"\n"
        L"usage: zel2_host [OPTIONS] COMMAND [ARGUMENTS]\n";
    const auto describe = [&text](std::span<const OptionRow> rows, std::size_t indent) {
        for (const OptionRow& row : rows) {
            std::wstring head =
                std::wstring(indent, L' ') + row.name + (row.value ? L" " + std::wstring(row.value) : L"");
            head.resize(std::max<std::size_t>(head.size() + 1, 28), L' ');
            text += head + row.help + L"\n";
        }
    };
    text += L"\ncommands:\n";
    for (const CommandRow& row : commands) {
        text += std::wstring(L"  ") + row.name + (row.arguments[0] ? L" " : L"") + row.arguments + L"\n";
        text += std::wstring(L"      ") + row.help + L".\n";
        describe(row.options, 6);
    }
    text += L"\noptions of every command:\n";
    describe(generalOptions, 2);
    text += L"  --help                    this text\n";
    text +=
        L"\n"
        L"exit status: 0 done, 1 failed (the message says why), 2 wrong command line.\n";
    return text;
}

}  // namespace zel2::host
