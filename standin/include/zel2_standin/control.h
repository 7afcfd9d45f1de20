#pragma once

// The test controls of the stand-in wmvcore.dll. The DLL exports them with plain C names; a test reaches
// them through the functions below, which look them up in the wmvcore.dll the process has loaded, so
// nothing links against them and the product never sees them.
//
//   void zel2StandinFail(const char* call, HRESULT result, int after, int times)
//       From now on, the call named `call` returns `result` once `after` calls of it have passed, on
//       every object, `times` times (a negative count: until the failures are cleared). A second rule
//       for the same call replaces the first.
//       Names are a creator's ("WMCreateSyncReader") or "Interface::Method" with the interface that
//       declares the method ("IWMSyncReader::GetNextSample", "IWMMediaProps::GetMediaType",
//       "IWMHeaderInfo::GetAttributeByName"); QueryInterface goes by the object's first interface
//       ("IWMSyncReader::QueryInterface", "IWMMetadataEditor::QueryInterface"). Every method the
//       stand-in serves can fail so. A call failed so does nothing else; its out pointers are null.
//       So "IWMWriter::WriteSample" failed with 0xC00D002E (NS_E_LATE_OPERATION) without end is a
//       writer that stays busy: it takes no sample, and its Flush still succeeds.
//   void zel2StandinClearFailures()
//       Forgets every rule, also those read from the environment.
//   int zel2StandinLiveObjects()
//       The stand-in's objects alive now: every COM object, plus one for each caller's IStream a reader
//       holds (named "IStream held by IWMSyncReader").
//   int zel2StandinLiveObjectNames(char* text, int size)
//       Their names, the first interface of each, one a line, into text (at most size bytes with the
//       terminating zero; text may be null when size is 0). Returns the length of the whole list.
//   int zel2StandinLastWriter(char* text, int size)
//       What the writer that WMCreateWriter made last was told and did, as "key=value" lines in key
//       order, copied as zel2StandinLiveObjectNames does; empty before the first writer. It stays
//       readable after the writer is gone. The keys:
//         state                 unconfigured, configured, writing, ended (by EndWriting) or failed
//         output                the output name as given (UTF-8)
//         profile.name, profile.description, profile.version (hex, 0x00080000 or 0x00090000), streams
//         stream<n>.            for the stream numbered n: type (audio, video), codec (the codec
//                               list's name its media type came from), format (audio: the format's
//                               description), bitrate (as set), encodedbitrate (what the file gets:
//                               an audio format's own), bufferwindow, keyframespacing and quality
//                               (video), property.<name> (a BOOL or DWORD as a number, else
//                               "<size> bytes"), media.* (its media type, below)
//         input<i>.             for input i: its format (below), samples (written), preprocessed,
//                               passes, firsttime and lasttime (of the written samples, 100-ns units)
//       A media type shows as tag (hex), rate, channels, avgbytes, bits for a WAVEFORMATEX; as width,
//       height, bits, sizeimage, compression (RGB or the four letters), avgtimeperframe, dwbitrate,
//       biterrorrate, source ("left top right bottom") for a VIDEOINFOHEADER.
//
// At load the DLL reads rules from the environment variable ZEL2_STANDIN_FAIL, so that a host program's
// failure paths can be tried from outside: comma-separated "call=result[@after]", the result in hex,
//   ZEL2_STANDIN_FAIL=IWMSyncReader::OpenStream=0x80004005,IWMSyncReader::GetNextSample=0xC00D0BBD@3

#include <windows.h>

#include <algorithm>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

namespace zel2::standin {

/// A control function of the loaded wmvcore.dll; throws std::logic_error when that DLL is not the
/// stand-in (a test that meets it runs against the wrong runtime).
template <class Function>
Function* controlFunction(const char* name) {
    HMODULE dll = GetModuleHandleW(L"wmvcore.dll");
    FARPROC function = dll ? GetProcAddress(dll, name) : nullptr;
    if (!function) throw std::logic_error(std::string("wmvcore.dll is not the stand-in: no ") + name);
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(function));
}

/// A count of failures without end.
inline constexpr int kAlways = -1;

inline void fail(const char* call, HRESULT result, int after = 0, int times = kAlways) {
    controlFunction<void(const char*, HRESULT, int, int)>("zel2StandinFail")(call, result, after, times);
}

inline void clearFailures() {
    controlFunction<void()>("zel2StandinClearFailures")();
}

inline int liveObjects() {
    return controlFunction<int()>("zel2StandinLiveObjects")();
}

/// The text of a control that copies it out as zel2StandinLiveObjectNames does.
inline std::string controlText(const char* name) {
    auto copy = controlFunction<int(char*, int)>(name);
    std::string text;
    // The text may grow between asking its length and fetching it; then ask again.
    for (int length = copy(nullptr, 0);;) {
        if (length < 0) throw std::bad_alloc();
        text.resize(static_cast<std::size_t>(length));
        const int now = copy(text.data(), length + 1);  // the string owns a byte for the zero
        if (now <= length) {
            text.resize(static_cast<std::size_t>(now));
            return text;
        }
        length = now;
    }
}

/// The names of the live objects, one a line; empty when none is alive.
inline std::string liveObjectNames() {
    return controlText("zel2StandinLiveObjectNames");
}

/// The last writer's report (zel2StandinLastWriter) by key; empty before the first writer.
inline std::map<std::string, std::string> lastWriter() {
    std::map<std::string, std::string> values;
    const std::string text = controlText("zel2StandinLastWriter");
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return values;
}

}  // namespace zel2::standin
