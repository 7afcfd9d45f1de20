/*
 * Checks the metadata editor from WMCreateEditor: which files it opens, how it answers attribute
 * queries and which result codes it gives. The editor and the header interfaces are views of one
 * object, so a file opened through the editor is what the header queries read. GetAttributeByName
 * uses its length argument both ways: the capacity goes in and the size needed comes out.
 */
#include <windows.h>
#include <wmsdk.h>

#include <nserror.h>

#include "standin/standinSupport.h"
#include "support/media.h"
#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin::test {
namespace {

using MetadataEditor = StandinTest;

// The plug-in's header probe asks for the third header interface by this IID.
constexpr IID kHeaderInfo3 = {0x15cc68e3, 0x27cc, 0x4ecd, {0xb2, 0x22, 0x3f, 0x5d, 0x02, 0xd8, 0x0b, 0xd5}};

// Yields null when the editor is not made or the file does not open, and a failed Open records no
// test failure here, so callers must assert the result. The returned interface keeps the object
// alive after the local editor pointer is gone.
ComPtr<IWMHeaderInfo3> openHeader(const std::wstring& name) {
    ComPtr<IWMMetadataEditor> editor;
    EXPECT_EQ(WMCreateEditor(&editor), S_OK);
    if (!editor || editor->Open(vora::test::mediaPath(name).c_str()) != S_OK) return nullptr;
    ComPtr<IWMHeaderInfo3> header;
    EXPECT_EQ(editor->QueryInterface(kHeaderInfo3, reinterpret_cast<void**>(header.GetAddressOf())), S_OK);
    return header;
}

TEST_F(MetadataEditor, GivesTheDurationAsAQwordOf100NanosecondUnits) {
    const struct {
        const wchar_t* name;
        double seconds;
    } cases[] = {
        {L"tone-stereo.wma", 6}, {L"steps.wma", 8},      {L"tone-mono.mp3", 4},
        {L"tone.qvtaudio", 4},   {L"video-only.wmv", 1},
    };
    for (const auto& [name, seconds] : cases) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        ComPtr<IWMHeaderInfo3> header = openHeader(name);
        ASSERT_TRUE(header);
        WORD stream = 0;
        // Starts as a wrong type, so the QWORD check below proves that the call wrote it.
        WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
        QWORD duration = 0;
        WORD length = sizeof duration;
        ASSERT_EQ(header->GetAttributeByName(&stream, L"Duration", &type, reinterpret_cast<BYTE*>(&duration),
                                             &length),
                  S_OK);
        EXPECT_EQ(type, WMT_TYPE_QWORD);
        EXPECT_EQ(length, 8);
        // A 6-second file gives about 60,000,000 units, which divided by 1e7 is 6.
        EXPECT_NEAR(duration / 1e7, seconds, 0.1);
    }
}

TEST_F(MetadataEditor, AnswersSizeQueriesAndRefusesSmallBuffersAndUnknownAttributes) {
    ComPtr<IWMHeaderInfo3> header = openHeader(L"tone-stereo.wma");
    ASSERT_TRUE(header);
    WORD stream = 0;
    WMT_ATTR_DATATYPE type{};
    WORD length = 0;
    // A null buffer makes this a size query, which succeeds.
    EXPECT_EQ(header->GetAttributeByName(&stream, L"Duration", &type, nullptr, &length), S_OK);
    EXPECT_EQ(length, 8);
    BYTE small[4] = {};
    length = sizeof small;
    // The call fails with 4 bytes on offer but still reports the 8 it needs, so a caller can
    // allocate and retry.
    EXPECT_EQ(header->GetAttributeByName(&stream, L"Duration", &type, small, &length), ASF_E_BUFFERTOOSMALL);
    EXPECT_EQ(length, 8);
    BYTE value[8] = {};
    length = sizeof value;
    EXPECT_EQ(header->GetAttributeByName(&stream, L"Title", &type, value, &length), ASF_E_NOTFOUND);
    stream = 1;  // the duration belongs to the file, stream 0
    EXPECT_EQ(header->GetAttributeByName(&stream, L"Duration", &type, value, &length), ASF_E_NOTFOUND);
}

TEST_F(MetadataEditor, OpensOnlyMediaFilesAndAnswersEveryHeaderInterface) {
    ComPtr<IWMMetadataEditor> editor;
    ASSERT_EQ(WMCreateEditor(&editor), S_OK);
    EXPECT_EQ(editor->Open(L"C:\\tests\\media\\missing.wma"), NS_E_FILE_NOT_FOUND);
    EXPECT_EQ(editor->Open(vora::test::mediaPath(L"random.wma").c_str()), NS_E_UNRECOGNIZED_STREAM_TYPE);
    EXPECT_EQ(editor->Open(vora::test::mediaPath(L"empty.wma").c_str()), NS_E_UNRECOGNIZED_STREAM_TYPE);
    ComPtr<IWMHeaderInfo> header;
    // The header interface can be had with no file open. The failed opens above left nothing
    // behind, so the query below is refused as an invalid request.
    ASSERT_EQ(editor.As(&header), S_OK);
    WORD stream = 0;
    WMT_ATTR_DATATYPE type{};
    WORD length = 0;
    EXPECT_EQ(header->GetAttributeByName(&stream, L"Duration", &type, nullptr, &length),
              NS_E_INVALID_REQUEST);

    ASSERT_EQ(editor->Open(vora::test::mediaPath(L"steps.wma").c_str()), S_OK);
    // The header pointer obtained before this successful Open now serves the opened file.
    EXPECT_EQ(header->GetAttributeByName(&stream, L"Duration", &type, nullptr, &length), S_OK);
    ComPtr<IWMHeaderInfo2> second;
    ComPtr<IWMHeaderInfo3> third;
    ComPtr<IWMMetadataEditor> back;
    EXPECT_EQ(header.As(&second), S_OK);
    EXPECT_EQ(second.As(&third), S_OK);
    EXPECT_EQ(third.As(&back), S_OK);
    // Going from interface to interface must lead back to the same pointer, not to a second
    // object.
    EXPECT_EQ(back, editor);
    EXPECT_EQ(editor->Flush(), S_OK);
    EXPECT_EQ(editor->Close(), S_OK);
    EXPECT_EQ(editor->Close(), NS_E_INVALID_REQUEST);
    EXPECT_EQ(WMCreateEditor(nullptr), E_POINTER);
}

}  // namespace
}  // namespace zel2::standin::test
