#include "zel2/host/writing.h"

namespace zel2::host {

CFormatCloser::~CFormatCloser() {
    if (!format_) return;
    try {
        if (format_->isOpen()) format_->close();
    } catch (...) {
        // The failure that ended the loop early is the one to tell.
    }
}

void CFormatCloser::close() {
    common::IFormat* const format = std::exchange(format_, nullptr);
    if (format->isOpen()) format->close();
}

}  // namespace zel2::host
