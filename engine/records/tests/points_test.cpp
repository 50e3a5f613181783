/*
 * Checks two contracts of the point records: the four class flags given for a path type code, and
 * the byte positions of record members. The class test runs a table of codes with expected values,
 * and the layout test writes members of a second array element and reads them back as raw bytes.
 */
#include "engine/records/points.h"

#include <gtest/gtest.h>

TEST(PointsPathType, ClassesOfEveryCode)
{
    struct Case {
        int32_t type;
        int16_t closed, shape, curve, rotatable;
    };
    const Case cases[] = {
        {1001, 0, 0, 0, 1}, {1002, 0, 0, 0, 1}, {1003, 0, 0, 0, 1}, {1004, 0, 0, 0, 1},  {1005, 0, 0, 0, 1},
        {1006, 1, 0, 0, 1}, {1007, 0, 1, 1, 1}, {1008, 1, 1, 1, 1}, {1009, 1, 1, 0, 0},  {1010, 1, 1, 0, 0},
        {1011, 1, 1, 0, 0}, {1012, 0, 1, 0, 0}, {1013, 1, 1, 0, 0}, {1014, 0, 1, 0, 0},  {1015, 0, 0, 0, 1},
        {1016, 0, 0, 0, 1}, {1020, 0, 0, 0, 1}, {1023, 0, 0, 0, 1}, {1024, 0, 1, 0, 0},  {1025, 1, 1, 0, 0},
        {1000, 0, 0, 0, 1}, {1026, 0, 0, 0, 1}, {0, 0, 0, 0, 1},    {-1006, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.closed, pathTypeIsClosed(c.type)) << c.type;
        EXPECT_EQ(c.shape, pathTypeIsShape(c.type)) << c.type;
        EXPECT_EQ(c.curve, pathTypeIsCurve(c.type)) << c.type;
        EXPECT_EQ(c.rotatable, pathTypeIsRotatable(c.type)) << c.type;
    }
}

TEST(PointsRecords, PackedLayout)
{
    PathPoint p[2] = {};
    // Going through the second element makes byte 18 the record size plus the member offset, so
    // padding in either place shifts it.
    unsigned char* b = reinterpret_cast<unsigned char*>(p);
    p[1].kind = 0x2B;
    p[1].flags = 0x80;
    EXPECT_EQ(0x2B, b[18]);
    EXPECT_EQ(0x80, b[19]);
    CompactPoint c[2] = {};
    c[1].kind = 7;
    EXPECT_EQ(7, reinterpret_cast<unsigned char*>(c)[17]);
}
