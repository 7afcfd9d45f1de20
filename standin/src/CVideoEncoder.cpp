/*
 * Turns 32-bit RGB pictures into WMV2 packets, in one pass or two. For two passes the calls run
 * beginAnalysis, analyse for each frame, endAnalysis, and then open, encode and drain; statistics_
 * carries the measurements across, and when it is empty open sets up a single pass. Both passes
 * share frame_, scaler_ and the counter frames_, with convert filling frame_ ahead of each send.
 * Encoded packets leave through collect, which exchanges their frame numbers for sample times.
 */
#include "CVideoEncoder.h"

#include <cstdlib>

extern "C" {
#include <libavutil/opt.h>
}

namespace zel2::standin {

namespace {

// WMV 8 states the frame rate in 5 bits, so its time base may not hold more than 31 frames a second.
constexpr int kMostFramesPerTimeBase = 31;
constexpr int kSecond = 10'000'000;

}  // namespace

CVideoEncoder::CVideoEncoder(const CMediaType& input, const VIDEOINFOHEADER& output, DWORD bitrate,
                             LONGLONG keyFrameSpacing)
    : width_(output.bmiHeader.biWidth),
      height_(std::abs(output.bmiHeader.biHeight)),
      bottomUp_(input.videoInfo()->bmiHeader.biHeight > 0),
      frameTime_(output.AvgTimePerFrame),
      bitrate_(bitrate),
      keyFrameSpacing_(keyFrameSpacing) {}

CVideoEncoder::~CVideoEncoder() {
    av_frame_free(&frame_);
    sws_freeContext(scaler_);
    avcodec_free_context(&analysis_);
    // The statistics are the caller's to free, and statistics_ owns them.
    if (context_) context_->stats_in = nullptr;
    avcodec_free_context(&context_);
}

// Used for both passes, so that the second runs with the same settings the first was measured
// with. The caller owns the context.
AVCodecContext* CVideoEncoder::openContext(int flags) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (!codec) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    context->width = width_;
    context->height = height_;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->bit_rate = bitrate_;
    context->max_b_frames = 0;
    context->thread_count = 1;
    context->flags |= flags;
    // The rate control budgets bits a frame by the time base; faster frame rates than the codec can
    // state get the budget of its fastest with the bit rate scaled to match.
    const double framesPerSecond = static_cast<double>(kSecond) / static_cast<double>(frameTime_);
    // A frame time of 400,000 (25 a second) gives the time base 1/25. One of 166,667 (about 60 a
    // second) takes the other branch: time base 1/31, and 1,000,000 bits a second become about
    // 516,700, which keeps the bits per frame the same.
    if (framesPerSecond <= kMostFramesPerTimeBase) {
        av_reduce(&context->time_base.num, &context->time_base.den, frameTime_, kSecond, INT_MAX);
    } else {
        context->time_base = {1, kMostFramesPerTimeBase};
        context->bit_rate = static_cast<int64_t>(bitrate_ * kMostFramesPerTimeBase / framesPerSecond);
    }
    context->framerate = av_inv_q(context->time_base);
    // A spacing of 30,000,000 at a frame time of 333,333 gives 90 frames. A spacing shorter than
    // one frame gives 1, which makes every frame a key frame.
    context->gop_size =
        keyFrameSpacing_ > 0 ? static_cast<int>(std::max<LONGLONG>(1, keyFrameSpacing_ / frameTime_)) : 12;
    // Key frames come by the spacing alone, not where the picture changes.
    av_opt_set_int(context, "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
    // The context gets a pointer into statistics_, not a copy, so the string must not change while
    // that context is in use.
    if ((flags & AV_CODEC_FLAG_PASS2) != 0) context->stats_in = statistics_.data();
    if (avcodec_open2(context, codec, nullptr) < 0) {
        context->stats_in = nullptr;
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// Called by beginAnalysis and by open; after an analysis pass the second call finds frame_ and
// keeps what is there.
HRESULT CVideoEncoder::prepare() {
    if (frame_) return S_OK;
    frame_ = av_frame_alloc();
    if (!frame_) return E_OUTOFMEMORY;
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = width_;
    frame_->height = height_;
    if (av_frame_get_buffer(frame_, 0) < 0) return E_OUTOFMEMORY;
    scaler_ = sws_getContext(width_, height_, AV_PIX_FMT_BGR0, width_, height_, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR, nullptr, nullptr, nullptr);
    return scaler_ ? S_OK : NS_E_VIDEO_CODEC_ERROR;
}

HRESULT CVideoEncoder::open(AVCodecParameters& parameters) {
    if (HRESULT result = prepare(); FAILED(result)) return result;
    context_ = openContext(statistics_.empty() ? 0 : AV_CODEC_FLAG_PASS2);
    if (!context_) return NS_E_VIDEO_CODEC_ERROR;
    // The packets' own times are the samples', in 100-ns units.
    parameters.codec_type = AVMEDIA_TYPE_VIDEO;
    if (avcodec_parameters_from_context(&parameters, context_) < 0) return E_OUTOFMEMORY;
    // States the rate that was asked for, as the context's own may have been scaled down for a
    // fast frame rate.
    parameters.bit_rate = bitrate_;
    open_ = true;
    return S_OK;
}

bool CVideoEncoder::convert(const BYTE* data) {
    // The encoder may still hold a reference to the last picture's buffer; this gives frame_ a
    // buffer of its own before it is overwritten.
    if (av_frame_make_writable(frame_) < 0) return false;
    const int stride = width_ * 4;
    // A bottom-up picture starts with its last row; read from its top, going back through memory.
    const uint8_t* source[] = {bottomUp_ ? data + static_cast<std::ptrdiff_t>(height_ - 1) * stride : data};
    const int strides[] = {bottomUp_ ? -stride : stride};
    return sws_scale(scaler_, source, strides, 0, height_, frame_->data, frame_->linesize) == height_;
}

HRESULT CVideoEncoder::encode(ULONGLONG time, const BYTE* data, DWORD, std::vector<EncodedPacket>& out) {
    if (!convert(data)) return NS_E_VIDEO_CODEC_ERROR;
    // pts is a plain frame count, not a time. The third sample, at 666,666, is sent as 2 with
    // times_[2] = 666,666, and collect puts that time on the packet that comes back with pts 2.
    // The entry must be there before collect runs.
    frame_->pts = frames_++;
    times_[frame_->pts] = time;
    if (avcodec_send_frame(context_, frame_) < 0 || !collect(out)) return NS_E_VIDEO_CODEC_ERROR;
    return S_OK;
}

// A null frame tells the encoder that no more follow, and it gives out what it still holds. After
// that the context takes no further frames.
HRESULT CVideoEncoder::drain(std::vector<EncodedPacket>& out) {
    if (avcodec_send_frame(context_, nullptr) < 0 || !collect(out)) return NS_E_VIDEO_CODEC_ERROR;
    return S_OK;
}

bool CVideoEncoder::collect(std::vector<EncodedPacket>& out) {
    // Packets already in out carry sample times instead of frame numbers, so the lookup starts
    // behind them.
    const std::size_t first = out.size();
    if (!receive(*context_, out)) return false;
    for (std::size_t i = first; i < out.size(); ++i) {
        AVPacket& packet = *out[i];
        const auto time = times_.find(packet.pts);
        if (time == times_.end()) return false;
        // pts and dts can be equal because openContext allows no B-frames, so packets come in the
        // order of the pictures.
        packet.pts = packet.dts = static_cast<int64_t>(time->second);
        packet.duration = frameTime_;
        times_.erase(time);
    }
    return true;
}

HRESULT CVideoEncoder::beginAnalysis() {
    if (HRESULT result = prepare(); FAILED(result)) return result;
    // Starts from nothing, so that measurements of an earlier analysis do not mix with the new
    // ones.
    statistics_.clear();
    analysis_ = openContext(AV_CODEC_FLAG_PASS1);
    return analysis_ ? S_OK : NS_E_VIDEO_CODEC_ERROR;
}

// Appends the text that came with the latest packet; analyse calls it after each packet it
// receives. The joined text is what openContext later passes on as stats_in.
void CVideoEncoder::keepStatistics() {
    if (analysis_->stats_out) statistics_ += analysis_->stats_out;
}

HRESULT CVideoEncoder::analyse(ULONGLONG, const BYTE* data, DWORD) {
    if (!convert(data)) return NS_E_VIDEO_CODEC_ERROR;
    frame_->pts = frames_++;
    std::vector<EncodedPacket> discarded;
    if (avcodec_send_frame(analysis_, frame_) < 0) return NS_E_VIDEO_CODEC_ERROR;
    // One packet a frame, each with its line of statistics.
    for (;;) {
        const std::size_t before = discarded.size();
        if (!receive(*analysis_, discarded)) return NS_E_VIDEO_CODEC_ERROR;
        if (discarded.size() == before) break;
        keepStatistics();
    }
    return S_OK;
}

HRESULT CVideoEncoder::endAnalysis() {
    std::vector<EncodedPacket> discarded;
    const bool drained = avcodec_send_frame(analysis_, nullptr) >= 0 && receive(*analysis_, discarded);
    avcodec_free_context(&analysis_);
    // The second pass numbers its frames from 0 again, so they line up with the measured ones.
    // This and the freeing of the context happen even when draining fails.
    frames_ = 0;
    return drained ? S_OK : NS_E_VIDEO_CODEC_ERROR;
}

}  // namespace zel2::standin
