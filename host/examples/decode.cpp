// decode.exe FILE: reads a WMA or MP3 file through the plug-in beside the program, as 16-bit stereo
// PCM at 44,100 Hz, and says how much sound came.
#include <cstdio>

#include "vora/core/CException.h"
#include "zel2/common/ISource.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/wideText.h"

int wmain(int argc, wchar_t** argv) {
    using namespace zel2;
    if (argc != 2) return 2;
    const auto hostObject = vora::newObject<host::CHost>(vora::newObject<host::CHostLog>());
    host::CPluginLibrary library(L"", hostObject.get());  // zel2_wmf.dll from the program's folder
    host::SourceParameters format;
    format.rate = 44100;
    format.channels = 2;
    format.bytesPerSample = 2;
    const vora::P<common::ISource> made = library.plugin()->createSource(
        host::fileURI(argv[1]).get(), common::IZELPlugin::requestAudioSource, 0, &format);
    auto* source = dynamic_cast<common::IAudioSource*>(made.get());
    if (!source) return 1;  // not a file the plug-in reads
    try {
        source->open();
        long long bytes = 0;
        while (const vora::P<audio::IAudioChunk> chunk = source->getNextAudioChunk())
            bytes += chunk->getSize();
        source->close();
        std::printf("%.2f s of sound\n", static_cast<double>(bytes) / (44100 * 2 * 2));
        return 0;
    } catch (const vora::CException& error) {
        std::printf("%ls\n", host::toWide(error.getDescription()).c_str());
        return 1;
    }
}
