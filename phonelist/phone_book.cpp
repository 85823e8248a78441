/*
 * Keeps two cursors on one address table at the same last name and empties the search box when a
 * cursor moved for another reason than a search. A move of either cursor raises its data source's
 * event, whose handler searches the other cursor for the name. PhoneSyncState records who started
 * the move, so the event raised by the second cursor does not send the first one off again. The
 * file also derives caption, directory and file path from a phonebook's name.
 */
#include "phonelist/phone_book.h"

#include "base/path.h"
#include "base/text_helpers.h"
#include "phonelist/address_table.h"

namespace zk {

int16_t PhoneSyncState = psIdle;

namespace {
size_t LastDirectorySeparator(const std::string& path) { return path.find_last_of("\\/:"); }
}  // namespace

// "C:\DATA\PHONE.DBF" gives "Phonebook: PHONE". Without a dot, find returns npos and substr keeps
// the whole name.
std::string PhoneCaption(const std::string& tableName) {
    const size_t sep = LastDirectorySeparator(tableName);
    const std::string name = sep == std::string::npos ? tableName : tableName.substr(sep + 1);
    return "Phonebook: " + name.substr(0, name.find('.'));
}

std::string PhoneLocation(const std::string& path) {
    const size_t sep = LastDirectorySeparator(path);
    return sep == std::string::npos ? "" : path.substr(0, sep + 1);
}

std::optional<std::string> FindPhonebookFile(Env& env, const std::string& dir,
                                             const std::string& name) {
    if (name.empty()) return std::nullopt;
    const std::string full = HasDirectory(name) || dir.empty() ? name : JoinPath(dir, name);
    std::optional<std::string> found = FindNoCase(env, full);
    // Only the file name part is tested for a dot, so a dot in a directory name does not prevent
    // the second try.
    if (!found && FileNameOf(full).find('.') == std::string::npos)
        found = FindNoCase(env, full + ".DBF");
    return found;
}

PhoneBook::PhoneBook(Env* e) : env(e), Table1(e), Table2(e) {
    DataSource1.onDataChange = [this](DataSource&, const dbase::Field*) {
        DataSource1DataChange();
    };
    DataSource2.onDataChange = [this](DataSource&, const dbase::Field*) {
        DataSource2DataChange();
    };
}

PhoneBook::~PhoneBook() {
    // The members are destroyed after this body, emptySearch before the data sources and tables.
    // An event raised during that time must not reach handlers that use it.
    DataSource1.onDataChange = nullptr;
    DataSource2.onDataChange = nullptr;
}

void PhoneBook::Open(const std::string& dir, const std::string& name) {
    // An error from posting the old phonebook's change leaves here, before the new one is opened.
    Close();
    try {
        Table1.Open(dir, name, kPhoneIndex);
        Table2.Open(dir, name, kPhoneIndex);
    } catch (...) {
        // Neither stays open: the window shows empty fields and another phonebook can be chosen.
        try {
            // Errors of this clean-up are swallowed so that the throw below passes on the one that
            // made the opening fail.
            Table2.Close();
            Table1.Close();
        } catch (...) {
        }
        PhoneSyncState = psIdle;
        throw;
    }
    PhoneSyncState = psIdle;
}

void PhoneBook::Close() {
    std::exception_ptr error;
    try {
        Table1.Close();  // posts a pending change first
    } catch (...) {
        // Kept until later, so that a failed post does not leave Table2 open. If both closes fail,
        // the first error is the one thrown.
        error = std::current_exception();
    }
    try {
        Table2.Close();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    PhoneSyncState = psIdle;
    if (error) std::rethrow_exception(error);
}

void PhoneBook::PostPending() { DataSource1.PostPending(); }

std::string PhoneBook::MainLastName() {
    return Table1.Active() ? Table1.FieldByName("LNAME").AsString() : std::string();
}

std::string PhoneBook::ListLastName() {
    return Table2.Active() ? Table2.FieldByName("LNAME").AsString() : std::string();
}

void PhoneBook::LookForChange(const std::string& text) {
    if (PhoneSyncState != psIdle) return;  // the window itself changed the text
    // With psSearching set, the handler of DataSource1 still moves the list but does not set
    // psMainMoved, so the text being typed is not emptied.
    PhoneSyncState = psSearching;
    struct Reset {
        ~Reset() { PhoneSyncState = psIdle; }
    } reset;
    Table1.FindNearest(text);
}

namespace {
// Step 2 of both data-change handlers, also when step 1 ended in an error: a handler that left
// the state at `moved` empties the search box (whose own change handler then does nothing, the
// state not being idle) and returns the state to idle.
struct EmptySearchAfter {
    const std::function<void()>& emptySearch;
    int16_t moved;
    ~EmptySearchAfter() {
        if (PhoneSyncState != moved) return;
        // The box is emptied while the state is still `moved`; at idle, LookForChange would search
        // for the empty text and move the main cursor. Errors stop here because a destructor must
        // not let them out.
        try {
            if (emptySearch) emptySearch();
        } catch (...) {
        }
        PhoneSyncState = psIdle;
    }
};
}  // namespace

// Going from SMITH to SLOAN at idle sets psMainMoved and searches the list for SLOAN; the list's
// own event then finds that state and moves nothing. Between two records of the same last name
// nothing is searched, the state stays idle and the search text remains.
void PhoneBook::DataSource1DataChange() {
    if (!IsOpen()) return;
    EmptySearchAfter after{emptySearch, psMainMoved};
    const std::string n = MainLastName();
    if (!TrimBlanks(n).empty() && n != ListLastName() && PhoneSyncState != psListMoved) {
        if (PhoneSyncState == psIdle) PhoneSyncState = psMainMoved;
        Table2.FindNearest(n);
    }
}

void PhoneBook::DataSource2DataChange() {
    if (!IsOpen()) return;
    EmptySearchAfter after{emptySearch, psListMoved};
    const std::string n = MainLastName();
    const std::string l = ListLastName();
    if (!TrimBlanks(n).empty() && n != l && PhoneSyncState != psMainMoved) {
        if (PhoneSyncState == psIdle) PhoneSyncState = psListMoved;
        Table1.FindNearest(l);
    }
}

void PhoneBook::EditLNAMEExit() {
    // A record in any state other than kEdit is left alone, so leaving the field unchanged posts
    // nothing.
    if (Table1.Active() && Table1.State() == dbase::TableState::kEdit) {
        Table1.Post();
        Table1.Edit();
    }
}

void PhoneBook::MovePrior() { Table1.Prior(); }

void PhoneBook::MoveNext() { Table1.Next(); }

void PhoneBook::AddBlankRecord() {
    Table1.Append();  // saves a pending change of the record left first
    Table1.Post();
}

void PhoneBook::DeleteCurrent() { Table1.Delete(); }

}  // namespace zk
