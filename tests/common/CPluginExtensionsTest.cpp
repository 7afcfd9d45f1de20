#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DataStreams.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "zel2/common/CPluginExtensions.h"

namespace zel2::common {
namespace {

using vora::test::toUtf8;

std::vector<std::string> entriesOf(CPluginExtensions& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.getCount(); ++i) entries.push_back(toUtf8(vora::String(list.getExtension(i))));
    return entries;
}

/// The bytes of a stream holding the count and then the texts.
std::vector<unsigned char> streamOf(int count, const std::vector<vora::String>& texts) {
    vora::test::VectorDataOutStream out;
    out.writeSize(count);
    for (const auto& text : texts) out.writeString(text);
    return out.bytes;
}

TEST(CPluginExtensions, AddsLowerCaseEntriesOnceInOrder) {
    const struct {
        const char* text;
        bool added;
    } steps[] = {
        {"WMA", true}, {"wma", false}, {"Mp3", true}, {"mP3", false}, {"qvtaudio", true}, {"WmA", false},
    };
    CPluginExtensions list;
    for (const auto& [text, added] : steps) EXPECT_EQ(list.addExtension(vora::String(text)), added) << text;
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"wma", "mp3", "qvtaudio"}));
}

TEST(CPluginExtensions, EntryIsAUtf16CopyOfItsOwn) {
    CPluginExtensions list;
    list.addExtension(vora::test::utf8("wmv"));
    const auto entry = list.getExtension(0);
    EXPECT_EQ(entry->getByteLength(), 3 * static_cast<int>(sizeof(wchar_t)));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(entry->getData())), L"wmv");
}

TEST(CPluginExtensions, IndexOutsideTheListIsAnInvalidArgument) {
    CPluginExtensions list;
    list.addExtension(vora::String("wma"));
    list.addExtension(vora::String("mp3"));
    for (const int index : {-1, 2, 100})
        EXPECT_THROW(list.getExtension(index), vora::CInvalidArgError) << index;
    EXPECT_NO_THROW(list.getExtension(1));
}

TEST(CPluginExtensions, SerialisesCountThenEntries) {
    CPluginExtensions list;
    for (const char* text : {"wma", "mp3", "qvtaudio", "wmv"}) list.addExtension(vora::String(text));
    vora::test::VectorDataOutStream out;
    list.serialize(&out);
    EXPECT_EQ(out.bytes, streamOf(4, {"wma", "mp3", "qvtaudio", "wmv"}));
}

TEST(CPluginExtensions, DeserialisesAfterExistingEntriesAsTheyCome) {
    const struct {
        int count;
        std::vector<vora::String> texts;
        std::vector<std::string> entries;
    } cases[] = {
        {2, {"MP3", "wma"}, {"wma", "MP3", "wma"}},  // taken as they come: no lower-casing, no duplicate test
        {0, {}, {"wma"}},
        {-1, {"mp3"}, {"wma"}},  // a negative count reads nothing more
    };
    for (const auto& [count, texts, entries] : cases) {
        CPluginExtensions list;
        list.addExtension(vora::String("wma"));
        vora::test::VectorDataInStream in(streamOf(count, texts));
        EXPECT_TRUE(list.deserialize(&in)) << count;
        EXPECT_EQ(entriesOf(list), entries) << count;
        EXPECT_EQ(in.isEof(), count >= 0) << count;
    }
}

TEST(CPluginExtensions, RoundTripsThroughTheHostStreams) {
    CPluginExtensions written;
    for (const char* text : {"wma", "mp3", "qvtaudio"}) written.addExtension(vora::String(text));
    vora::test::VectorDataOutStream out;
    written.serialize(&out);
    CPluginExtensions read;
    vora::test::VectorDataInStream in(out.bytes);
    ASSERT_TRUE(read.deserialize(&in));
    EXPECT_EQ(entriesOf(read), entriesOf(written));
}

}  // namespace
}  // namespace zel2::common
