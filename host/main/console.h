#pragma once

#include <string_view>

// zel2_host's output. A console gets UTF-16 text, anything else (a file, a pipe, a terminal under
// Wine) UTF-8. Standard error may carry one progress line that later text replaces.
namespace zel2::host::console {

/// The name failures begin with; zel2_host until set.
void setProgramName(std::wstring_view name);

void out(std::wstring_view text);
/// A failure: one line "NAME: line", then the plug-in's own text as it stands, when there is one.
void fail(std::wstring_view line, std::wstring_view detail = {});
/// Clears the progress line first.
void error(std::wstring_view text);
/// Replaces the progress line with text (no line break in it).
void progress(std::wstring_view text);
/// Leaves the progress line as it stands and goes on below it.
void endProgress();

}  // namespace zel2::host::console
