// The error cells (#DIV/0!, #N/A, ...) of an .xls workbook. FreeXL hands such a cell over as
// the number 1, like TRUE, so the workbook's BOOLERR records are read here directly: the
// compound file's "Workbook" stream, its sheet list, and each sheet's records.
#pragma once

#include <set>
#include <string>
#include <tuple>

namespace datasource {

// (0-based sheet in the workbook's order, 0-based row, 0-based column)
using CellPosition = std::tuple<unsigned, unsigned, unsigned>;

// The error cells of every sheet; empty when the file cannot be read this way.
std::set<CellPosition> ReadErrorCells(const std::string &path);

} // namespace datasource
