/*
 * Makes one object of each converter type and finds the one that fits a pair of channel counts and
 * an acmod. CSampleRateConverter makes the list once and searches it for each block it converts.
 * The search relies on what the converters report about themselves, so a new type only has to join
 * the list.
 */
#include "zel2/samplerateconverter/ChannelConverters.h"

namespace zel2::samplerateconverter {

namespace {

template <class... Converters>
std::vector<vora::P<CChannelConverter>> makeAll() {
    std::vector<vora::P<CChannelConverter>> converters;
    converters.reserve(sizeof...(Converters));
    (converters.emplace_back(new Converters, vora::adoptReference), ...);
    return converters;
}

}  // namespace

std::vector<vora::P<CChannelConverter>> createChannelConverters() {
    return makeAll<CMonoToMonoConverter, CMonoToStereoConverter, CMonoTo3ChannelConverter,
                   CMonoTo6ChannelConverter, CStereoToMonoConverter, CStereoToStereoConverter,
                   CStereoTo3ChannelConverter, CStereoTo6ChannelConverter, C3ChannelToMonoConverter,
                   C3ChannelToStereoConverter, C3ChannelTo3ChannelConverter,
                   C3ChannelTo6ChannelConverterAcmod4, C3ChannelTo6ChannelConverter,
                   C4ChannelToStereoConverterAcmod5, C4ChannelToStereoConverter, C4ChannelTo4ChannelConverter,
                   C4ChannelTo6ChannelConverterAcmod6, C4ChannelTo6ChannelConverter,
                   C5ChannelToStereoConverter, C5ChannelTo5ChannelConverter, C5ChannelTo6Converter,
                   C6ChannelToMonoConverter, C6ChannelToStereoConverter, C6ChannelTo3ChannelConverter,
                   C6ChannelTo6ChannelConverter, C8ChannelToStereoConverter, C8ChannelTo6ChannelConverter>();
}

// The list keeps ownership of the result, which is null when no converter fits. With fits of acmod
// 4 and -1, a request for 4 gets the first and one for 7 the second.
CChannelConverter* findChannelConverter(std::span<const vora::P<CChannelConverter>> converters,
                                        int sourceChannels, int destinationChannels, int acmod) {
    CChannelConverter* anyFit = nullptr;
    for (const auto& converter : converters) {
        if (converter->getSourceChannels() != sourceChannels ||
            converter->getDestinationChannels() != destinationChannels)
            continue;
        if (converter->getAcmod() == acmod) return converter.get();
        // The search goes on after a general fit, as an exact one may follow.
        if (!anyFit && converter->getAcmod() < 0) anyFit = converter.get();
    }
    return anyFit;
}

}  // namespace zel2::samplerateconverter
