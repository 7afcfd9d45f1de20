#include "vora/core/CException.h"

#include "vora/core/CThreadLocalStorage.h"
#include "vora/core/queryInterface.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/stringConv.h"

namespace vora {

namespace {

const char* convertInThreadBuffer(const String& description) {
    const String text = toCPString(description);
    // The code-page string always ends in its own one-byte terminator, which is copied with it.
    const int length = text->getByteLength() + 1;
    IThreadLocalStorage& slot = *CThreadLocalStorage::get();
    IMemoryBlock* block = queryInterface<IMemoryBlock>(slot.getObject());
    // The slot is the exceptions' own; anything else found there is replaced, not trusted.
    if (!block) {
        slot.setObject(newObject<CMemoryBlock>(length, nullptr).get());
        block = queryInterface<IMemoryBlock>(slot.getObject());
    }
    block->assign(text->getData(), length);
    return static_cast<const char*>(block->getData());
}

}  // namespace

CException::CException(const String& description, const String& title)
    : title_(title), description_(description) {}

const char* CException::what() const noexcept {
    if (description_->hasEncoding(codePageEncodingId) && description_->isNullTerminated())
        return static_cast<const char*>(description_->getData());
    try {
        return convertInThreadBuffer(description_);
    } catch (...) {
        return "vora: the description of this exception could not be converted";
    }
}

P<CException> CException::clone() const {
    return newObject<CException>(description_, title_);
}

}  // namespace vora
