// Filling a new table in one go (the version-5 imports): the fill and the table's closing as one
// step, so that a fill ended by an error leaves the table closed and the fill's error reported.
#pragma once

#include "base/error.h"

namespace zk::dbase {

// Runs fill() on the open `table` (a Table, or a cursor with its Cancel and Close), then closes
// the table. When fill throws, a record that could not be posted is dropped, not posted again
// by Close, the table is closed, and the error that ended the fill is the one that leaves (an
// Error of the cancel or close is not reported over it).
template <class Table, class Fill>
void FillThenClose(Table& table, Fill&& fill) {
    try {
        fill();
    } catch (...) {
        try {
            table.Cancel();
            table.Close();
        } catch (const Error&) {
        }
        throw;
    }
    table.Close();
}

}  // namespace zk::dbase
