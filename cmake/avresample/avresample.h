// The classic polyphase resampler, shipped beside the plug-in as avcodec_qvt-57.dll.
// The DLL is built from FFmpeg's own resampler source (LGPL 2.1 or later); this header declares
// the three functions it exports, with C linkage and the default calling convention.
#ifndef ZEL2_AVRESAMPLE_H
#define ZEL2_AVRESAMPLE_H

#ifdef __cplusplus
extern "C" {
#endif

/// Resampler state; opaque to callers.
struct AVResampleContext;

/// Makes a resampler from in_rate to out_rate samples a second. filter_length sets the number of
/// filter taps (scaled up when downsampling), 2^log2_phase_count the number of filter phases; linear
/// non-zero interpolates between phases. The pass band ends at cutoff times the output's Nyquist
/// frequency or at the input's, whichever is lower. Null on failure.
struct AVResampleContext* av_resample_init(int out_rate, int in_rate, int filter_length, int log2_phase_count,
                                           int linear, double cutoff);

/// Resamples up to src_size 16-bit samples of one channel from src into at most dst_size samples at
/// dst. Stores in *consumed how many source samples it used and returns how many it wrote. With
/// update_ctx non-zero the context keeps its position for the next call.
int av_resample(struct AVResampleContext* c, short* dst, short* src, int* consumed, int src_size,
                int dst_size, int update_ctx);

/// Frees a context from av_resample_init. It must not be null.
void av_resample_close(struct AVResampleContext* c);

#ifdef __cplusplus
}
#endif

#endif
