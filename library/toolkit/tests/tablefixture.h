// A cell block of the table tests: rows x columns cells of w x h with a gap of 2 after each, laid out
// as a grid from the block origin, each with its own 32-byte text buffer holding "r<row>c<column>"
// and the id 100 + its index.
#pragma once

#include "library/toolkit/tablelayout.h"

#include <cstdio>
#include <vector>

struct CellGrid {
    std::vector<uint8_t> store;
    std::vector<std::vector<char>> texts;
    CellGrid(int rows, int columns, int w, int h, int originX = 0, int originY = 0, uint32_t flags = 0)
        : store(sizeof(CellBlock) + sizeof(TableCell) * rows * columns), texts(rows * columns)
    {
        CellBlock* b = get();
        b->self = b;
        b->rows = rows;
        b->columns = columns;
        b->originX = originX;
        b->originY = originY;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                TableCell* cell = cellBlockCell(b, r, c);
                cell->id = 100 + r * columns + c;
                cell->flags = flags;
                cell->slotX = c * (w + 2);
                cell->slotY = r * (h + 2);
                cell->width = w;
                cell->height = h;
                cell->gapX = cell->gapY = 2;
                std::vector<char>& text = texts[r * columns + c];
                text.assign(32, 0);
                std::snprintf(text.data(), text.size(), "r%dc%d", r, c);
                cell->text = text.data();
                cell->textLength = 32;
            }
    }
    CellBlock* get() { return reinterpret_cast<CellBlock*>(store.data()); }
    TableCell* at(int r, int c) { return cellBlockCell(get(), r, c); }
};
