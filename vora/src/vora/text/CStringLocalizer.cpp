/*
 * Keeps translated texts by key in a mutex-guarded value list and answers lookups from that list,
 * then the fallback localizer, then the caller's default text. The free localize function sends
 * its lookups through the one global instance.
 */
#include "vora/text/CStringLocalizer.h"

#include "vora/core/CGlobalObjFactory.h"
#include "vora/system/creators.h"

namespace vora {

CStringLocalizer::CStringLocalizer() : texts_(newObject<CValueList>(true)), mutex_(createMutex()) {}

void CStringLocalizer::clear() {
    const CMutexLock lock(mutex_);
    texts_->clear();
}

void CStringLocalizer::setFallback(const P<IStringLocalizer>& fallback) {
    fallback_ = fallback;
}

void CStringLocalizer::setText(const String& key, const P<IBase>& text) {
    const CMutexLock lock(mutex_);
    texts_->set(key, text.get());
}

String CStringLocalizer::localize(const String& key, const String& defaultText) {
    const CMutexLock lock(mutex_);
    const String text = texts_->getStringValue(key);
    if (!text->isNull()) return text;
    // The fallback gets the same default text, so a key missing from both still ends in the
    // caller's text.
    if (fallback_) return fallback_->localize(key, defaultText);
    return defaultText;
}

const P<IStringLocalizer>& IStringLocalizer::get() {
    return globalObject<IStringLocalizer, win32::createStringLocalizer>();
}

String localize(const String& key, const String& defaultText) {
    return IStringLocalizer::get()->localize(key, defaultText);
}

}  // namespace vora
