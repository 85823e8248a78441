// The phone list window's work on its phonebook, apart from the window (phone_list_win.h): the
// two cursors on one address table (the record shown and the list of last names), their data
// sources, the synchronisation of the two cursors and the search box through PhoneSyncState,
// the keys' moves, the last name's post on leaving the field, and the texts the window shows.
// Portable: no <windows.h>.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/env.h"
#include "dbase/table.h"
#include "dbforms/data_source.h"

namespace zk {

// Guards the synchronisation of the two cursors and the search box against the events they
// raise in each other (one for all phone list windows).
enum : int16_t { psIdle = 0, psMainMoved = 1, psListMoved = 2, psSearching = 3 };
extern int16_t PhoneSyncState;

// Returns the caption for a phonebook's table name: "Phonebook: " and the file name part (after
// the last "\", "/" or ":") cut before its first "." (all of it without one).
std::string PhoneCaption(const std::string& tableName);
// Returns the directory part of path, up to and including its last "\", "/" or ":" ("" none).
std::string PhoneLocation(const std::string& path);
// Returns the path of the phonebook file that opening name in dir would open (a bare name in
// dir, a name with a directory part as it stands; letter case ignored, ".DBF" tried when the
// name has no extension), or nothing when there is none.
std::optional<std::string> FindPhonebookFile(Env& env, const std::string& dir,
                                             const std::string& name);

class PhoneBook {
  public:
    // env must outlive the object.
    explicit PhoneBook(Env* env = Env::Default());
    ~PhoneBook();
    PhoneBook(const PhoneBook&) = delete;
    PhoneBook& operator=(const PhoneBook&) = delete;

    Env* env;
    dbase::Table Table1;  // the main cursor: the record shown
    dbase::Table Table2;  // the list cursor: the grid of last names
    DataSource DataSource1{&Table1, true};
    DataSource DataSource2{&Table2, false};

    // Empties the window's search box; the window's change handler of the box (LookForChange)
    // runs inside it, as an edit's change event does.
    std::function<void()> emptySearch;

    // Whether both tables are open.
    bool IsOpen() const { return Table1.Active() && Table2.Active(); }
    // Closes both tables (a pending change of the record shown is posted first), then opens
    // both on name in dir in LNAME order and resets PhoneSyncState. When opening fails both
    // stay closed and the engine's error propagates.
    void Open(const std::string& dir, const std::string& name);
    // Posts a pending change and closes both tables. Throws the engine's error of the post;
    // both are closed all the same.
    void Close();
    // Writes a pending change of the record shown (posts a modified one, drops an unchanged).
    void PostPending();

    // The search box's text changed to text. Throws the engine's error while no phonebook is
    // open (as every table operation then does).
    void LookForChange(const std::string& text);
    // The data-change events of the two sources (both are bound to these by the constructor).
    void DataSource1DataChange();
    void DataSource2DataChange();
    // The last-name edit lost the focus: an existing record being changed is posted and put
    // back into edit state, so that it takes its place in LNAME order at once.
    void EditLNAMEExit();

    // The keys. PgUp: the prior record; PgDn: the next; F3: an empty record appended and posted
    // at once (a pending change is saved first); F8 (confirmed by the window): the current
    // record deleted. The engine refuses what cannot be done (no phonebook open, no record to
    // delete) with its error.
    void MovePrior();
    void MoveNext();
    void AddBlankRecord();
    void DeleteCurrent();

    // The record shown's last name, and the list's current one ("" when closed or empty).
    std::string MainLastName();
    std::string ListLastName();

  private:
    void OpenOrClose(const std::string& dir, const std::string& name, bool open);
};

}  // namespace zk
