/*
 * Checks how a localizer turns a key into text: a stored string wins, then the fallback's, then
 * the caller's default. Each test fills its own CStringLocalizer through setText and reads it back
 * with localize, so the tests share no stored texts. Results are compared as UTF-8, except where
 * the identity of the returned object matters.
 */
#include <gtest/gtest.h>

#include "support/textSupport.h"
#include "vora/text/CStringLocalizer.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/values/boxed.h"

namespace vora {
namespace {

using test::toUtf8;
using test::utf8;

TEST(StringLocalizer, GivesTheDefaultItselfWhenNothingIsStored) {
    const String defaultText = utf8("The file could not be found.");
    // Comparing the raw pointers demands the very object passed in; an equal copy would fail.
    EXPECT_EQ(localize("vora.CFileNotFoundError.GeneralDesc", defaultText).get(), defaultText.get());
    EXPECT_EQ(IStringLocalizer::get().get(), IStringLocalizer::get().get());
    const P<CStringLocalizer> localizer = newObject<CStringLocalizer>();
    EXPECT_EQ(localizer->localize("any", defaultText).get(), defaultText.get());
}

TEST(StringLocalizer, LooksUpStoredTexts) {
    const struct {
        const char* name;
        const char* key;
        const char* expected;
    } cases[] = {
        {"a stored text", "vora.A.Desc", "text"},      {"another letter case", "vora.a.desc", "default"},
        {"an empty text is a text", "vora.Empty", ""}, {"a non-string object", "vora.Number", "default"},
        {"an absent key", "vora.Absent", "default"},
    };
    const P<CStringLocalizer> localizer = newObject<CStringLocalizer>();
    localizer->setText("vora.A.Desc", utf8("text").getP());
    localizer->setText("vora.Empty", utf8("").getP());
    // A value that is not a string counts as missing: looking up this key gives "default", not
    // "7".
    localizer->setText("vora.Number", newObject<CInt>(7));
    for (const auto& [name, key, expected] : cases) {
        EXPECT_EQ(toUtf8(localizer->localize(utf8(key), utf8("default"))), expected) << name;
    }
    // Storing under a key already in use replaces its text, so "text" gives way to "replaced".
    localizer->setText("vora.A.Desc", utf8("replaced").getP());
    EXPECT_EQ(toUtf8(localizer->localize("vora.A.Desc", "default")), "replaced");
    localizer->clear();
    EXPECT_EQ(toUtf8(localizer->localize("vora.A.Desc", "default")), "default");
    // This key gave "" before clear, so getting "default" now shows that the entry is gone, not
    // just blank.
    EXPECT_EQ(toUtf8(localizer->localize("vora.Empty", "default")), "default");
}

TEST(StringLocalizer, AsksTheFallbackOnlyForMissingTexts) {
    const P<CStringLocalizer> fallback = newObject<CStringLocalizer>();
    fallback->setText("vora.Both", utf8("from fallback").getP());
    fallback->setText("vora.Number", utf8("number from fallback").getP());
    fallback->setText("vora.Fallback", utf8("only in fallback").getP());
    const P<CStringLocalizer> localizer = newObject<CStringLocalizer>();
    localizer->setText("vora.Both", utf8("own").getP());
    // The boxed 7 does not block the fallback, so this key yields "number from fallback".
    localizer->setText("vora.Number", newObject<CInt>(7));
    localizer->setFallback(fallback);
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"vora.Both", "own"},
        {"vora.Number", "number from fallback"},
        {"vora.Fallback", "only in fallback"},
        {"vora.Nowhere", "default"},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(toUtf8(localizer->localize(utf8(key), utf8("default"))), expected) << key;
    }
    // Null detaches the fallback, and a key found only there drops back to the default.
    localizer->setFallback(nullptr);
    EXPECT_EQ(toUtf8(localizer->localize("vora.Fallback", "default")), "default");
}

}  // namespace
}  // namespace vora
