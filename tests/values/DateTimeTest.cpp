#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "vora/system/ITimeManager.h"
#include "vora/values/CDateTime.h"
#include "vora/values/CFileTimes.h"

namespace vora {
namespace {

std::string describe(const CDateTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d zone %d", t.getYear(), t.getMonth(),
                  t.getDay(), t.getHour(), t.getMinute(), t.getSecond(), t.getZone());
    return text;
}

std::string describe(const TimeRecord& r, int zone) {
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d zone %d", r.year, r.month, r.day, r.hour,
                  r.minute, r.second, zone);
    return text;
}

TEST(DateTime, MakesUTCValuesToTheSecond) {
    const struct {
        std::int64_t millis;
        const char* expected;
    } cases[] = {
        {0, "1900-01-01 00:00:00 zone 1440"},
        {999, "1900-01-01 00:00:00 zone 1440"},  // milliseconds never round into the second
        {1000, "1900-01-01 00:00:01 zone 1440"},
        {-1, "1899-12-31 23:59:59 zone 1440"},
        {3'160'816'496'789, "2000-02-29 12:34:56 zone 1440"},
    };
    for (const auto& [millis, expected] : cases) {
        EXPECT_EQ(describe(CDateTime::utcFromMillis(millis)), expected) << millis;
        EXPECT_EQ(CDateTime::utcFromMicros(millis * 1000), CDateTime::utcFromMillis(millis)) << millis;
        EXPECT_TRUE(CDateTime::utcFromMillis(millis).isUTC());
    }
}

TEST(DateTime, MakesLocalValuesWithTheOffsetInForce) {
    const P<ITimeManager>& times = ITimeManager::get();
    for (const std::int64_t millis :
         {std::int64_t{0}, std::int64_t{3'160'816'496'789}, times->getTimeMillis()}) {
        const TimeRecord local = times->millisToLocalTime(millis);
        EXPECT_EQ(describe(CDateTime::localFromMillis(millis)),
                  describe(local, static_cast<int>(local.appliedOffset / 60'000'000)))
            << millis;
        EXPECT_EQ(CDateTime::localFromMicros(millis * 1000), CDateTime::localFromMillis(millis));
    }
}

TEST(DateTime, PassesCountsThatOverflowOnAsTheyWrap) {
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 10;
    EXPECT_EQ(CDateTime::utcFromMillis(huge), CDateTime::utcFromMicros(millisToMicros(huge)));
    EXPECT_EQ(millisToMicros(huge), static_cast<std::int64_t>(static_cast<std::uint64_t>(huge) * 1000));

    // Every count has a date, the ends of the range included; file times pass theirs on as they are.
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    for (const std::int64_t millis : {bottom, bottom + 1, bottom / 1000 - 1, std::int64_t{-1}, top / 1000 + 1,
                                      top - 9'435'484'800'000, top - 1, top}) {
        const P<IFileTimes> utc = newObject<CFileTimes>(millis, millis, millis, true);
        const P<IFileTimes> local = newObject<CFileTimes>(millis, millis, millis, false);
        EXPECT_EQ(utc->getCreationTime(), CDateTime::utcFromMicros(millisToMicros(millis))) << millis;
        EXPECT_EQ(utc->getLastWriteTime(), CDateTime::utcFromMillis(millis)) << millis;
        EXPECT_EQ(local->getLastAccessTime(), CDateTime::localFromMicros(millisToMicros(millis))) << millis;
        EXPECT_EQ(local->getLastAccessTimeValue(), millis);
        for (const std::int64_t micros :
             {millis, static_cast<std::int64_t>(~static_cast<std::uint64_t>(millis))}) {
            const TimeRecord r = ITimeManager::get()->microsToTime(micros);
            EXPECT_EQ(describe(CDateTime::utcFromMicros(micros)), describe(r, CDateTime::utcZone)) << micros;
        }
    }
}

TEST(FileTimes, GivesEachTimeAsValueAndCalendarTime) {
    constexpr std::int64_t creation = 0, access = 3'160'816'496'789, write = 1000;
    const P<IFileTimes> utc = newObject<CFileTimes>(creation, access, write, true);
    EXPECT_EQ(utc->getCreationTimeValue(), creation);
    EXPECT_EQ(utc->getLastAccessTimeValue(), access);
    EXPECT_EQ(utc->getLastWriteTimeValue(), write);
    EXPECT_EQ(describe(utc->getCreationTime()), "1900-01-01 00:00:00 zone 1440");
    EXPECT_EQ(describe(utc->getLastAccessTime()), "2000-02-29 12:34:56 zone 1440");
    EXPECT_EQ(describe(utc->getLastWriteTime()), "1900-01-01 00:00:01 zone 1440");

    const P<IFileTimes> local = newObject<CFileTimes>(creation, access, write, false);
    EXPECT_EQ(local->getCreationTimeValue(), creation) << "the values stay UTC";
    EXPECT_EQ(local->getCreationTime(), CDateTime::localFromMillis(creation));
    EXPECT_EQ(local->getLastAccessTime(), CDateTime::localFromMillis(access));
    EXPECT_EQ(local->getLastWriteTime(), CDateTime::localFromMillis(write));
}

}  // namespace
}  // namespace vora
