// The rows a read-only data grid shows: one column (a field) of a window of consecutive records
// of a DataSource's cursor, in the cursor's order, around its current record. The rows are read
// through a private cursor on the same table, so that fetching them moves nothing that the
// source's handlers see, and only the rows that fit are read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/env.h"
#include "dbforms/data_source.h"

namespace zk {

class GridRows : public DataLink {
  public:
    // changed is called whenever the rows or the current row may have changed. env is the one
    // the source's table was opened with; it must outlive this object.
    GridRows(DataSource& source, std::string fieldName, std::function<void()> changed,
             Env* env = Env::Default());
    ~GridRows() override;
    GridRows(const GridRows&) = delete;
    GridRows& operator=(const GridRows&) = delete;

    // How many rows fit (at least 1).
    void SetRowCount(int rows);
    int RowCount() const { return rowCount_; }

    // The texts of the shown rows, top first (fewer than RowCount at the end of a small table).
    const std::vector<std::string>& Texts() const { return texts_; }
    // The row of the cursor's current record, -1 when none is shown.
    int CurrentRow() const { return current_; }

    // Moves the source's cursor to the record shown in row (a click); nothing for a row that is
    // not shown or is already current.
    void SelectRow(int row);
    // Moves the source's cursor by delta records (arrow keys: -1, +1; page keys: a row count),
    // stopping at the ends.
    void MoveBy(int delta);
    void MoveFirst();
    void MoveLast();

    // Reads the rows again (the source's table state is read afresh).
    void Refresh();

    void RecordChanged(const dbase::Field* field) override;
    void ActiveChanged() override;
    void ExternalChange() override { Refresh(); }

  private:
    // Opens or closes the private cursor to match the source's table.
    void SyncCursor();
    // Fills recnos_ and texts_ from top_ on.
    void Fill();

    // The source's table, null when there is none (or the source is gone).
    dbase::Table* SourceTable() const;
    std::string fieldName_;
    std::function<void()> changed_;
    Env* env_;
    dbase::Table cursor_;
    int rowCount_ = 1;
    uint32_t top_ = 0;  // the record shown in the first row
    std::vector<uint32_t> recnos_;
    std::vector<std::string> texts_;
    int current_ = -1;
};

}  // namespace zk
