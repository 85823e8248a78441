/*
 * Builds the phone list window from control definitions and passes its events on to a PhoneBook,
 * which holds the tables and does the work. The constructor binds the edits, memo and grid to the
 * book's data sources. FormCreate then opens the default phonebook or asks for one, and FormShow
 * closes the window again if none is open. Closing frees the window, and FormDestroy posts what
 * was typed. PhoneList and PhoneListOpen let ShowPhoneList bring back the existing window instead
 * of making a second one.
 */
#include "phonelist/phone_list_win.h"

#include "dbforms/data_controls_win.h"
#include "dbforms/data_grid_win.h"
#include "forms/shutdown_win.h"
#include "forms/status_panel_win.h"
#include "settings/global_settings.h"

namespace zk {

TPhoneList* PhoneList = nullptr;
// True from the time FormCreate has a phonebook open until FormDestroy. PhoneList alone is not
// enough for ShowPhoneList, since it can still point to a window that is on its way out.
bool PhoneListOpen = false;

namespace {

// Without WS_THICKFRAME and a maximize box the window keeps its size, which is why the controls
// can stand at fixed positions.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The lower part is tight: the notes end at 192 + 97 = 289 and the status panel begins at 314 - 22
// = 292.
constexpr int kClientW = 487, kClientH = 314;
const FontDef kFormFont = {"MS Sans Serif", 11};
const FontDef kEditFont = {"Courier New", 12};
const FontDef kGridFont = {"MS Sans Serif", 8};

// The search box: an upper-case edit in white on blue.
class SearchEdit : public Edit {
  public:
    SearchEdit(Form& owner, const ControlDef& def) : Edit(owner, def) {
        AddStyle(ES_UPPERCASE);
        brush_ = CreateSolidBrush(RGB(0, 0, 255));
    }
    ~SearchEdit() override { DeleteObject(brush_); }

  protected:
    // Windows asks for the colours each time the edit is painted. SetBkColor covers only the
    // ground behind the characters; the returned brush fills the rest. Windows does not take
    // ownership of the brush, so it is made once and deleted with the control.
    bool OnNotify(UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        if (msg != WM_CTLCOLOREDIT) return false;
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 255));
        result = reinterpret_cast<LRESULT>(brush_);
        return true;
    }

  private:
    HBRUSH brush_;
};

// An open folder.
void PaintOpenGlyph(HDC dc, int x, int y, bool enabled) {
    const COLORREF ink = GlyphShade(RGB(0, 0, 0), enabled);
    // Painted from back to front: two ink boxes, then a yellow one set in by a pixel so that the
    // ink remains as an outline, then the front flap over both.
    FillBox(dc, x + 1, y + 3, x + 7, y + 5, ink);
    FillBox(dc, x + 1, y + 4, x + 13, y + 14, ink);
    FillBox(dc, x + 2, y + 5, x + 12, y + 13, GlyphShade(RGB(255, 255, 0), enabled));
    POINT front[] = {{x + 3, y + 8}, {x + 15, y + 8}, {x + 12, y + 14}, {x + 1, y + 14}};
    ScopedPen pen(dc, ink);
    ScopedBrush face(dc, GlyphShade(RGB(128, 128, 0), enabled));
    Polygon(dc, front, 4);
}

}  // namespace

// The controls are collected in c first and created in one call at the end. book_ is built before
// this body runs, so the definitions can bind to its data sources.
TPhoneList::TPhoneList(Env* env) : book_(env) {
    std::vector<ControlDef> c;
    // Takes the right edge, not the left, so that captions of different length end just before
    // their edits: right 44 and width 40 give x = 4. The 4 added to y lowers the text towards the
    // middle of the 22-pixel edit beside it.
    auto label = [&c](const char* name, const char* caption, int right, int y, int w = 40) {
        c.push_back({.kind = Make<Label>(),
                     .name = name,
                     .caption = caption,
                     .x = right - w,
                     .y = y + 4,
                     .w = w,
                     .h = 14,
                     .style = SS_RIGHT});
    };
    auto edit = [&](const char* name, const char* field, int x, int y, int w, bool upper = false,
                    NotifyEvent onExit = {}) {
        c.push_back({.kind = DataEdit::Bind(book_.DataSource1, field, {.upperCase = upper}),
                     .name = name,
                     .x = x,
                     .y = y,
                     .w = w,
                     .h = 22,
                     .handlers = {.onExit = std::move(onExit)},
                     .font = kEditFont});
    };
    FontDef searchFont = kEditFont;
    searchFont.color = RGB(255, 255, 255);
    c.push_back({.kind = Make<Label>(),
                 .name = "Label2",
                 .caption = "Sea&rch For",
                 .x = 48,
                 .y = 14,
                 .w = 62,
                 .h = 14});
    c.push_back({.kind = Make<SearchEdit>(),
                 .name = "LookFor",
                 .x = 112,
                 .y = 8,
                 .w = 113,
                 .h = 22,
                 .handlers = {.onChange = Bind(&TPhoneList::LookForChange)},
                 .font = searchFont,
                 .ref = &lookFor_});
    c.push_back({.kind = PictureButton::With(PaintOpenGlyph),
                 .name = "OpenPhoneBtn",
                 .caption = "&Open",
                 .x = 264,
                 .y = 8,
                 .w = 73,
                 .h = 27,
                 .handlers = {.onClick = Bind(&TPhoneList::OpenPhoneBtnClick)}});
    c.push_back({.kind = DataGrid::Bind(book_.DataSource2, {.field = "LNAME", .env = env}),
                 .name = "DBGrid1",
                 .x = 365,
                 .y = 5,
                 .w = 120,
                 .h = 57,
                 .font = kGridFont});
    label("Label1", "&Name", 44, 46);
    edit("EditFNAME", "FNAME", 46, 46, 115, true);
    // c.back() is the definition that edit() has just added, so this line must directly follow
    // that call.
    c.back().ref = &editFName_;
    // The only edit with an exit handler: the last name is the key of the list's order, so a
    // change is posted as soon as the field is left.
    edit("EditLNAME", "LNAME", 164, 46, 197, true, Bind(&TPhoneList::EditLNAMEExit));
    label("Label3", "&Comp", 44, 70);
    edit("EditCOMPANY", "COMPANY", 46, 70, 219);
    label("Label4", "&Addr", 44, 94);
    edit("EditADDR", "ADDR1", 46, 94, 219);
    edit("EditADDR2", "ADDR2", 46, 118, 219);
    label("Label5", "C&ity", 44, 142);
    edit("EditCITY", "CITY", 46, 142, 147);
    edit("EditSTATE", "STATE", 196, 142, 21);
    edit("EditZIP", "ZIP", 220, 142, 79);
    label("Label6", "Con&tact", 44, 167);
    edit("EditCONTACT", "CONTACT", 46, 167, 219);
    label("Label7", "&Work", 332, 70);
    edit("EditP_WORK", "P_WORK", 334, 70, 147);
    label("Label8", "&Home", 332, 94);
    edit("EditP_HOME", "P_HOME", 334, 94, 147);
    label("Label9", "T&ech", 332, 118);
    edit("EditP_TECH", "P_TECH", 334, 118, 147);
    // The label begins at 332 - 32 = 300; the usual width of 40 would put it at 292, over the ZIP
    // edit, which covers 220 to 299.
    label("Label10", "&Fax", 332, 142, 32);  // narrower: the ZIP field ends at 299
    edit("EditP_FAX", "P_FAX", 334, 142, 147);
    label("Label11", "&Modem", 332, 166);
    edit("EditP_MODEM", "P_MODEM", 334, 166, 147);
    label("Label12", "Note&s", 44, 192);
    c.push_back({.kind = DataMemo::Bind(book_.DataSource1, "NOTES"),
                 .name = "MemoNOTES",
                 .x = 46,
                 .y = 192,
                 .w = 435,
                 .h = 97,
                 .font = kEditFont});
    // clang-format off
    const StatusPanelDef panel = {
        .name = "Panel1",
        .y = kClientH - 22,
        .w = kClientW,
        .h = 22,
        .bevel = Bevel::Lowered,
        .separator = Bevel::Lowered,
        .labels = {{"Label13", "Next: PgUp", 8},
                   {"Label14", "Prev: PgDn", 72},
                   {"Label15", "Add: F3", 140},
                   {"Label16", "Delete: F8", 192, 60}}};
    // clang-format on
    for (ControlDef& d : StatusPanelControls(panel)) c.push_back(std::move(d));
    for (ControlDef& d : navigator_.Controls("DBNavigator", 268, 2, 201, 18, "Panel1"))
        c.push_back(std::move(d));

    // clang-format off
    const FormDef form = {
        .className = "TPhoneList",
        .name = "PhoneList",
        .caption = "Phone List",
        .style = kStyle,
        // WS_EX_CONTROLPARENT lets the message loop give Tab and Shift+Tab their dialog meaning.
        .exStyle = WS_EX_CONTROLPARENT,
        .x = 0,
        .y = 0,
        .client = {kClientW, kClientH},
        .position = FormPosition::ScreenCenter,
        .handlers = {.onCreate = Bind(&TPhoneList::FormCreate),
                     .onShow = Bind(&TPhoneList::FormShow),
                     .onDestroy = Bind(&TPhoneList::FormDestroy),
                     .onClose = Bind(&TPhoneList::FormClose),
                     .onKeyDown = Bind(&TPhoneList::FormKeyDown)},
        .font = kFormFont,
        .keyPreview = true};
    // clang-format on
    const FileDialogDef dialogs[] = {
        {.name = "OpenDialog1",
         .title = "Open Phone List",
         .defaultExt = "dbf",
         .filter = "Phone List(*.dbf)|*.dbf",
         .options = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST}};
    // Set before Create because opening a phonebook can raise data changes that call it. The
    // lambda captures this and reads lookFor_ only when it runs, so the pointer need not be set
    // yet.
    book_.emptySearch = [this] { lookFor_->SetText(""); };
    // What is typed when the program ends (the bar's Exit, Windows ending the session) is
    // posted and the index written.
    shutdownHandler_ = AddShutdownHandler([this] { book_.Close(); });
    Create(form, c, {}, {}, dialogs);
}

TPhoneList::~TPhoneList() {
    RemoveShutdownHandler(shutdownHandler_);
    book_.emptySearch = nullptr;
    // Another window may already have taken over the global pointer, which must then stay as it
    // is.
    if (PhoneList == this) PhoneList = nullptr;
}

// Also right after a failed opening: PhoneBook::Open leaves both tables closed then, and the plain
// title comes back.
void TPhoneList::SetTableCaption() {
    SetCaption(book_.Table1.Active() ? PhoneCaption(book_.Table1.FileName()) : "Phone List");
}

void TPhoneList::FormCreate(Component&) {
    const GlobalSettings& g = Globals();
    // The existence test looks where the tables open the name: a bare name in the phone
    // directory.
    if (FindPhonebookFile(*book_.env, g.PhoneDir, g.DefaultPhone)) {
        // An engine error goes to the error box; FormShow then closes the window.
        if (App().Guard([&] { book_.Open(g.PhoneDir, g.DefaultPhone); })) PhoneListOpen = true;
    } else {
        // Cancelling the dialog ends without an error but with nothing open, so IsOpen decides
        // below, not the result of Guard.
        App().Guard([&] { OpenPhoneBtnClick(*this); });
        // A window that opened the phonebook the user picked is the one the bar shows next.
        if (book_.IsOpen()) PhoneListOpen = true;
    }
}

// Closing here, not in FormCreate, covers both a failed opening and a cancelled dialog with one
// test.
void TPhoneList::FormShow(Component&) {
    if (!book_.Table1.Active()) {
        Close();
        return;
    }
    SetTableCaption();
    PhoneSyncState = psIdle;
}

// ShowPhoneList creates the window with new and nothing here deletes it, so closing has to free
// it.
void TPhoneList::FormClose(Component&, CloseAction& action) { action = CloseAction::Free; }

void TPhoneList::FormDestroy(Component&) {
    // Cleared first, so that an error from the post in Close cannot leave it true for a window
    // that is being destroyed.
    PhoneListOpen = false;
    RemoveShutdownHandler(shutdownHandler_);
    shutdownHandler_ = 0;
    // Must come before Close: posting can raise a data change, and the search box should no longer
    // be touched at this point.
    book_.emptySearch = nullptr;
    book_.Close();  // posts what was typed and writes the index
}

// keyPreview brings the keys here ahead of the focused control, so they work from every field.
void TPhoneList::FormKeyDown(Component&, WORD& key, UINT shift) {
    if (key == VK_ESCAPE) {
        Close();
        return;
    }
    // Escape is handled above this test and closes the window even with a modifier held. The other
    // keys count only when pressed alone.
    if (shift & (MK_SHIFT | MK_CONTROL | kShiftAlt)) return;
    switch (key) {
        case VK_PRIOR:
            book_.MovePrior();
            lookFor_->SetFocus();
            break;
        case VK_NEXT:
            book_.MoveNext();
            lookFor_->SetFocus();
            break;
        case VK_F3:
            // The focus moves before the record is added, so that a last name being left is posted
            // by EditLNAMEExit while its own record is still the current one.
            editFName_->SetFocus();
            book_.AddBlankRecord();
            break;
        case VK_F8:
            // The question comes before any change; with any answer but Yes, record and focus stay
            // as they are.
            if (MessageDlg("Delete Record?", MsgDlgType::Confirmation, MB_YESNO) == IDYES) {
                book_.DeleteCurrent();
                lookFor_->SetFocus();
            }
            break;
        default:
            break;
    }
}

// Also runs when emptySearch sets the text to "". PhoneBook then returns at once, because
// PhoneSyncState is not idle.
void TPhoneList::LookForChange(Component&) { book_.LookForChange(lookFor_->Text()); }

void TPhoneList::EditLNAMEExit(Component&) { book_.EditLNAMEExit(); }

void TPhoneList::OpenPhoneBtnClick(Component&) {
    const GlobalSettings& g = Globals();
    FileDialog& dlg = FindDialog("OpenDialog1");
    dlg.Settings().initialDir = g.PhoneDir;
    dlg.fileName = g.DefaultPhone;
    // Cancelling leaves the open phonebook and the caption untouched, since nothing has been
    // closed yet.
    if (!dlg.Execute()) return;
    const std::string path = dlg.fileName;
    // Its destructor sets the caption after Open has returned or thrown, so the title fits the
    // outcome in both cases.
    struct Recaption {
        TPhoneList* self;
        ~Recaption() { self->SetTableCaption(); }
    } recaption{this};
    // For "C:\DATA\PHONE.DBF" the directory is "C:\DATA\" and the name is the full path, which has
    // its own directory part.
    book_.Open(PhoneLocation(path), path);  // closes the open phonebook first
}

void ShowPhoneList() {
    // Both are needed: the flag says that a phonebook was opened, the pointer that there is a
    // window to show. Restore brings back a minimized one.
    if (PhoneListOpen && PhoneList) {
        PhoneList->Show();
        PhoneList->Restore();
        return;
    }
    // Assigned before Show, because FormShow may close the window at once and the destructor
    // clears PhoneList only if it points to that window.
    PhoneList = new TPhoneList();
    PhoneList->Show();
}

}  // namespace zk
