// The read-back of the calendar's grid (its window text: a line a row, cells separated by tabs)
// as cells, for the grid's in-process test and the calendar's black-box test.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace zk {

// The cells of `text`, [row][col]; a CR at the end of a line is not part of its last cell.
inline std::vector<std::vector<std::string>> GridCells(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream cs(line);
        for (std::string cell; std::getline(cs, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace zk
