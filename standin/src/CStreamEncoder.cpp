/*
 * Collects the packets an FFmpeg encoder has finished, until it has no more to give.
 */
#include "CStreamEncoder.h"

namespace zel2::standin {

bool CStreamEncoder::receive(AVCodecContext& context, std::vector<EncodedPacket>& out) {
    for (;;) {
        EncodedPacket packet(av_packet_alloc());
        if (!packet) return false;
        const int result = avcodec_receive_packet(&context, packet.get());
        // EAGAIN means the encoder needs more input, and EOF that it is fully drained; neither is
        // a failure.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return false;
        out.push_back(std::move(packet));
    }
}

}  // namespace zel2::standin
