/*
 * Turns the program's arguments into HostOptions and builds the help text, both from the same
 * tables of commands and options. parseCommandLine() looks each option up in the general table,
 * then in that of the command named so far, and lets the row's function check and store the value.
 * Once the arguments are all read, the command's row stores the positional ones and checks how the
 * options fit together. A wrong command line comes back as text in the result's error, which is
 * empty on success.
 */
#include "zel2/host/commandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <limits>
#include <vector>

#include "zel2/common/IZELHost.h"
#include "zel2/host/CRawFrameReader.h"
#include "zel2/host/CWavWriter.h"

namespace zel2::host {

namespace {

using common::IZELHost;

/// Applies an option's value (empty for a flag); false with a reason when the value is wrong.
using ApplyOption = bool (*)(HostOptions& options, const std::wstring& value, std::wstring& error);

// One row serves both the parser and the help, so an option added to a table is read and described
// without further code.
struct OptionRow {
    // Must start with the dashes, as the parser compares it with the argument's text up to any
    // equals sign.
    const wchar_t* name;
    /// What the help calls the value; null for a flag.
    const wchar_t* value;
    const wchar_t* help;
    // Called once for each time the option is given. On false it must have set the error, since
    // the parser returns that text as it is.
    ApplyOption apply;
};

/// Reads a whole non-negative decimal number that fits an int.
bool readCount(const std::wstring& text, int& out) {
    // Ten digits are enough for 2147483647 and keep the sum far inside a long long. Leading zeros
    // count too, so 00000000025 with its 11 digits is refused.
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    // Ten digits can still pass an int: 3000000000 gets this far and is refused here.
    if (value > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(value);
    return true;
}

// Takes forms such as 2.5 or 1e3 and leaves out alone when it returns false, so a default stored
// there stays.
bool readNonNegative(const std::wstring& text, double& out) {
    // Decimal notation only: the C library would also take "inf", "nan" and hexadecimal.
    if (text.empty() || text.find_first_not_of(L"0123456789.eE+-") != std::wstring::npos) return false;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(text.c_str(), &end);
    // The character test lets through texts that are no number or not wholly one. For 2.5e the
    // conversion stops before the e, so end is not at the text's end; 1e999 sets errno; -1 fails
    // the last test.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
}

/// A decimal number such as 29.97 or 25, split into its whole part, the digits after the point as a
/// whole number, and their count, which may not pass maxDecimals: exact, unlike a double.
bool readDecimal(const std::wstring& text, long long& whole, long long& fraction, int& decimals,
                 int maxDecimals) {
    // Without a point, substr gets npos and takes the whole text. 29.97 gives whole 29, fraction
    // 97 and 2 decimals. A second point lands in the part after the first and fails there as no
    // digit.
    const std::size_t dot = text.find(L'.');
    const std::wstring before = text.substr(0, dot);
    const std::wstring after = dot == std::wstring::npos ? L"" : text.substr(dot + 1);
    // A point needs a digit on one side at least: .5 and 25. are taken, a lone point is not.
    if (before.empty() && after.empty()) return false;
    // The limits on digits keep the caller's whole * 10^decimals + fraction well inside a long
    // long.
    if (after.size() > static_cast<std::size_t>(maxDecimals) || before.size() > 9) return false;
    whole = fraction = 0;
    for (const wchar_t c : before) {
        if (c < L'0' || c > L'9') return false;
        whole = whole * 10 + (c - L'0');
    }
    for (const wchar_t c : after) {
        if (c < L'0' || c > L'9') return false;
        fraction = fraction * 10 + (c - L'0');
    }
    // The count carries the zeros that the number loses: 29.05 has fraction 5, and only the 2
    // decimals tell it from 29.5.
    decimals = static_cast<int>(after.size());
    return true;
}

/// "640x480": both at least 1.
bool readSize(const std::wstring& text, int& width, int& height) {
    // Splits at the first x; a second one, as in 640x480x2, stays in the height's text and is
    // refused there.
    const std::size_t x = text.find_first_of(L"xX");
    if (x == std::wstring::npos) return false;
    int w = 0;
    int h = 0;
    if (!readCount(text.substr(0, x), w) || !readCount(text.substr(x + 1), h) || w < 1 || h < 1) return false;
    // Both are stored together at the end, so a text with one good half changes neither.
    width = w;
    height = h;
    return true;
}

/// Frames a second as "25", "29.97" (three decimals at most) or "30000/1001", up to 1000, turned
/// into the seconds a frame lasts as numerator / denominator, exactly.
bool readFrameRate(const std::wstring& text, int& numerator, int& denominator) {
    // The rate is held as frames per so many seconds: 30000/1001 is 30000 frames in 1001 seconds.
    long long frames = 0;
    long long seconds = 1;
    if (const std::size_t slash = text.find(L'/'); slash != std::wstring::npos) {
        int top = 0;
        int bottom = 0;
        if (!readCount(text.substr(0, slash), top) || !readCount(text.substr(slash + 1), bottom) ||
            bottom == 0)
            return false;
        frames = top;
        seconds = bottom;
    } else {
        long long whole = 0;
        long long fraction = 0;
        int decimals = 0;
        if (!readDecimal(text, whole, fraction, decimals, 3)) return false;
        // Scales by the decimals, so that the rate becomes a ratio of whole numbers. For 29.97,
        // seconds is 100 and frames is 29 * 100 + 97 = 2997, which makes a frame last 100/2997 of
        // a second.
        for (int i = 0; i < decimals; ++i) seconds *= 10;
        frames = whole * seconds + fraction;
    }
    // Multiplied out rather than divided, so the limit is exact. It also keeps frames within an
    // int for the decimal form, where seconds is at most 1000 and frames thus at most 1000000; in
    // the other form both numbers came from readCount().
    if (frames <= 0 || frames > 1000 * seconds) return false;
    // The two change places, because the result is the length of a frame and not the rate: 25
    // gives 1/25.
    numerator = static_cast<int>(seconds);
    denominator = static_cast<int>(frames);
    return true;
}

/// A whole number above 0; what tells the user what the number counts, such as "Hz".
bool positiveOption(const wchar_t* name, const wchar_t* what, const wchar_t* example, int& field,
                    const std::wstring& value, std::wstring& error) {
    int read = 0;
    // Reads into a local first, so the field keeps its value when the text is refused.
    if (readCount(value, read) && read > 0) {
        field = read;
        return true;
    }
    error = std::wstring(name) + L" takes a whole number of " + what + L" above 0, such as " + example +
            L", not '" + value + L"'";
    return false;
}

// These are taken before and after the command's name. The flags return the value of their
// assignment, which both sets the field and reports success.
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
                 // The bits are joined, so repeating the option adds formats: --disable wma
                 // --disable mp3 turns off both.
                 o.disabledFormats |= bit;
                 return true;
             }
         }
         error = L"--disable takes wma, mp3 or wmv, not '" + value + L"'";
         return false;
     }},
};

// Each row checks its own value; whether rate, channels and bits fit together in a WAV file is for
// decode's check, once all three are known.
const OptionRow decodeOptions[] = {
    {L"--rate", L"HZ", L"sample rate of the WAV file (default 44100)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         return positiveOption(L"--rate", L"Hz", L"44100", o.decode.rate, v, e);
     }},
    {L"--channels", L"N", L"channel count of the WAV file (default 2)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         return positiveOption(L"--channels", L"channels", L"2", o.decode.channels, v, e);
     }},
    {L"--bits", L"N", L"bits per sample: 8 (unsigned), 16, 24 or 32 (default 16)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         int bits = 0;
         // The sample sizes a PCM WAV file holds.
         if (readCount(v, bits) && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
             // Stored in bytes, so 24 becomes 3; messages that name the bits multiply by 8 again.
             o.decode.bytesPerSample = bits / 8;
             return true;
         }
         e = L"--bits takes 8, 16, 24 or 32, not '" + v + L"'";
         return false;
     }},
    {L"--start", L"SECONDS", L"where in the file to begin, such as 2.5 (default 0)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         if (readNonNegative(v, o.decode.start)) return true;
         e = L"--start takes a number of seconds of 0 or more, such as 2.5, not '" + v + L"'";
         return false;
     }},
};

const OptionRow encodeOptions[] = {
    {L"--bitrate", L"BITS", L"bits per second, constant; the codec's nearest is taken (default 160000)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         // The bit rate has a default, so its value cannot tell whether the user gave one. The
         // encode check needs to know that to refuse it together with --quality.
         o.bitrateGiven = true;
         if (readCount(v, o.encode.bitrate) && o.encode.bitrate > 0) return true;
         e = L"--bitrate takes a whole number of bits per second above 0, such as 160000, not '" + v + L"'";
         return false;
     }},
    {L"--quality", L"Q", L"variable bit rate at this quality, above 0 and at most 1, such as 0.9",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         double quality = 0;
         // A quality of 0 is refused because the encode check takes a value above 0 as the sign
         // that --quality was given.
         if (readNonNegative(v, quality) && quality > 0 && quality <= 1) {
             o.encode.quality = quality;
             return true;
         }
         e = L"--quality takes a number above 0 and at most 1, such as 0.9, not '" + v + L"'";
         return false;
     }},
};

const OptionRow videoOptions[] = {
    {L"--size", L"WxH", L"the size of IN's frames in pixels, such as 640x480 (needed)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         // A size that is taken is at least 1 each way, which lets the video check read a width of
         // 0 as no --size given.
         if (readSize(v, o.video.width, o.video.height)) return true;
         e = L"--size takes WIDTHxHEIGHT, each at least 1, such as 640x480, not '" + v + L"'";
         return false;
     }},
    {L"--fps", L"RATE", L"frames a second, such as 25, 29.97 or 30000/1001 (default 25)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         // The fields receive the length of a frame in seconds, not the rate: 30000/1001 stores
         // 1001 and 30000.
         if (readFrameRate(v, o.video.frameNumerator, o.video.frameDenominator)) return true;
         e = L"--fps takes frames a second above 0 and up to 1000, such as 25, 29.97 or 30000/1001, not '" +
             v + L"'";
         return false;
     }},
    {L"--bitrate", L"BITS", L"bits per second of the video (default 2000000)",
     [](HostOptions& o, const std::wstring& v, std::wstring& e) {
         if (readCount(v, o.video.bitrate) && o.video.bitrate > 0) return true;
         e = L"--bitrate takes a whole number of bits per second above 0, such as 2000000, not '" + v + L"'";
         return false;
     }},
    {L"--two-pass", nullptr, L"let the encoder see every frame before it writes them",
     [](HostOptions& o, const std::wstring&, std::wstring&) { return o.video.twoPasses = true; }},
    {L"--bottom-up", nullptr, L"IN's frames run bottom row first, as in a Windows bitmap",
     [](HostOptions& o, const std::wstring&, std::wstring&) { return o.video.bottomUp = true; }},
};

/// Takes a command's arguments, whose number is already checked.
using ApplyArguments = void (*)(HostOptions& options, const std::vector<std::wstring>& arguments);
/// What the options say together, once all are read: the empty text when they agree.
using CheckOptions = std::wstring (*)(const HostOptions& options);

// For the chosen row the parser compares the number of arguments with argumentCount, then calls
// apply, then check. So apply may index its arguments without a test, and check sees the complete
// options.
struct CommandRow {
    Command command;
    const wchar_t* name;
    const wchar_t* arguments;
    // Has to agree with the highest index that apply uses and with the names in arguments, which
    // the error message and the help show.
    std::size_t argumentCount;
    const wchar_t* help;
    std::span<const OptionRow> options;
    ApplyArguments apply;
    // Stays null for a command whose options cannot contradict each other; the parser then leaves
    // the step out.
    CheckOptions check = nullptr;
};

// The parser finds a command by its exact name here, and the help lists the rows in this order.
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
     },
     [](const HostOptions& o) -> std::wstring {
         const DecodeRequest& d = o.decode;
         // Looks at the values in force, given or default, so a single --channels can already fail
         // against the default rate and bits.
         return CWavWriter::holds(d.rate, d.channels, d.bytesPerSample)
                    ? L""
                    : L"a WAV file cannot hold " + std::to_wstring(d.rate) + L" Hz with " +
                          std::to_wstring(d.channels) + L" channels of " +
                          std::to_wstring(d.bytesPerSample * 8) + L" bits";
     }},
    {Command::encode, L"encode", L"IN.wav OUT.wma", 2,
     L"write IN, a PCM WAV file of 8, 16, 24 or 32-bit samples, as WMA. OUT.wma appears only\n"
     L"      when complete; a run that fails leaves an existing OUT.wma as it was",
     encodeOptions,
     [](HostOptions& o, const std::vector<std::wstring>& arguments) {
         o.encode.input = arguments[0];
         o.encode.output = arguments[1];
     },
     [](const HostOptions& o) -> std::wstring {
         // Checked after all options are read, so the order in which the two were given makes no
         // difference.
         return o.bitrateGiven && o.encode.quality > 0 ? L"encode takes --bitrate or --quality, not both"
                                                       : L"";
     }},
    {Command::video, L"video", L"IN.raw OUT.wmv", 2,
     L"write IN, raw frames of 4 bytes a pixel (ffmpeg's bgr0) top row first, as WMV. OUT.wmv\n"
     L"      appears only when complete; a run that fails leaves an existing OUT.wmv as it was",
     videoOptions,
     [](HostOptions& o, const std::vector<std::wstring>& arguments) {
         o.video.input = arguments[0];
         o.video.output = arguments[1];
     },
     [](const HostOptions& o) -> std::wstring {
         // Comes before the frame size test, so that a command without --size is told that and not
         // something about its frames.
         if (o.video.width == 0) return L"video needs --size WIDTHxHEIGHT, such as --size 640x480";
         // A negative result is how frameBytes() reports a frame that is too large.
         if (frameBytes(o.video.width, o.video.height) < 0)
             return L"--size " + std::to_wstring(o.video.width) + L"x" + std::to_wstring(o.video.height) +
                    L" makes frames of over 2 GiB, more than a frame may hold";
         return L"";
     }},
    {Command::demo,
     L"demo",
     L"FOLDER",
     1,
     L"write a tone as WMA into FOLDER, read it back at another rate into a WAV file, and write a\n"
     L"      moving test picture as WMV",
     {},
     [](HostOptions& o, const std::vector<std::wstring>& arguments) { o.demoFolder = arguments[0]; }},
};

// Compares whole names, so a shortened option such as --verb is not found. The result points into
// the static tables and is null when no row fits.
const OptionRow* findOption(std::span<const OptionRow> rows, std::wstring_view name) {
    for (const OptionRow& row : rows)
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

ParsedCommandLine parseCommandLine(std::span<const std::wstring> arguments) {
    ParsedCommandLine parsed;
    HostOptions& options = parsed.options;
    // A pass of its own, so that help is given even when other arguments are wrong. It looks at
    // each argument before a bare --, including one meant as an option's value, and returns with
    // no error and the options untouched.
    for (const std::wstring& argument : arguments) {
        if (argument == L"--") break;
        if (argument == L"--help" || argument == L"-h") return parsed;
    }
    const CommandRow* command = nullptr;
    std::vector<std::wstring> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        // An empty text and a lone dash count as arguments, not options. After a bare --, so does
        // a name such as -x.wav.
        if (optionsEnded || argument.size() < 2 || argument[0] != L'-') {
            // The first argument that is no option names the command; those after it are kept
            // until the number is checked.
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
        // Cut at the first equals sign, so the value may hold more of them: --plugin=a=b.dll gives
        // a=b.dll. Without one, the whole argument is the name.
        const std::wstring name = argument.substr(0, equals);
        const OptionRow* row = findOption(generalOptions, name);
        // The command's own options are known only after its name, so decode --rate 48000 works
        // and --rate 48000 decode reports an unknown option.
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
                // Takes the next argument whatever it looks like, and the increment keeps the loop
                // from reading it again. So --start -1 passes -1 on, and the option itself refuses
                // it.
                value = arguments[++i];
            } else {
                parsed.error = name + L" needs a value (" + row->value + L")";
                return parsed;
            }
        } else if (equals != std::wstring::npos) {
            parsed.error = name + L" takes no value";
            return parsed;
        }
        // An option given twice is applied twice; where the row assigns a value, the last one
        // holds.
        if (!row->apply(options, value, parsed.error)) return parsed;
    }
    if (!command) {
        parsed.error = L"no command given";
        return parsed;
    }
    // Has to come before apply, which reads the arguments by index.
    if (positional.size() != command->argumentCount) {
        parsed.error = std::wstring(command->name) + (command->argumentCount == 0
                                                          ? L" takes no arguments"
                                                          : L" takes " + std::wstring(command->arguments));
        return parsed;
    }
    options.command = command->command;
    command->apply(options, positional);
    // An empty text from the check leaves the error empty, which is the sign of success.
    if (command->check) parsed.error = command->check(options);
    return parsed;
}

std::wstring usageLine(const std::wstring& program, const std::wstring& error) {
    return program + L": " + error + L" (" + program + L" --help lists the commands and options)";
}

std::wstring helpText() {
    std::wstring text =
        L"zel2_host: loads the zel2_wmf plug-in as an application would, and runs one command.\n"
        L"\n"
        L"usage: zel2_host [OPTIONS] COMMAND [ARGUMENTS]\n";
    // Writes one line for each option of a table, with the explanations lined up in one column.
    const auto describe = [&text](std::span<const OptionRow> rows, std::size_t indent) {
        for (const OptionRow& row : rows) {
            std::wstring head =
                std::wstring(indent, L' ') + row.name + (row.value ? L" " + std::wstring(row.value) : L"");
            // Pads to column 28, or by one space where the head is longer. With an indent of 6,
            // --rate HZ ends at 15 and gets 13 spaces.
            head.resize(std::max<std::size_t>(head.size() + 1, 28), L' ');
            text += head + row.help + L"\n";
        }
    };
    text += L"\ncommands:\n";
    for (const CommandRow& row : commands) {
        // The space depends on whether the command has arguments, so that info gets none at the
        // end of its line.
        text += std::wstring(L"  ") + row.name + (row.arguments[0] ? L" " : L"") + row.arguments + L"\n";
        text += std::wstring(L"      ") + row.help + L".\n";
        describe(row.options, 6);
    }
    text += L"\noptions of every command:\n";
    describe(generalOptions, 2);
    text += L"  --help                    this text\n";
    text +=
        L"\n"
        L"exit status: 0 done, 1 failed (the message says why), 2 wrong command line, 130 interrupted\n"
        L"(the temporary file beside OUT removed, OUT as it was).\n";
    return text;
}

}  // namespace zel2::host
