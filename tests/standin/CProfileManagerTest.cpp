/*
 * Checks the codec list, the stream configurations and the profiles reached through
 * WMCreateProfileManager. Names, descriptions and media types are fetched in two steps: a call
 * with a null buffer gives the size, and a second call fills the buffer. An enumeration setting
 * changes what later format calls on the same codec list, so the order of calls matters in these
 * tests. A stream configuration stays apart from the profile that made it until it is added, and
 * later changes to it need ReconfigStream.
 */
#include <windows.h>
#include <wmsdk.h>

#include <amvideo.h>
#include <nserror.h>

#include <string>
#include <vector>

#include "standin/standinSupport.h"
#include "zel2_standin/control.h"
#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin::test {
namespace {

using ProfileManager = StandinTest;

/// A major type without codecs.
constexpr GUID kNoMediaType = {0x12345678, 0, 0x10, {0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71}};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result is null
// if a step failed, so callers assert it before use.
ComPtr<IWMCodecInfo3> codecInfo() {
    ComPtr<IWMProfileManager> manager;
    EXPECT_EQ(WMCreateProfileManager(&manager), S_OK);
    ComPtr<IWMCodecInfo3> codecs;
    if (manager) {
        EXPECT_EQ(manager.As(&codecs), S_OK);
    }
    return codecs;
}

// Converts character by character, which is right for ASCII text such as these names and
// descriptions.
std::string narrow(const std::wstring& text) {
    return {text.begin(), text.end()};
}

// The length counts characters including the terminating zero, so the zero lands in the last
// element and is removed before the comparison.
std::string codecName(IWMCodecInfo3& codecs, const GUID& type, DWORD index) {
    DWORD length = 0;
    EXPECT_EQ(codecs.GetCodecName(type, index, nullptr, &length), S_OK);
    // The filler is not zero, so the check of the last character proves that the codec list wrote
    // the terminator.
    std::wstring name(length, L'?');
    EXPECT_EQ(codecs.GetCodecName(type, index, name.data(), &length), S_OK);
    EXPECT_EQ(name.size(), length);
    EXPECT_EQ(name.back(), L'\0');
    name.pop_back();
    return narrow(name);
}

/// The WAVEFORMATEX of every format the codec lists now, read as the writer's caller reads them.
std::vector<WAVEFORMATEX> audioFormats(IWMCodecInfo3& codecs, DWORD codec) {
    DWORD count = 0;
    EXPECT_EQ(codecs.GetCodecFormatCount(WMMEDIATYPE_Audio, codec, &count), S_OK);
    std::vector<WAVEFORMATEX> formats;
    for (DWORD i = 0; i < count; ++i) {
        ComPtr<IWMStreamConfig> config;
        EXPECT_EQ(codecs.GetCodecFormat(WMMEDIATYPE_Audio, codec, i, &config), S_OK);
        ComPtr<IWMMediaProps> props;
        EXPECT_EQ(config.As(&props), S_OK);
        DWORD size = 0;
        // The size covers the WM_MEDIA_TYPE and the format block that follows it.
        EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
        std::vector<BYTE> buffer(size);
        auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
        EXPECT_EQ(props->GetMediaType(type, &size), S_OK);
        EXPECT_EQ(type->formattype, WMFORMAT_WaveFormatEx);
        // Copies the structure because pbFormat points into the buffer, which is gone after this
        // pass of the loop. Any codec data behind the WAVEFORMATEX is not copied.
        formats.push_back(*reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat));
    }
    return formats;
}

TEST_F(ProfileManager, ListsTheCodecsWithTheirNearMisses) {
    ComPtr<IWMCodecInfo3> codecs = codecInfo();
    ASSERT_TRUE(codecs);
    DWORD audio = 0, video = 0;
    ASSERT_EQ(codecs->GetCodecInfoCount(WMMEDIATYPE_Audio, &audio), S_OK);
    ASSERT_EQ(codecs->GetCodecInfoCount(WMMEDIATYPE_Video, &video), S_OK);
    // Audio names come first, then video names, and the expected order fixes the indices used by
    // the other tests: audio codec 1 is "Windows Media Audio 9.2", audio codec 2 is the voice
    // codec and video codec 1 is "Windows Media Video 9". All four audio names begin with "Windows
    // Media Audio 9", so a search by that prefix would stop at index 0.
    std::vector<std::string> names;
    for (DWORD i = 0; i < audio; ++i) names.push_back(codecName(*codecs.Get(), WMMEDIATYPE_Audio, i));
    for (DWORD i = 0; i < video; ++i) names.push_back(codecName(*codecs.Get(), WMMEDIATYPE_Video, i));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Windows Media Audio 9 Professional", "Windows Media Audio 9.2",
                                        "Windows Media Audio 9 Voice", "Windows Media Audio 9.1",
                                        "Windows Media Video 9 Screen", "Windows Media Video 9"}));

    DWORD length = 5;
    WCHAR shortBuffer[5];
    EXPECT_EQ(codecs->GetCodecName(WMMEDIATYPE_Audio, 1, shortBuffer, &length), ASF_E_BUFFERTOOSMALL);
    EXPECT_EQ(length, 24u);  // "Windows Media Audio 9.2" and its zero
    // The count itself is the first index past the end.
    EXPECT_EQ(codecs->GetCodecName(WMMEDIATYPE_Audio, audio, nullptr, &length), E_INVALIDARG);
    DWORD count = 0;
    EXPECT_EQ(codecs->GetCodecInfoCount(kNoMediaType, &count), E_INVALIDARG);
}

TEST_F(ProfileManager, ListsQualityFormatsOnlyWithVbrEnumeration) {
    ComPtr<IWMCodecInfo3> codecs = codecInfo();
    ASSERT_TRUE(codecs);
    // The setting travels as raw bytes with a type and a size, and the address of the parameter is
    // good for the length of the call.
    auto setVbr = [&](DWORD codec, BOOL on) {
        return codecs->SetCodecEnumerationSetting(WMMEDIATYPE_Audio, codec, g_wszVBREnabled, WMT_TYPE_BOOL,
                                                  reinterpret_cast<const BYTE*>(&on), sizeof on);
    };
    // Taken before VBR is switched on, as the reference for the list that must come back once it
    // is off again.
    const std::vector<WAVEFORMATEX> constant = audioFormats(*codecs.Get(), 1);
    ASSERT_EQ(setVbr(1, TRUE), S_OK);
    const std::vector<WAVEFORMATEX> variable = audioFormats(*codecs.Get(), 1);
    ASSERT_FALSE(variable.empty());
    std::vector<int> qualities;
    // In a quality-based format the low byte of nAvgBytesPerSec holds the quality and not part of
    // a rate: 0x5A there reads as 90.
    for (const WAVEFORMATEX& wave : variable) qualities.push_back(wave.nAvgBytesPerSec & 0xFF);
    // Quality 90 occurs three times, so the quality alone does not identify a format.
    EXPECT_EQ(qualities, (std::vector<int>{10, 25, 50, 75, 90, 90, 90, 98}));
    // The constant-rate formats state their bit rate in bytes, with a group at 160 kbit/s.
    int at160 = 0;
    // 160,000 bits per second are 20,000 bytes per second. Each match adds 1.
    for (const WAVEFORMATEX& wave : constant) at160 += wave.nAvgBytesPerSec == 20000;
    EXPECT_EQ(at160, 4);
    ASSERT_EQ(setVbr(1, FALSE), S_OK);
    EXPECT_EQ(audioFormats(*codecs.Get(), 1).size(), constant.size());

    // The description comes by a length query, then as text; the configuration only with it.
    DWORD length = 0;
    ASSERT_EQ(codecs->GetCodecFormatDesc(WMMEDIATYPE_Audio, 1, 5, nullptr, nullptr, &length), S_OK);
    std::wstring description(length, L'?');
    ComPtr<IWMStreamConfig> config;
    // A variable of its own, so that the failing call cannot change the length used by the next
    // one.
    DWORD tooShort = length - 1;
    EXPECT_EQ(codecs->GetCodecFormatDesc(WMMEDIATYPE_Audio, 1, 5, &config, description.data(), &tooShort),
              ASF_E_BUFFERTOOSMALL);
    // A buffer that is too small must not hand out the configuration either, or the caller would
    // hold an object from a failed call.
    EXPECT_FALSE(config);
    ASSERT_EQ(codecs->GetCodecFormatDesc(WMMEDIATYPE_Audio, 1, 5, &config, description.data(), &length),
              S_OK);
    // The string still contains its terminating zero, and c_str() cuts the text there.
    EXPECT_EQ(narrow(description.c_str()), "160 kbit/s, 44100 Hz, stereo");
    DWORD bitrate = 0;
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetBitrate(&bitrate), S_OK);
    EXPECT_EQ(bitrate, 160000u);

    EXPECT_EQ(setVbr(2, TRUE), NS_E_UNSUPPORTED_PROPERTY);  // the voice codec has no VBR
    // Index 4 is one past the last audio codec, which counts as a bad argument and not as an
    // unsupported property.
    EXPECT_EQ(setVbr(4, TRUE), E_INVALIDARG);
    const DWORD passes[] = {1, 2, 3};
    // One and two passes are accepted and three are refused. Iterating by reference gives the call
    // the address of the array element.
    for (const DWORD& count : passes)
        EXPECT_EQ(codecs->SetCodecEnumerationSetting(WMMEDIATYPE_Audio, 2, g_wszNumPasses, WMT_TYPE_DWORD,
                                                     reinterpret_cast<const BYTE*>(&count), sizeof count),
                  count <= 2 ? S_OK : E_INVALIDARG)
            << count;
    const BOOL on = TRUE;
    // The name is right but the type is not: a BOOL setting is refused as a DWORD although both
    // take 4 bytes.
    EXPECT_EQ(codecs->SetCodecEnumerationSetting(WMMEDIATYPE_Audio, 1, g_wszVBREnabled, WMT_TYPE_DWORD,
                                                 reinterpret_cast<const BYTE*>(&on), sizeof on),
              E_INVALIDARG);
    // This name is a property of a stream configuration, set through the vault in the next test,
    // and not an enumeration setting.
    EXPECT_EQ(codecs->SetCodecEnumerationSetting(WMMEDIATYPE_Audio, 1, L"_VBRQUALITY", WMT_TYPE_DWORD,
                                                 reinterpret_cast<const BYTE*>(&on), sizeof on),
              NS_E_UNSUPPORTED_PROPERTY);
}

TEST_F(ProfileManager, HandsOutVideoFormatsWithVideoPropertiesAndAVault) {
    ComPtr<IWMCodecInfo3> codecs = codecInfo();
    ASSERT_TRUE(codecs);
    ComPtr<IWMStreamConfig> config;
    ASSERT_EQ(codecs->GetCodecFormat(WMMEDIATYPE_Video, 1, 0, &config), S_OK);
    GUID type{};
    EXPECT_EQ(config->GetStreamType(&type), S_OK);
    EXPECT_EQ(type, WMMEDIATYPE_Video);
    ComPtr<IWMVideoMediaProps> video;
    ASSERT_EQ(config.As(&video), S_OK);
    DWORD size = 0;
    ASSERT_EQ(video->GetMediaType(nullptr, &size), S_OK);
    // The video format ends with its VIDEOINFOHEADER, with no codec data behind it.
    ASSERT_EQ(size, sizeof(WM_MEDIA_TYPE) + sizeof(VIDEOINFOHEADER));
    std::vector<BYTE> buffer(size);
    auto* media = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
    ASSERT_EQ(video->GetMediaType(media, &size), S_OK);
    EXPECT_EQ(media->formattype, WMFORMAT_VideoInfo);
    const auto& info = *reinterpret_cast<const VIDEOINFOHEADER*>(media->pbFormat);
    EXPECT_EQ(info.bmiHeader.biWidth, 320);
    EXPECT_EQ(info.bmiHeader.biHeight, 240);
    EXPECT_GT(info.AvgTimePerFrame, 0);

    LONGLONG spacing = -1;
    // The spacing is in units of 100 ns, so 40,000,000 is 4 seconds.
    EXPECT_EQ(video->SetMaxKeyFrameSpacing(40000000), S_OK);
    EXPECT_EQ(video->GetMaxKeyFrameSpacing(&spacing), S_OK);
    EXPECT_EQ(spacing, 40000000);
    // 101 is just past the top of the quality scale, which ends at 100.
    EXPECT_EQ(video->SetQuality(101), E_INVALIDARG);
    media->majortype = WMMEDIATYPE_Audio;
    EXPECT_EQ(video->SetMediaType(media), E_INVALIDARG);  // not the stream's type

    ComPtr<IWMPropertyVault> vault;
    ASSERT_EQ(config.As(&vault), S_OK);
    const DWORD quality = 90;
    ASSERT_EQ(vault->SetProperty(L"_VBRQUALITY", WMT_TYPE_DWORD,
                                 const_cast<BYTE*>(reinterpret_cast<const BYTE*>(&quality)), sizeof quality),
              S_OK);
    // The type says DWORD, which takes 4 bytes, so a size of 2 is refused.
    EXPECT_EQ(vault->SetProperty(L"_BMAX", WMT_TYPE_DWORD,
                                 const_cast<BYTE*>(reinterpret_cast<const BYTE*>(&quality)), 2),
              E_INVALIDARG);
    WMT_ATTR_DATATYPE kind{};
    DWORD value = 0, valueSize = sizeof value;
    EXPECT_EQ(vault->GetPropertyByName(L"_VBRQUALITY", &kind, reinterpret_cast<BYTE*>(&value), &valueSize),
              S_OK);
    EXPECT_EQ(value, 90u);
    EXPECT_EQ(kind, WMT_TYPE_DWORD);
    // Asking for a property that was not set on this configuration is an error, even when only its
    // size is wanted.
    EXPECT_EQ(vault->GetPropertyByName(L"_RMAX", &kind, nullptr, &valueSize), NS_E_UNSUPPORTED_PROPERTY);

    ComPtr<IWMStreamConfig> audio;
    ASSERT_EQ(codecs->GetCodecFormat(WMMEDIATYPE_Audio, 1, 0, &audio), S_OK);
    ComPtr<IWMVideoMediaProps> none;
    // Callers can tell the kind of stream from this query, so an audio configuration must not
    // offer the video interface.
    EXPECT_EQ(audio.As(&none), E_NOINTERFACE);
}

TEST_F(ProfileManager, ProfilesCopyTheirStreams) {
    ComPtr<IWMProfileManager> manager;
    ASSERT_EQ(WMCreateProfileManager(&manager), S_OK);
    ComPtr<IWMProfile> profile;
    // Version 7 profiles are refused and version 8 ones are made.
    EXPECT_EQ(manager->CreateEmptyProfile(WMT_VER_7_0, &profile), E_INVALIDARG);
    ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_8_0, &profile), S_OK);
    WMT_VERSION version{};
    EXPECT_EQ(profile->GetVersion(&version), S_OK);
    EXPECT_EQ(version, WMT_VER_8_0);
    ASSERT_EQ(profile->SetName(L"a name"), S_OK);
    DWORD length = 0;
    ASSERT_EQ(profile->GetName(nullptr, &length), S_OK);
    std::wstring name(length, L'?');
    ASSERT_EQ(profile->GetName(name.data(), &length), S_OK);
    EXPECT_EQ(narrow(name.c_str()), "a name");

    ComPtr<IWMStreamConfig> first, second;
    // The new stream carries a free number but is not in the profile until AddStream. The second
    // one is never added, which is why the count at the end is 1.
    ASSERT_EQ(profile->CreateNewStream(WMMEDIATYPE_Audio, &first), S_OK);
    EXPECT_EQ(profile->CreateNewStream(kNoMediaType, &second), E_INVALIDARG);
    WORD number = 0;
    EXPECT_EQ(first->GetStreamNumber(&number), S_OK);
    EXPECT_EQ(number, 1);
    ASSERT_EQ(first->SetBitrate(64000), S_OK);
    ASSERT_EQ(profile->AddStream(first.Get()), S_OK);
    EXPECT_EQ(profile->AddStream(first.Get()), NS_E_INVALID_STREAM);  // number 1 is taken
    ASSERT_EQ(profile->CreateNewStream(WMMEDIATYPE_Video, &second), S_OK);
    EXPECT_EQ(second->GetStreamNumber(&number), S_OK);
    EXPECT_EQ(number, 2);

    // What the profile holds changes by ReconfigStream only.
    ASSERT_EQ(first->SetBitrate(96000), S_OK);
    ComPtr<IWMStreamConfig> held;
    DWORD bitrate = 0;
    // GetStream takes an index from 0, while GetStreamByNumber below takes the stream number, here
    // 1.
    ASSERT_EQ(profile->GetStream(0, &held), S_OK);
    EXPECT_EQ(held->GetBitrate(&bitrate), S_OK);
    // Still the rate at the time of AddStream: the later 96,000 went to the caller's object only.
    EXPECT_EQ(bitrate, 64000u);
    ASSERT_EQ(profile->ReconfigStream(first.Get()), S_OK);
    ASSERT_EQ(profile->GetStreamByNumber(1, &held), S_OK);
    EXPECT_EQ(held->GetBitrate(&bitrate), S_OK);
    EXPECT_EQ(bitrate, 96000u);
    EXPECT_EQ(profile->ReconfigStream(second.Get()), NS_E_INVALID_STREAM);  // not in the profile
    DWORD count = 0;
    EXPECT_EQ(profile->GetStreamCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    // With one stream held, index 1 is already past the end.
    EXPECT_EQ(profile->GetStream(1, &held), E_INVALIDARG);
}

}  // namespace
}  // namespace zel2::standin::test
