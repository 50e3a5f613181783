// Image file writers of the Wine tests (no platform headers here: see test_files.h).
#include "test_files.h"

#include "imaging/tests/image_writers.h"

// Computes the test pictures from pixel coordinates and writes them as JPEG or TIFF, so that a
// test can work out the colour it expects at a position instead of keeping reference images.
void testQuadrantColor(int x, int y, int width, int height, uint8_t* rgb)
{
    static const uint8_t colors[4][3] = {{220, 30, 30}, {30, 200, 40}, {20, 40, 230}, {240, 240, 60}};
    // The two comparisons form an index from 0 to 3: right half adds 1, bottom half adds 2. Pixel
    // (5, 3) of 6 x 4 gives 1 + 2 = 3. With an odd width of 21 the right half starts at column 10.
    const uint8_t* c = colors[(x >= width / 2) + 2 * (y >= height / 2)];
    rgb[0] = c[0], rgb[1] = c[1], rgb[2] = c[2];
}

bool writeTestJpeg(const std::string& path, int width, int height)
{
    writeJpeg(path, width, height, 3, [&](int x, int y, int c) {
        uint8_t rgb[3];
        testQuadrantColor(x, y, width, height, rgb);
        return rgb[c];
    });
    // An earlier fatal failure in the same test also makes this false.
    return !::testing::Test::HasFatalFailure();
}

bool writeTestTiffRgb(const std::string& path, int width, int height)
{
    TiffFixture s;
    s.width = uint32_t(width), s.height = uint32_t(height), s.samples = 3, s.photometric = PHOTOMETRIC_RGB;
    std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(size_t(width) * 3));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            testQuadrantColor(x, y, width, height, &rows[y][3 * x]);
    return writeTiff(path, s, rows);
}

bool writeTestTiffGrey(const std::string& path, int width, int height)
{
    TiffFixture s;
    s.width = uint32_t(width), s.height = uint32_t(height);
    std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(size_t(width)));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            rows[y][x] = uint8_t((x + 3 * y) & 255);
    return writeTiff(path, s, rows);
}
