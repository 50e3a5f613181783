// Image files for the Wine tests, written by the portable writers and by libtiff and libjpeg in a
// unit of their own (libjpeg's boolean type clashes with the platform headers').
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The colour of pixel (x, y) of the test pictures: four solid quadrants of width x height.
void testQuadrantColor(int x, int y, int width, int height, uint8_t* rgb);
// A colour JPEG of the quadrants.
bool writeTestJpeg(const std::string& path, int width, int height);
// An RGB TIFF of the quadrants; an 8-bit grey TIFF whose pixel (x, y) is (x + 3 y) & 255.
bool writeTestTiffRgb(const std::string& path, int width, int height);
bool writeTestTiffGrey(const std::string& path, int width, int height);
