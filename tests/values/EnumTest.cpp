#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/textSupport.h"
#include "support/valuesSupport.h"
#include "vora/core/errors.h"
#include "vora/values/CArray.h"
#include "vora/values/CConstArray.h"
#include "vora/values/CEmptyEnum.h"
#include "vora/values/CMultiEnum.h"
#include "vora/values/CStringLineTokenizerEnum.h"
#include "vora/values/CStringTokenizerEnum.h"

namespace vora {
namespace {

using test::CUncountedEnum;
using test::ItemPool;
using test::letters;

/// An array enumerator with the few edits of its array that the cases need.
struct Subject {
    P<IConstEnum> items;
    std::function<void(IBase*)> add;
    std::function<void(int)> setCount;
    std::function<void()> dropArray;
};

struct EnumKind {
    const char* name;
    bool reverse;
    Subject (*make)(ItemPool& pool, const char* letters);
};

template <class Array>
P<Array> filled(P<Array> array, ItemPool& pool, const char* text) {
    for (const char* c = text; *c; ++c) array->add(pool[*c]);
    return array;
}

template <class Array, class Enumerate>
Subject subjectOf(P<Array> array, Enumerate enumerate) {
    auto shared = std::make_shared<P<Array>>(std::move(array));
    return {enumerate(shared->get()), [shared](IBase* item) { (*shared)->add(item); },
            [shared](int count) { (*shared)->setCount(count); }, [shared] { shared->reset(); }};
}

const EnumKind enumKinds[] = {
    {"CArray::CEnum", false,
     [](ItemPool& pool, const char* text) {
         return subjectOf(filled(newObject<CArray>(), pool, text),
                          [](CArray* a) -> P<IConstEnum> { return a->enumerate(); });
     }},
    {"CArray::CEnum reverse", true,
     [](ItemPool& pool, const char* text) {
         return subjectOf(filled(newObject<CArray>(), pool, text),
                          [](CArray* a) -> P<IConstEnum> { return a->enumerateReverse(); });
     }},
    {"CArray::CConstEnum", false,
     [](ItemPool& pool, const char* text) {
         return subjectOf(filled(newObject<CArray>(), pool, text),
                          [](CArray* a) { return a->enumerateConst(); });
     }},
    {"CArray::CConstEnum reverse", true,
     [](ItemPool& pool, const char* text) {
         return subjectOf(filled(newObject<CArray>(), pool, text),
                          [](CArray* a) { return a->enumerateConstReverse(); });
     }},
    {"CConstArray::CConstEnum", false,
     [](ItemPool& pool, const char* text) {
         return subjectOf(filled(newObject<CConstArray>(), pool, text),
                          [](CConstArray* a) { return a->enumerateConst(); });
     }},
};

TEST(ArrayEnum, YieldsInOrderAndCountsTheArray) {
    for (const EnumKind& kind : enumKinds) {
        ItemPool pool;
        Subject subject = kind.make(pool, "WXY");
        EXPECT_EQ(subject.items->getCount(), 3) << kind.name;
        EXPECT_EQ(letters(subject.items.get()), kind.reverse ? "YXW" : "WXY") << kind.name;
        EXPECT_EQ(subject.items->getCount(), 3) << kind.name;
        EXPECT_THROW(subject.items->nextElement(), CEndOfEnumError) << kind.name;
        subject.items->reset();
        EXPECT_EQ(letters(subject.items.get()), kind.reverse ? "YXW" : "WXY") << kind.name;
    }
}

TEST(ArrayEnum, EndsWhenTheArrayShrinksBeneathIt) {
    for (const EnumKind& kind : enumKinds) {
        for (const int newCount : {0, 1}) {
            ItemPool pool;
            Subject subject = kind.make(pool, "WXY");
            subject.items->nextElement();
            subject.setCount(newCount);  // the cursor now stands at 1 in either direction
            EXPECT_FALSE(subject.items->hasMoreElements()) << kind.name << " to " << newCount;
            EXPECT_THROW(subject.items->nextElement(), CEndOfEnumError) << kind.name << " to " << newCount;
        }
    }
}

TEST(ArrayEnum, SeesItemsAddedLater) {
    for (const EnumKind& kind : enumKinds) {
        if (kind.reverse) continue;
        ItemPool pool;
        Subject subject = kind.make(pool, "WX");
        subject.items->nextElement();
        subject.add(pool['Y']);
        EXPECT_EQ(letters(subject.items.get()), "XY") << kind.name;
    }
}

TEST(ArrayEnum, KeepsTheStorageAliveAfterTheArray) {
    for (const EnumKind& kind : enumKinds) {
        ItemPool pool;
        Subject subject = kind.make(pool, "WX");
        subject.dropArray();
        EXPECT_EQ(pool['W']->references(), 2) << kind.name;
        EXPECT_EQ(letters(subject.items.get()), kind.reverse ? "XW" : "WX") << kind.name;
        subject.items = nullptr;
        EXPECT_EQ(pool['W']->references(), 1) << kind.name;
    }
}

TEST(ArrayEnum, BothFormsOfNextShareTheCursor) {
    ItemPool pool;
    const P<CArray> array = filled(newObject<CArray>(), pool, "WX");
    const P<IEnum> items = array->enumerate();
    EXPECT_EQ(items->nextMutableElement().get(), pool['W']);
    EXPECT_EQ(items->nextElement().get(), pool['X']);
    EXPECT_THROW(items->nextMutableElement(), CEndOfEnumError);
}

TEST(EmptyEnum, HasNothing) {
    const P<CEmptyEnum> empty = newObject<CEmptyEnum>();
    EXPECT_EQ(empty->getCount(), 0);
    EXPECT_FALSE(empty->hasMoreElements());
    EXPECT_THROW(empty->nextElement(), CEndOfEnumError);
    EXPECT_THROW(empty->nextMutableElement(), CEndOfEnumError);
    empty->reset();
    EXPECT_FALSE(empty->hasMoreElements());
}

// The two multi enumerations under one set of cases.
struct MultiTwin {
    using Multi = CMultiEnum;
    static P<IEnum> part(CArray* array) { return array->enumerate(); }
    static constexpr const char* addAfterUse =
        "No more sub enums can be added to a multi enum after one of its IEnum methods has been called.";
};

struct ConstMultiTwin {
    using Multi = CConstMultiEnum;
    static P<IConstEnum> part(CArray* array) { return array->enumerateConst(); }
    static constexpr const char* addAfterUse =
        "No more sub enums can be added to a multi enum after one of its IConstEnum methods has been called.";
};

template <class Twin>
class MultiEnumTwins : public ::testing::Test {
protected:
    /// A multi enumeration over one array per text.
    P<typename Twin::Multi> chain(std::initializer_list<const char*> texts) {
        P<typename Twin::Multi> multi = newObject<typename Twin::Multi>();
        for (const char* text : texts)
            multi->add(Twin::part(filled(newObject<CArray>(), pool_, text).get()).get());
        return multi;
    }

    ItemPool pool_;
};

using MultiTwins = ::testing::Types<MultiTwin, ConstMultiTwin>;
TYPED_TEST_SUITE(MultiEnumTwins, MultiTwins);

TYPED_TEST(MultiEnumTwins, ChainsItsPartsSkippingEmptyOnes) {
    const auto multi = this->chain({"", "ab", "", "c"});
    EXPECT_EQ(multi->getCount(), 3);
    EXPECT_EQ(letters(multi.get()), "abc");
    EXPECT_THROW(multi->nextElement(), CEndOfEnumError);
    EXPECT_EQ(this->chain({})->getCount(), 0);
    EXPECT_FALSE(this->chain({"", ""})->hasMoreElements());
}

TYPED_TEST(MultiEnumTwins, CountsMinusOneWhenAPartCannotTell) {
    const auto multi = this->chain({"ab"});
    multi->add(newObject<CUncountedEnum>(filled(newObject<CArray>(), this->pool_, "c")->enumerate()).get());
    multi->add(TypeParam::part(filled(newObject<CArray>(), this->pool_, "de").get()).get());
    EXPECT_EQ(multi->getCount(), -1);
    EXPECT_EQ(letters(multi.get()), "abcde");
}

TYPED_TEST(MultiEnumTwins, RefusesPartsOnceUsed) {
    const struct {
        const char* name;
        void (*use)(IConstEnum& multi);
    } uses[] = {
        {"hasMoreElements", [](IConstEnum& m) { m.hasMoreElements(); }},
        {"getCount", [](IConstEnum& m) { m.getCount(); }},
        {"reset", [](IConstEnum& m) { m.reset(); }},
        {"nextElement", [](IConstEnum& m) { m.nextElement(); }},
    };
    for (const auto& [name, use] : uses) {
        const auto multi = this->chain({"ab"});
        use(*multi);
        const auto part = TypeParam::part(newObject<CArray>().get());
        try {
            multi->add(part.get());
            ADD_FAILURE() << "add after " << name << " was accepted";
        } catch (const CInvalidObjectStateError& error) {
            EXPECT_EQ(test::toUtf8(error.getReason()), TypeParam::addAfterUse) << name;
        }
    }
}

TYPED_TEST(MultiEnumTwins, ResetRestartsWithoutResettingTheParts) {
    const auto multi = this->chain({"ab", "c"});
    multi->nextElement();
    multi->reset();
    EXPECT_EQ(letters(multi.get()), "bc");
    multi->reset();
    EXPECT_FALSE(multi->hasMoreElements());
}

TEST(MultiEnum, YieldsModifiableElements) {
    ItemPool pool;
    const P<CMultiEnum> multi = newObject<CMultiEnum>();
    multi->add(filled(newObject<CArray>(), pool, "ab")->enumerate().get());
    EXPECT_EQ(multi->nextMutableElement().get(), pool['a']);
    EXPECT_EQ(multi->nextElement().get(), pool['b']);
    EXPECT_THROW(multi->nextMutableElement(), CEndOfEnumError);
}

/// The tokens joined by "|", a null token as "~" and an empty non-null one as "''".
template <class Tokenizer>
std::string tokens(Tokenizer& tokenizer) {
    std::string text;
    for (bool first = true; tokenizer.hasMoreElements(); first = false) {
        const String token = tokenizer.nextElement();
        if (!first) text += '|';
        text += token->isNull() ? "~" : (token->isEmpty() ? "''" : test::toUtf8(token));
    }
    return text;
}

TEST(StringTokenizerEnum, SplitsAtTheSeparator) {
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"a,b", "a|b"}, {"a,,b", "a|~|b"}, {",a", "~|a"},  {"a,", "a"},    {"", ""},
        {",", "~"},     {",,", "~|~"},     {"abc", "abc"}, {"é,ü", "é|ü"}, {"a,b,c,dd", "a|b|c|dd"},
    };
    for (const auto& [text, expected] : cases) {
        for (const std::uint32_t encoding : test::allEncodings) {
            CStringTokenizerEnum tokenizer(test::inEncoding(encoding, text), L',');
            EXPECT_EQ(tokens(tokenizer), expected) << text << " in " << test::encodingName(encoding);
        }
    }
}

TEST(StringTokenizerEnum, KeepsGivingNullPastTheEnd) {
    CStringTokenizerEnum tokenizer(test::utf8("a"), L',');
    EXPECT_EQ(test::toUtf8(tokenizer.nextElement()), "a");
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(tokenizer.hasMoreElements());
        EXPECT_TRUE(tokenizer.nextElement()->isNull());
    }
    CStringTokenizerEnum ofNull{String(nullStringTag), L','};
    EXPECT_FALSE(ofNull.hasMoreElements());
}

TEST(StringLineTokenizerEnum, EndsLinesOnlyAtLineFeeds) {
    const struct {
        const char* text;
        const char* lines;
    } cases[] = {
        {"a\r\nb\n\nc\n", "a|b|~|c"}, {"a\rb", "ab"}, {"a\nb", "a|b"}, {"\r\n", "~"},
        {"\n\na", "~|~|a"},           {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        CStringLineTokenizerEnum tokenizer(test::utf8(text));
        EXPECT_EQ(tokens(tokenizer), expected) << testing::PrintToString(std::string(text));
    }
}

}  // namespace
}  // namespace vora
