// The error cells (#DIV/0!, #N/A, ...) of an .xls workbook. FreeXL hands such a cell over as
// the number 1, like TRUE, so the workbook's BOOLERR records are read here directly: the
// compound file's "Workbook" stream, its sheet list, and each sheet's records.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace datasource {

// (0-based sheet in the workbook's order, 0-based row, 0-based column)
using CellPosition = std::tuple<unsigned, unsigned, unsigned>;

// The error cells of every sheet. Nothing when the file is no workbook or a damaged one: a
// count or a chain of its compound file larger than the file can hold or running in a loop,
// a record running past its stream. Such a file is found out in time and memory of the order
// of the file's size, whatever its counts claim, before anything else reads it.
std::optional<std::set<CellPosition>> ReadErrorCells(const std::string &path);

} // namespace datasource
