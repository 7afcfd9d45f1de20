#pragma once

#include "vora/core/IBase.h"
#include "vora/text/String.h"

namespace vora {

/// A whole text, decoded once, served line by line or whole. Lines end at line feeds; carriage
/// returns are not part of a line.
class ITextFileReader : public virtual IBase {
public:
    virtual bool hasMoreLines() = 0;
    /// Starts again at the first line.
    virtual void rewind() = 0;
    /// The next line; past the last one CException "Error readline. No more lines to read".
    virtual String readLine() = 0;
    /// The lines not yet read, joined with line feeds. Empty lines before the first non-empty one
    /// vanish, and no line feed ends the result.
    virtual String readToEnd() = 0;
    /// The lines of the whole text, however many have been read.
    virtual int getLineCount() = 0;
    /// The whole text as decoded, carriage returns included.
    virtual String getText() = 0;
};

}  // namespace vora
