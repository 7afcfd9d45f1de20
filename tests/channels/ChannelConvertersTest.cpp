/*
 * Checks the full list of channel converters and the lookup that picks one from it. The first test
 * runs two frames through each converter and compares names, channel counts, layout codes and
 * samples with a table in the list's order. The second asks the lookup for channel counts and a
 * layout code and compares the name of what it returns. Both build the list anew with
 * createChannelConverters, and both tell converters apart by their runtime type.
 */
#include "zel2/samplerateconverter/ChannelConverters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "vora/core/typeName.h"

namespace zel2::samplerateconverter {
namespace {

// typeid on a reference to a polymorphic class yields the type of the actual object, so the name
// is that of the concrete converter and not of the base.
std::string nameOf(const CChannelConverter& converter) {
    return vora::typeName(typeid(converter));
}

/// Converts interleaved frames and interleaves the destination buffers again for comparison.
/// Every destination buffer is one sample longer than the frames and prefilled with a marker, so
/// that an output left unwritten or a write past the end shows.
std::vector<Sample> convertInterleaved(const CChannelConverter& converter, const std::vector<Sample>& input) {
    // The marker is 23130 in decimal, a value that none of the expected outputs contains, so an
    // unwritten sample cannot pass for a right one.
    constexpr Sample marker = 0x5A5A;
    const int sources = converter.getSourceChannels();
    const int destinations = converter.getDestinationChannels();
    // The sample count must be a multiple of the source count: 16 samples for 8 sources make 2
    // frames, and a remainder would be dropped without notice.
    const int frames = static_cast<int>(input.size()) / sources;
    std::vector<const Sample*> from;
    // Source k starts at the k-th sample of the first frame; the common stride then carries each
    // pointer to the same channel of the next frame.
    for (int k = 0; k < sources; ++k) from.push_back(input.data() + k);
    std::vector<std::vector<Sample>> buffers(destinations, std::vector<Sample>(frames + 1, marker));
    std::vector<Sample*> to;
    // The pointers stay valid because neither the outer vector nor the buffers are resized after
    // this.
    for (auto& buffer : buffers) to.push_back(buffer.data());
    // The stride is in bytes, two to a sample, so six interleaved sources step by 12.
    converter.convert(frames, from, sources * 2, to);
    std::vector<Sample> output;
    // Frames form the outer loop, so the result has one sample of each destination, then the next
    // frame, as the expected lists are written.
    for (int frame = 0; frame < frames; ++frame)
        for (const auto& buffer : buffers) output.push_back(buffer[frame]);
    for (const auto& buffer : buffers) EXPECT_EQ(buffer[frames], marker) << "written past the frames";
    return output;
}

// Frame 1 has mostly positive samples, so that mixes of one sign bend; frame 2 alternates signs.
// Every input differs from every other, so that a wrong index shows.
TEST(ChannelConverters, ConvertEachInCreationOrder) {
    const struct {
        const char* name;
        int sources;
        int destinations;
        // The code the converter itself reports, -1 where it is bound to no layout. It can't be
        // read off the class name: of the two converters from 4 to 6 channels, the one ending in
        // Acmod6 reports -1 and the other 5.
        int acmod;
        // Two interleaved frames, so twice the source count in samples.
        std::vector<Sample> input;
        // Mixed outputs follow the bending sum: stereo to mono gives 30000 - 6103 = 23897 in frame
        // 1 and the plain sum 1000 in frame 2. The order of mixing shows in the last digit: three
        // channels to mono reach 32019 by joining the first and third, then the second; starting
        // with the first two would end at 32018. From 8 to 6 channels, output five is 5000 plus
        // the attenuated -7000, that is 5000 - 4949 = 51. The 8 and 6 channel rows to stereo agree
        // because inputs four, seven and eight do not count.
        std::vector<Sample> expected;
    } cases[] = {
        {"CMonoToMonoConverter", 1, 1, -1, {10000, -1000}, {10000, -1000}},
        {"CMonoToStereoConverter", 1, 2, -1, {10000, -1000}, {10000, 10000, -1000, -1000}},
        {"CMonoTo3ChannelConverter", 1, 3, -1, {10000, -1000}, {0, 0, 10000, 0, 0, -1000}},
        {"CMonoTo6ChannelConverter", 1, 6, -1, {10000, -1000}, {0, 0, 10000, 0, 0, 0, 0, 0, -1000, 0, 0, 0}},
        {"CStereoToMonoConverter", 2, 1, -1, {10000, 20000, -1000, 2000}, {23897, 1000}},
        {"CStereoToStereoConverter", 2, 2, -1, {10000, 20000, -1000, 2000}, {10000, 20000, -1000, 2000}},
        {"CStereoTo3ChannelConverter",
         2,
         3,
         -1,
         {10000, 20000, -1000, 2000},
         {10000, 20000, 0, -1000, 2000, 0}},
        {"CStereoTo6ChannelConverter",
         2,
         6,
         -1,
         {10000, 20000, -1000, 2000},
         {10000, 20000, 0, 0, 0, 0, -1000, 2000, 0, 0, 0, 0}},
        {"C3ChannelToMonoConverter", 3, 1, -1, {10000, 20000, 30000, -1000, 2000, -3000}, {32019, -1909}},
        {"C3ChannelToStereoConverter",
         3,
         2,
         -1,
         {10000, 20000, 30000, -1000, 2000, -3000},
         {24740, 28266, -3057, -121}},
        {"C3ChannelTo3ChannelConverter",
         3,
         3,
         -1,
         {10000, 20000, 30000, -1000, 2000, -3000},
         {10000, 20000, 30000, -1000, 2000, -3000}},
        {"C3ChannelTo6ChannelConverterAcmod4",
         3,
         6,
         4,
         {10000, 20000, 30000, -1000, 2000, -3000},
         {10000, 20000, 0, 0, 30000, 30000, -1000, 2000, 0, 0, -3000, -3000}},
        {"C3ChannelTo6ChannelConverter",
         3,
         6,
         -1,
         {10000, 20000, 30000, -1000, 2000, -3000},
         {10000, 20000, 30000, 0, 0, 0, -1000, 2000, -3000, 0, 0, 0}},
        {"C4ChannelToStereoConverterAcmod5",
         4,
         2,
         5,
         {10000, 20000, 30000, -4000, -1000, 2000, -3000, 4000},
         {21912, 25438, -229, 2707}},
        {"C4ChannelToStereoConverter",
         4,
         2,
         -1,
         {10000, 20000, 30000, -4000, -1000, 2000, -3000, 4000},
         {24740, 17172, -3057, 4656}},
        {"C4ChannelTo4ChannelConverter",
         4,
         4,
         -1,
         {10000, 20000, 30000, -4000, -1000, 2000, -3000, 4000},
         {10000, 20000, 30000, -4000, -1000, 2000, -3000, 4000}},
        {"C4ChannelTo6ChannelConverterAcmod6",
         4,
         6,
         -1,
         {10000, 20000, 30000, -4000, -1000, 2000, -3000, 4000},
         {10000, 20000, 0, 0, 30000, -4000, -1000, 2000, 0, 0, -3000, 4000}},
        {"C4ChannelTo6ChannelConverter",
         4,
         6,
         5,
         {10000, 20000, 30000, -4000, -1000, 2000, -3000, 4000},
         {10000, 20000, 30000, 0, -4000, -4000, -1000, 2000, -3000, 0, 4000, 4000}},
        {"C5ChannelToStereoConverter",
         5,
         2,
         -1,
         {10000, 20000, 30000, -4000, 5000, -1000, 2000, -3000, 4000, -5000},
         {21912, 28752, -229, -3643}},
        {"C5ChannelTo5ChannelConverter",
         5,
         5,
         -1,
         {10000, 20000, 30000, -4000, 5000, -1000, 2000, -3000, 4000, -5000},
         {10000, 20000, 30000, -4000, 5000, -1000, 2000, -3000, 4000, -5000}},
        {"C5ChannelTo6Converter",
         5,
         6,
         -1,
         {10000, 20000, 30000, -4000, 5000, -1000, 2000, -3000, 4000, -5000},
         {10000, 20000, 30000, 0, -4000, 5000, -1000, 2000, -3000, 0, 4000, -5000}},
        {"C6ChannelToMonoConverter",
         6,
         1,
         -1,
         {10000, 20000, 30000, -4000, 5000, 6000, -1000, 2000, -3000, 4000, -5000, 6000},
         {32250, -618}},
        {"C6ChannelToStereoConverter",
         6,
         2,
         -1,
         {10000, 20000, 30000, -4000, 5000, 6000, -1000, 2000, -3000, 4000, -5000, 6000},
         {25606, 28849, -6263, 4121}},
        {"C6ChannelTo3ChannelConverter",
         6,
         3,
         -1,
         {10000, 20000, 30000, -4000, 5000, 6000, -1000, 2000, -3000, 4000, -5000, 6000},
         {12457, 21653, 30000, -4428, 5984, -3000}},
        {"C6ChannelTo6ChannelConverter",
         6,
         6,
         -1,
         {10000, 20000, 30000, -4000, 5000, 6000, -1000, 2000, -3000, 4000, -5000, 6000},
         {10000, 20000, 30000, -4000, 5000, 6000, -1000, 2000, -3000, 4000, -5000, 6000}},
        {"C8ChannelToStereoConverter",
         8,
         2,
         -1,
         {10000, 20000, 30000, -4000, 5000, 6000, -7000, 8000, -1000, 2000, -3000, 4000, -5000, 6000, 7000,
          -8000},
         {25606, 28849, -6263, 4121}},
        {"C8ChannelTo6ChannelConverter",
         8,
         6,
         -1,
         {10000, 20000, 30000, -4000, 5000, 6000, -7000, 8000, -1000, 2000, -3000, 4000, -5000, 6000, 7000,
          -8000},
         {10000, 20000, 30000, -4000, 51, 10621, -1000, 2000, -3000, 4000, -51, 344}},
    };
    const auto converters = createChannelConverters();
    // This must stop the test: the loop below indexes cases by the converter's position, and a
    // longer list would read past the table.
    ASSERT_EQ(converters.size(), std::size(cases));
    for (std::size_t i = 0; i < converters.size(); ++i) {
        const auto& c = cases[i];
        const CChannelConverter& converter = *converters[i];
        EXPECT_EQ(nameOf(converter), std::string("class zel2::samplerateconverter::") + c.name) << i;
        EXPECT_EQ(converter.getSourceChannels(), c.sources) << c.name;
        EXPECT_EQ(converter.getDestinationChannels(), c.destinations) << c.name;
        EXPECT_EQ(converter.getAcmod(), c.acmod) << c.name;
        // With another source count the input would be cut into the wrong frames, so the
        // conversion is skipped; the count check above has already reported the mismatch.
        if (converter.getSourceChannels() != c.sources) continue;
        // Whole vectors are compared, so a wrong number of outputs fails as well as a wrong value.
        EXPECT_EQ(convertInterleaved(converter, c.input), c.expected) << c.name;
    }
}

TEST(ChannelConverters, PicksByCountsThenLayoutCode) {
    // Channel counts must match exactly. Among converters with the same counts the one with the
    // requested code wins, and otherwise the one bound to no layout. The two pairs into six
    // channels stand in opposite orders in the list: the unbound converter comes second for 3
    // sources and first for 4. Taking the first match by counts would therefore fail the 3 to 6
    // row with anyLayout, and the 4 to 6 row with layoutThreeOne.
    const struct {
        int sources;
        int destinations;
        int acmod;
        const char* name;  // null: none fits
    } cases[] = {
        {4, 6, anyLayout, "C4ChannelTo6ChannelConverterAcmod6"},
        {4, 6, layoutThreeOne, "C4ChannelTo6ChannelConverter"},
        {4, 6, layoutTwoOne, "C4ChannelTo6ChannelConverterAcmod6"},  // no such code: any layout
        {3, 6, layoutTwoOne, "C3ChannelTo6ChannelConverterAcmod4"},
        {3, 6, layoutThreeOne, "C3ChannelTo6ChannelConverter"},
        {3, 6, anyLayout, "C3ChannelTo6ChannelConverter"},
        {4, 2, layoutThreeOne, "C4ChannelToStereoConverterAcmod5"},
        {4, 2, anyLayout, "C4ChannelToStereoConverter"},
        {1, 6, 7, "CMonoTo6ChannelConverter"},
        {8, 6, anyLayout, "C8ChannelTo6ChannelConverter"},
        {2, 7, anyLayout, nullptr},
        {7, 2, anyLayout, nullptr},
        {0, 0, anyLayout, nullptr},
    };
    const auto converters = createChannelConverters();
    for (const auto& [sources, destinations, acmod, name] : cases) {
        const CChannelConverter* found = findChannelConverter(converters, sources, destinations, acmod);
        const std::string where = std::to_string(sources) + " -> " + std::to_string(destinations) + " code " +
                                  std::to_string(acmod);
        if (!name) {
            EXPECT_EQ(found, nullptr) << where;
            // Nothing was to be found, so there is no object whose name could be checked.
            continue;
        }
        // A null result has to end the test here, since the next line dereferences it.
        ASSERT_NE(found, nullptr) << where;
        EXPECT_EQ(nameOf(*found), std::string("class zel2::samplerateconverter::") + name) << where;
    }
}

// An empty list gives null even for counts that the full list can serve.
TEST(ChannelConverters, FindsNothingInAnEmptyList) {
    EXPECT_EQ(findChannelConverter({}, 2, 2, anyLayout), nullptr);
}

}  // namespace
}  // namespace zel2::samplerateconverter
