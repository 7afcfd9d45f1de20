#pragma once

#include <utility>

// The one-letter escapes of JSON strings, read by the parser and written by the printer.
namespace vora::json {

/// Each escape letter with the character it stands for.
inline constexpr std::pair<wchar_t, wchar_t> letterEscapes[] = {
    {L'"', L'"'},  {L'\\', L'\\'}, {L'/', L'/'},  {L'b', L'\b'},
    {L'f', L'\f'}, {L'n', L'\n'},  {L'r', L'\r'}, {L't', L'\t'},
};

/// The character that the letter after a backslash stands for; 0 for a letter that is no such escape.
constexpr wchar_t unescapedLetter(wchar_t letter) {
    for (const auto& [escape, character] : letterEscapes)
        if (escape == letter) return character;
    return 0;
}

/// The letter that writes the character after a backslash; 0 for one without a letter. The
/// printer leaves "/" as it is.
constexpr wchar_t escapeLetterOf(wchar_t character) {
    if (character == L'/') return 0;
    for (const auto& [escape, unescaped] : letterEscapes)
        if (unescaped == character) return escape;
    return 0;
}

}  // namespace vora::json
