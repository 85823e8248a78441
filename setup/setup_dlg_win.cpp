/*
 * Builds the setup dialog with its tabbed pages and carries its choices between the controls, the
 * Globals() settings, the settings file and the connected bar. The constructor describes the
 * controls in a table, FormCreate completes the lists and glyphs, and FormShow refills the
 * controls from Globals(). Clock and stay-on-top choices enter Globals() as soon as they are
 * clicked, while the alarm fields wait for Save. Hiding the dialog runs RefreshGlobalSetup, which
 * hands over the default files and the button list and then lays out the bar. The bar and the
 * table creators are file-level state set through ConnectBar and ConnectTables, not members of the
 * dialog.
 */
#include "setup/setup_dlg_win.h"

#include <stdexcept>

#include "forms/cursor_win.h"
#include "forms/mask_edit_win.h"
#include "forms/notebook_win.h"
#include "forms/tab_set_win.h"
#include "settings/profile_win.h"
#include "settings/settings.h"

namespace zk {

// RefreshGlobalSetup reads the choices through this pointer. While it is null, that method passes
// only the stay-on-top state to the bar and stops.
TSetupDlg* SetupDlg = nullptr;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kClientWidth = 426;
// Matches the bottom edge of the tab set: it starts at y = 253 and is 28 high, which gives 281.
// The notebook above it is 252 high, so a change here means moving those too.
constexpr int kClientHeight = 281;
constexpr int kButtonListItemHeight = 26;
constexpr int kButtonListWidth = 217;
constexpr int kButtonListColumns = 9;
// LBS_HASSTRINGS makes the owner-drawn lists keep their item texts. Those texts are the tool
// codes, which the drop handler compares and CustomMenuCodes returns, although only glyphs are
// painted.
constexpr DWORD kButtonListStyle =
    LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | WS_HSCROLL;
constexpr const char* kTimeMask = "!90:00>LL;1;_";
constexpr std::size_t kMaxDialogFileName = 79;  // the file name field of the open dialog

// Set by ConnectBar and not deleted here, so whoever connects a bar has to disconnect it with null
// before destroying it. Null is a normal state: the code then skips the caption clock, the glyphs
// and the layout.
SetupBar* g_bar = nullptr;
// Holds the functions that create blank files. They stay empty until ConnectTables is called, and
// the CreateBlank methods test for that.
SetupTables g_tables;

// The item object of a tool code in the button lists: it stands for the bar button whose glyph
// the item shows (SetupBar::GlyphButton), as the code's place in kToolCodes plus one (0: not a
// tool code).
LPARAM ToolObject(const std::string& code) {
    for (std::size_t i = 0; i < kToolCodes.size(); ++i)
        if (code == kToolCodes[i]) return static_cast<LPARAM>(i + 1);
    return 0;
}

// The design names of one alarm group's controls, by alarm.
struct AlarmNames {
    const char* group;
    const char* enabled;
    const char* time;
    const char* message;  // the "Message" radio button
    const char* run;      // the "Run" radio button
    const char* messageEdit;
    const char* runEdit;
    const char* browse;
};
// The row is the alarm's index, and the numbers run on from row to row: alarm index 1 has
// RadioButton7 and 8, Edit3 and 4. The radio buttons start at 5 because the caption clock uses 1
// to 4, and GroupBox4 is the clock's box, so no name occurs twice.
constexpr AlarmNames kAlarmNames[kAlarmCount] = {
    {"GroupBox1", "CheckBox1", "MaskEdit1", "RadioButton5", "RadioButton6", "Edit1", "Edit2",
     "Browse1"},
    {"GroupBox2", "CheckBox2", "MaskEdit2", "RadioButton7", "RadioButton8", "Edit3", "Edit4",
     "Browse2"},
    {"GroupBox3", "CheckBox3", "MaskEdit3", "RadioButton9", "RadioButton10", "Edit5", "Edit6",
     "Browse3"},
};

// Glyphs of the dialog's own buttons.
void PaintSaveGlyph(HDC dc, int x, int y, bool enabled) {
    // A floppy disk: its case, the label and the shutter.
    FillBox(dc, x + 1, y + 1, x + 15, y + 15, GlyphShade(RGB(0, 0, 128), enabled));
    FillBox(dc, x + 3, y + 2, x + 13, y + 8,
            enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    FillBox(dc, x + 5, y + 10, x + 12, y + 15, GlyphShade(RGB(192, 192, 192), enabled));
    FillBox(dc, x + 9, y + 11, x + 11, y + 14, GlyphShade(RGB(0, 0, 128), enabled));
}

void PaintFolderGlyph(HDC dc, int x, int y, bool enabled) {
    // An open folder.
    FillBox(dc, x + 1, y + 3, x + 7, y + 5, GlyphShade(RGB(128, 128, 0), enabled));
    FillBox(dc, x + 1, y + 4, x + 14, y + 13, GlyphShade(RGB(128, 128, 0), enabled));
    // The flap's lowest left corner is at x + 1, so the glyph's left column stays unpainted.
    // MakeGlyphBitmap needs that, as it takes the bottom-left pixel for the background.
    POINT flap[] = {{x + 3, y + 7}, {x + 15, y + 7}, {x + 13, y + 13}, {x + 1, y + 13}};
    ScopedPen pen(dc, GlyphShade(RGB(0, 0, 0), enabled));
    ScopedBrush brush(dc, GlyphShade(RGB(255, 255, 0), enabled));
    Polygon(dc, flap, 4);
}

// A 16 x 16 bitmap of `paint` for a speed button: its bottom-left pixel, the background, is the
// colour the button leaves transparent.
HBITMAP MakeGlyphBitmap(GlyphPainter paint) {
    // The bitmap is made from the screen DC, not the memory DC: a new memory DC holds a monochrome
    // bitmap, and one compatible with it would lose the colours.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // Magenta fills the whole square before the painter runs. A painter must leave the bottom-left
    // pixel alone and must not use this colour for visible parts, or they would turn transparent
    // too.
    FillBox(mem, 0, 0, 16, 16, RGB(255, 0, 255));
    paint(mem, 0, 0, true);
    // The bitmap has to be selected out before the DC goes, because it lives on as the return
    // value. The caller owns it and frees it with DeleteObject.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The bar runs its caption clock now.
void RunBarCaptionClock() {
    if (g_bar) g_bar->RunCaptionClock();
}

// The record's texts are short strings: at most 255 characters are kept.
std::string ShortText(const Control& edit) { return edit.Text().substr(0, kMaxTextLength); }

std::string Quoted(const std::string& path) {
    // Only a blank triggers the quotes: C:\Tools\a.exe stays as it is, while C:\My Tools\a.exe is
    // returned with a quote at each end.
    if (path.find(' ') == std::string::npos) return path;
    return "\"" + path + "\"";
}

}  // namespace

// Collects the control definitions in one table and passes it to Create last, together with the
// file dialogs. A ref ties a control to the member through which the other methods reach it. The
// window itself is deferred, which is why the text getters ask Deferred() before they touch a
// control.
TSetupDlg::TSetupDlg() {
    // These handlers are bound once because several controls share them. The clock and browse
    // handlers find out which control fired by comparing the sender's address with the members, so
    // a new button on one of them also needs its own ref and a case in the handler.
    const DrawItemEvent drawItem = Bind(&TSetupDlg::AvailButtonsDrawItem);
    const NotifyEvent clock = Bind(&TSetupDlg::RadioButton4Click);
    const NotifyEvent dfltBrowse = Bind(&TSetupDlg::DfltCalBtnClick);
    const NotifyEvent runBrowse = Bind(&TSetupDlg::Browse1Click);
    const NotifyEvent save = Bind(&TSetupDlg::SaveBntClick);
    // Each page name is used twice, as the name of the panel and as the parent of the controls on
    // it, so both have to come from the same constant.
    const char* general = "GeneralPage";
    const char* imports = "ImportPage";
    const char* alarms = "AlarmsPage";

    // clang-format off
    // clang-format off
    std::vector<ControlDef> c = {
        // The notebook and its pages fill the dialog above the tab set.
        {.kind = Make<Notebook>(), .name = "Notebook1", .w = kClientWidth, .h = 252,
         .ref = &notebook_},
        {.kind = Make<Panel>(), .name = general, .w = kClientWidth, .h = 252,
         .parent = "Notebook1"},
        {.kind = Make<Panel>(), .name = imports, .w = kClientWidth, .h = 252, .hidden = true,
         .parent = "Notebook1"},
        {.kind = Make<Panel>(), .name = alarms, .w = kClientWidth, .h = 252, .hidden = true,
         .parent = "Notebook1"},
        {.kind = Make<TabSet>(), .name = "TabSet1",
         .caption = "General Options|Import/Export|Alarms", .x = 0, .y = 253, .w = 336, .h = 28,
         .handlers = {.onClick = Bind(&TSetupDlg::TabClick)}, .ref = &tabs_},
        {.kind = PictureButton::With(PaintCloseGlyph), .name = "CloseBtn", .caption = "&Close",
         .x = 342, .y = 254, .w = 78, .h = 25,
         .handlers = {.onClick = Bind(&TSetupDlg::CloseBtnClick)}},

        // --- General Options -----------------------------------------------------------------
        {.kind = Make<GroupBox>(), .name = "GroupBox4", .caption = "Caption Clock", .x = 8,
         .y = 6, .w = 140, .h = 98, .parent = general},
        {.kind = Make<RadioButton>(), .name = "RadioButton1", .caption = "No Clock", .x = 18,
         .y = 24, .w = 120, .h = 17, .style = WS_GROUP, .handlers = {.onClick = clock},
         .parent = general, .ref = &clockRadios_[0]},
        {.kind = Make<RadioButton>(), .name = "RadioButton2", .caption = "Time Only",
         .x = 18, .y = 42, .w = 120, .h = 17, .handlers = {.onClick = clock},
         .parent = general, .ref = &clockRadios_[1]},
        {.kind = Make<RadioButton>(), .name = "RadioButton3", .caption = "Date Only",
         .x = 18, .y = 60, .w = 120, .h = 17, .handlers = {.onClick = clock},
         .parent = general, .ref = &clockRadios_[2]},
        {.kind = Make<RadioButton>(), .name = "RadioButton4", .caption = "Time and Date",
         .x = 18, .y = 78, .w = 120, .h = 17, .handlers = {.onClick = clock},
         .parent = general, .ref = &clockRadios_[3]},
        {.kind = Make<CheckBox>(), .name = "StayTopChk", .caption = "Stay On Top", .x = 18,
         .y = 114, .w = 120, .h = 17, .style = WS_GROUP,
         .handlers = {.onClick = Bind(&TSetupDlg::StayTopChkClick)}, .parent = general,
         .ref = &stayTopChk_},
        {.kind = PictureButton::With(PaintSaveGlyph), .name = "SaveBnt", .caption = "&Save",
         .x = 18, .y = 208, .w = 100, .h = 30, .handlers = {.onClick = save},
         .parent = general},
        {.kind = Make<Label>(), .name = "Label1", .caption = "Available Buttons", .x = 160,
         .y = 6, .w = kButtonListWidth, .h = 14, .parent = general},
        {.kind = Make<DragListBox>(), .name = "AvailButtons", .x = 160, .y = 22,
         .w = kButtonListWidth, .h = 30, .style = kButtonListStyle,
         .handlers = {.onMouseDown = Bind(&TSetupDlg::AvailButtonsMouseDown),
                      .onDrawItem = drawItem},
         .itemHeight = kButtonListItemHeight, .parent = general,
         .hint = "Drag buttons to \"Custom Menu\"", .ref = &availButtons_},
        {.kind = Make<Label>(), .name = "Label2", .caption = "Custom Menu Buttons", .x = 160,
         .y = 60, .w = kButtonListWidth, .h = 14, .parent = general},
        {.kind = Make<DragListBox>(), .name = "CustomMenu", .x = 160, .y = 76,
         .w = kButtonListWidth, .h = 30, .style = kButtonListStyle,
         .handlers = {.onMouseDown = Bind(&TSetupDlg::CustomMenuMouseDown),
                      .onDrawItem = drawItem},
         .itemHeight = kButtonListItemHeight, .parent = general,
         .hint = "Drag to reorder, or drag to \"Available Buttons\" to remove",
         .ref = &customMenu_},
        {.kind = Make<Label>(), .name = "Label3", .caption = "Default Calendar:", .x = 160,
         .y = 118, .w = 200, .h = 14, .parent = general},
        {.kind = Make<Edit>(), .name = "DefaultCalendar", .x = 160, .y = 134, .w = 188,
         .h = 20, .parent = general, .ref = &defaultCalendar_},
        {.kind = Make<SpeedButton>(), .name = "DfltCalBtn", .x = 352, .y = 134, .w = 25,
         .h = 20, .handlers = {.onClick = dfltBrowse}, .parent = general, .ref = &dfltCalBtn_},
        {.kind = Make<Label>(), .name = "Label4", .caption = "Default Phone:", .x = 160,
         .y = 164, .w = 200, .h = 14, .parent = general},
        {.kind = Make<Edit>(), .name = "DefaultPhone", .x = 160, .y = 180, .w = 188, .h = 20,
         .parent = general, .ref = &defaultPhone_},
        {.kind = Make<SpeedButton>(), .name = "DfltPhoneBtn", .x = 352, .y = 180, .w = 25,
         .h = 20, .handlers = {.onClick = dfltBrowse}, .parent = general, .ref = &dfltPhoneBtn_},

        // --- Import/Export -------------------------------------------------------------------
        {.kind = Make<Label>(), .name = "Label5", .caption = "Import data from:", .x = 18,
         .y = 12, .w = 200, .h = 14, .parent = imports},
        {.kind = Make<Button>(), .name = "Imp5Phone", .caption = "Zelkit 5.0 Phonebook",
         .x = 18, .y = 30, .w = 170, .h = 28,
         .handlers = {.onClick = Bind(&TSetupDlg::Imp5PhoneClick)}, .parent = imports},
        {.kind = Make<Button>(), .name = "Imp5Cal", .caption = "Zelkit 5.0 Calendar",
         .x = 200, .y = 30, .w = 170, .h = 28,
         .handlers = {.onClick = Bind(&TSetupDlg::Imp5CalClick)}, .parent = imports},
        {.kind = Make<Label>(), .name = "Label6", .caption = "Export data to:", .x = 18,
         .y = 78, .w = 200, .h = 14, .parent = imports},
        {.kind = Make<Button>(), .name = "ExportPhone", .caption = "Phonebook as ASCII",
         .x = 18, .y = 96, .w = 170, .h = 28,
         .handlers = {.onClick = Bind(&TSetupDlg::ExportPhoneClick)}, .parent = imports},
        {.kind = Make<Label>(), .name = "Label7", .caption = "Create blank files:", .x = 18,
         .y = 144, .w = 200, .h = 14, .parent = imports},
        {.kind = Make<Button>(), .name = "NewPhone", .caption = "New Phonebook", .x = 18,
         .y = 162, .w = 170, .h = 28,
         .handlers = {.onClick = Bind(&TSetupDlg::NewPhoneClick)}, .parent = imports},
        {.kind = Make<Button>(), .name = "NewCal", .caption = "New Calendar", .x = 200,
         .y = 162, .w = 170, .h = 28,
         .handlers = {.onClick = Bind(&TSetupDlg::NewCalClick)}, .parent = imports},
    };
    // clang-format on
    // --- Alarms: three groups side by side --------------------------------------------------
    for (int n = 0; n < kAlarmCount; ++n) {
        // The names come from the constant table, while the refs below point into alarms_[n]. Both
        // use the same index as Globals().Alarms, so the order of the alarms must agree in all
        // three.
        const AlarmNames& a = kAlarmNames[n];
        AlarmControls& r = alarms_[n];
        // The groups are 132 wide and 138 apart, which leaves a gap of 6: n = 0, 1, 2 gives x = 8,
        // 146, 284. The third ends at 416, inside the client width of 426.
        const int x = 8 + n * 138;
        const std::string caption = "Alarm #" + std::to_string(n + 1);
        c.push_back({.kind = Make<GroupBox>(),
                     .name = a.group,
                     .caption = caption,
                     .x = x,
                     .y = 6,
                     .w = 132,
                     .h = 190,
                     .parent = alarms});
        c.push_back({.kind = Make<CheckBox>(),
                     .name = a.enabled,
                     .caption = "Enabled",
                     .x = x + 10,
                     .y = 24,
                     .w = 100,
                     .h = 17,
                     .style = WS_GROUP,
                     .parent = alarms,
                     .ref = &r.enabled});
        // FormShow fills this field with FormatTime and Save reads it back with ParseTime, so the
        // mask has to fit the text format of both.
        c.push_back({.kind = MaskEdit::Factory(kTimeMask, CharCase::Lower),
                     .name = a.time,
                     .x = x + 10,
                     .y = 46,
                     .w = 64,
                     .h = 21,
                     .style = WS_GROUP,
                     .parent = alarms,
                     .ref = &r.time});
        // WS_GROUP starts a new radio group here, and the one on the message edit below ends it.
        // All the alarms share one parent page, so without these marks choosing Run in one alarm
        // would clear the choice in another.
        c.push_back({.kind = Make<RadioButton>(),
                     .name = a.message,
                     .caption = "Message",
                     .x = x + 10,
                     .y = 76,
                     .w = 100,
                     .h = 17,
                     .style = WS_GROUP,
                     .parent = alarms,
                     .ref = &r.message});
        c.push_back({.kind = Make<RadioButton>(),
                     .name = a.run,
                     .caption = "Run",
                     .x = x + 10,
                     .y = 96,
                     .w = 100,
                     .h = 17,
                     .parent = alarms,
                     .ref = &r.run});
        c.push_back({.kind = Make<Edit>(),
                     .name = a.messageEdit,
                     .x = x + 10,
                     .y = 122,
                     .w = 112,
                     .h = 21,
                     .style = WS_GROUP,
                     .parent = alarms,
                     .ref = &r.messageEdit});
        c.push_back({.kind = Make<Edit>(),
                     .name = a.runEdit,
                     .x = x + 10,
                     .y = 154,
                     .w = 84,
                     .h = 21,
                     .parent = alarms,
                     .ref = &r.runEdit});
        // The button ends at x + 97 + 25 = x + 122, in line with the message edit above it, which
        // runs from x + 10 for 112. The run edit is shorter to make room and ends at x + 94.
        c.push_back({.kind = Make<SpeedButton>(),
                     .name = a.browse,
                     .x = x + 97,
                     .y = 154,
                     .w = 25,
                     .h = 21,
                     .handlers = {.onClick = runBrowse},
                     .parent = alarms,
                     .ref = &r.browse});
    }
    // Sits at the same place as the Save button of the general page and runs the same handler, so
    // either button saves the choices of both pages. They do not collide, as the notebook shows
    // one page at a time.
    c.push_back({.kind = PictureButton::With(PaintSaveGlyph),
                 .name = "BitBtn1",
                 .caption = "&Save",
                 .x = 18,
                 .y = 208,
                 .w = 100,
                 .h = 30,
                 .handlers = {.onClick = save},
                 .parent = alarms});
    // clang-format on

    // clang-format off
    const FileDialogDef dialogs[] = {
        {.name = "OpenDialog1",
         .filter = "phone books|*.pho|all files (*.*)|*.*",
         .options = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST},
        {.name = "SaveDialog1", .options = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, .save = true},
        {.name = "BrowseRunDlg",
         .title = "Browse Alarm Run",
         .defaultExt = "exe",
         .filter = "Executable (exe,com,bat)|*.exe;*.com;*.bat|All Files (*.*)|*.*",
         .options = OFN_HIDEREADONLY},
    };
    // clang-format on
    Create({.className = "TSetupDlg",
            .caption = "Zelkit Setup",
            .style = kDialogStyle,
            .exStyle = kDialogExStyle,
            .x = 0,
            .y = 0,
            .client = {kClientWidth, kClientHeight},
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TSetupDlg::FormCreate),
                         .onShow = Bind(&TSetupDlg::FormShow),
                         .onHide = Bind(&TSetupDlg::FormHide)},
            .font = {"MS Sans Serif", 11, FW_BOLD},
            .deferWindow = true},
           c, {}, {}, dialogs);
}

TSetupDlg::~TSetupDlg() {
    // The handle is created in FormCreate, so it can still be null if that never ran. The buttons
    // share this one bitmap, and it is deleted once, here.
    if (browseGlyph_) DeleteObject(browseGlyph_);
}

void TSetupDlg::FormCreate(Component&) {
    // The page names are the tab captions, and TabClick uses the tab index directly as the page
    // index. The tabs and the page panels must therefore stay in the same order.
    notebook_->SetPageNames(tabs_->Tabs());
    notebook_->SetPageIndex(0);
    for (DragListBox* list : {&*availButtons_, &*customMenu_}) {
        list->ClearItems();
        // The integer division gives 217 / 9 = 24 pixels for a column, so nine glyph cells fit
        // side by side and one pixel is left over.
        list->SetColumnWidth(kButtonListWidth / kButtonListColumns);
        list->SetColor(GetSysColor(COLOR_BTNFACE));
        // Both lists use the same test for what may be dropped. Only the drop handlers differ, as
        // one removes a button and the other inserts or moves it.
        list->onDragOver = Bind(&TSetupDlg::AvailButtonsDragOver);
    }
    availButtons_->onDragDrop = Bind(&TSetupDlg::AvailButtonsDragDrop);
    customMenu_->onDragDrop = Bind(&TSetupDlg::CustomMenuDragDrop);
    browseGlyph_ = MakeGlyphBitmap(PaintFolderGlyph);
    dfltCalBtn_->SetGlyph(browseGlyph_);
    dfltPhoneBtn_->SetGlyph(browseGlyph_);
    for (AlarmControls& a : alarms_) a.browse->SetGlyph(browseGlyph_);
}

// Imitates a user's click for a state set by the program: changing the check mark in code does not
// run the handler, so it is called here. If the control already has the wanted state, nothing
// happens and the handler is not run.
void TSetupDlg::SetCheckedAndClick(ButtonControl& c, bool checked,
                                   void (TSetupDlg::*click)(Component&)) {
    if (c.Checked() == checked) return;
    c.SetChecked(checked);
    (this->*click)(c);
}

// Reloads the controls from Globals() at every show. Alarm fields that were edited but not saved
// are thus replaced by the stored values.
void TSetupDlg::FormShow(Component&) {
    GlobalSettings& g = Globals();
    SetCheckedAndClick(*stayTopChk_, g.StayOnTop, &TSetupDlg::StayTopChkClick);
    // A stored value outside 0 to 3 has no radio button and would index past the array, so the
    // buttons are then left as they are.
    if (g.CaptionClock >= 0 && g.CaptionClock < 4) {
        // Radio buttons set from the program do not clear their group: the others go first.
        for (int i = 0; i < 4; ++i)
            if (i != g.CaptionClock) clockRadios_[i]->SetChecked(false);
        // With CaptionClock = 2, buttons 0, 1 and 3 are cleared above and button 2 is checked
        // here. The handler then stores 2 again and starts the bar's clock, unless the button was
        // already checked.
        SetCheckedAndClick(*clockRadios_[g.CaptionClock], true, &TSetupDlg::RadioButton4Click);
    }
    defaultPhone_->SetText(g.DefaultPhone);
    defaultCalendar_->SetText(g.DefaultCalendar);

    DragListBox& avail = *availButtons_;
    avail.ClearItems();
    for (const char* code : kToolCodes) avail.AddObject(code, ToolObject(code));
    DragListBox& custom = *customMenu_;
    custom.ClearItems();
    // Codes in the settings that are not tool codes are left out, since they have no glyph and no
    // bar button. The order of the rest is kept, because it is the order of the custom menu.
    for (const std::string& code : g.Buttons)
        if (IsToolCode(code)) custom.AddObject(code, ToolObject(code));

    for (int n = 0; n < kAlarmCount; ++n) {
        AlarmControls& a = alarms_[n];
        const AlarmEntry& alarm = g.Alarms[n];
        a.enabled->SetChecked(alarm.Enabled);
        a.time->SetValue(FormatTime(alarm.Time));
        a.run->SetChecked(alarm.Action != 0);
        a.message->SetChecked(alarm.Action == 0);
        a.messageEdit->SetText(alarm.Message);
        a.runEdit->SetText(alarm.Run);
    }
}

// Hiding applies the default files and the button list even when Save was not pressed. It does not
// write the file; SaveBntClick does that.
void TSetupDlg::FormHide(Component&) { RefreshGlobalSetup(); }

void TSetupDlg::CloseBtnClick(Component&) { Close(); }

void TSetupDlg::TabClick(Component&) { notebook_->SetPageIndex(tabs_->TabIndex()); }

// Serves all four clock buttons. The index of the button that sent the click is the stored value,
// so the order of clockRadios_ defines the meaning of CaptionClock.
void TSetupDlg::RadioButton4Click(Component& sender) {
    for (int i = 0; i < 4; ++i)
        if (&sender == &*clockRadios_[i]) Globals().CaptionClock = static_cast<int16_t>(i);
    RunBarCaptionClock();
}

void TSetupDlg::StayTopChkClick(Component&) { Globals().StayOnTop = stayTopChk_->Checked(); }

// --- the button lists ------------------------------------------------------------------------

void TSetupDlg::StartDrag(Component& sender, MouseButton button, int x, int y) {
    auto& list = dynamic_cast<DragListBox&>(sender);
    const int item = list.ItemAt(x, y);
    // A press beside the items gives a negative index and starts no drag, and neither does any
    // button but the left one.
    if (button != MouseButton::Left || item < 0) return;
    // The item must be selected before the drag begins: the drop handlers learn what is being
    // dragged from the source list's ItemIndex.
    list.SetItemIndex(item);
    list.BeginDrag(false);
}

void TSetupDlg::AvailButtonsMouseDown(Component& sender, MouseButton button, UINT, int x, int y) {
    StartDrag(sender, button, x, y);
}

void TSetupDlg::CustomMenuMouseDown(Component& sender, MouseButton button, UINT, int x, int y) {
    StartDrag(sender, button, x, y);
}

void TSetupDlg::AvailButtonsDragOver(DragListBox&, Control& source, int, int, bool& accept) {
    // Any list box is accepted as a source, which allows moves between the lists as well as
    // reordering inside the custom menu. The drop handlers sort out the cases that should change
    // nothing.
    accept = dynamic_cast<ListBox*>(&source) != nullptr;
}

void TSetupDlg::AvailButtonsDragDrop(DragListBox&, Control& source, int, int) {
    auto* from = dynamic_cast<ListBox*>(&source);
    // Only items from the custom menu are removed by a drop here. Nothing is added in return,
    // because this list already shows every tool code, and a drag that starts and ends in it has
    // no effect.
    if (!from || from->Name() != "CustomMenu") return;
    const int selected = from->ItemIndex();
    if (selected >= 0) from->DeleteItem(selected);
}

// Adds a button at the drop point or moves it there if the menu already has it, so a drop never
// adds a second copy. The new item is inserted first and the old one deleted last, which is why
// the indexes need correcting in between.
void TSetupDlg::CustomMenuDragDrop(DragListBox& sender, Control& source, int x, int y) {
    auto* from = dynamic_cast<DragListBox*>(&source);
    if (!from || from->ItemIndex() < 0) return;
    // Text and object are copied before the list changes, because source and target can be the
    // same list and an insert shifts the index of the selected item.
    const std::string s = from->Item(from->ItemIndex());
    const LPARAM o = from->Object(from->ItemIndex());
    int target = sender.ItemAt(x, y);
    int old = -1;
    for (int i = 0, n = sender.ItemCount(); i < n && old < 0; ++i)
        if (sender.Item(i) == s) old = i;
    // A drop beside the items appends the button at the end. The old copy keeps its index then,
    // since nothing was inserted before it.
    if (target == -1) {
        sender.AddObject(s, o);
    } else {
        // Moving down, the item has to land behind the target to end up in its place. In A B C D,
        // dropping A on C raises target from 2 to 3, giving A B C A D, and deleting index 0 leaves
        // B C A D.
        if (old != -1 && target >= old) ++target;
        sender.InsertObject(target, s, o);
        // Moving up, the insert pushes the old copy one place down. In A B C D, dropping D on B
        // gives A D B C D, so old goes from 3 to 4 and the deletion leaves A D B C.
        if (old >= target) ++old;
    }
    if (old >= 0) sender.DeleteItem(old);
}

void TSetupDlg::AvailButtonsDrawItem(Control& sender, int index, HDC dc, const RECT& r, UINT) {
    // Windows asks for item -1 when an owner-drawn list is empty, and there is no item to paint
    // then.
    if (index < 0) return;
    {
        const auto line = [dc](COLORREF colour, int x1, int y1, int x2, int y2) {
            ScopedPen pen(dc, colour);
            MoveToEx(dc, x1, y1, nullptr);
            LineTo(dc, x2, y2);
        };
        line(RGB(0, 0, 0), r.right - 1, r.top, r.right - 1, r.bottom - 1);
        line(RGB(255, 255, 255), r.left, r.top, r.right - 2, r.top);
        line(RGB(255, 255, 255), r.left, r.top, r.left, r.bottom - 2);
        line(RGB(128, 128, 128), r.right - 2, r.bottom - 2, r.left, r.bottom - 2);
        line(RGB(128, 128, 128), r.right - 2, r.bottom - 2, r.right - 2, r.top);
    }
    auto& list = dynamic_cast<DragListBox&>(sender);
    LPARAM object = list.Object(index);
    if (object == 0) object = ToolObject(list.Item(index));  // an item added without one
    // Without a bar the cell keeps just its frame. The range check comes before the minus one
    // below, which turns the item object back into an index into kToolCodes.
    if (!g_bar || object <= 0 || object > static_cast<LPARAM>(kToolCodes.size())) return;
    HBITMAP glyph = g_bar->GlyphButton(static_cast<std::size_t>(object - 1)).Glyph();
    if (!glyph) return;
    // As the bar's buttons draw it: the colour of the bottom-left pixel is transparent.
    DrawTransparentBitmap(dc, r.left + 3, r.top + 4, glyph);
}

// --- browsing ----------------------------------------------------------------------------------

void TSetupDlg::DfltCalBtnClick(Component& sender) {
    const bool calendar = &sender == &*dfltCalBtn_;
    Edit& edit = calendar ? *defaultCalendar_ : *defaultPhone_;
    FileDialog& dlg = FindDialog("OpenDialog1");
    // Settings() gives access to the dialog's own definition, so changes stay for the next use. As
    // both browse buttons share this dialog, extension, filter, directory and title have to be set
    // on every call.
    FileDialogDef& d = dlg.Settings();
    d.defaultExt = "DBF";
    // Only the name offered to the dialog is cut: a path of 90 characters is passed on as its
    // first 79. The edit keeps its full text unless a file is chosen.
    dlg.fileName = edit.Text().substr(0, kMaxDialogFileName);
    if (calendar) {
        d.filter = "Calendar (*.dbf)|*.dbf|All Files (*.*)|*.*";
        d.initialDir = Globals().CalendarDir;
        d.title = "Browse Default Calendar";
    } else {
        d.filter = "Phonebook (*.dbf)|*.dbf|All Files (*.*)|*.*";
        d.initialDir = Globals().PhoneDir;
        d.title = "Browse Default Phonebook";
    }
    if (dlg.Execute()) edit.SetText(dlg.fileName);
}

void TSetupDlg::Browse1Click(Component& sender) {
    FileDialog& dlg = FindDialog("BrowseRunDlg");
    if (!dlg.Execute()) return;
    for (AlarmControls& a : alarms_) {
        if (&sender != &*a.browse) continue;
        // Quoted when it holds blanks, so that the alarm starts this program and not the first
        // word of its path.
        a.runEdit->SetText(Quoted(dlg.fileName));
        // Choosing a program also switches the alarm to Run. Both buttons are set because checking
        // one in code does not clear the other.
        a.message->SetChecked(false);
        a.run->SetChecked(true);
    }
}

// --- saving ------------------------------------------------------------------------------------

void TSetupDlg::SaveBntClick(Component&) {
    // Copies the controls into Globals() and then writes the file. The assignments go field by
    // field over all alarms, so when a time stops the save, the default files and Enabled flags
    // are already stored, while Action, Message and Run still have their old values.
    GlobalSettings& g = Globals();
    g.DefaultPhone = ShortText(*defaultPhone_);
    g.DefaultCalendar = ShortText(*defaultCalendar_);
    for (int n = 0; n < kAlarmCount; ++n) g.Alarms[n].Enabled = alarms_[n].enabled->Checked();
    // A time that does not parse stops the save here, before the file is touched.
    for (int n = 0; n < kAlarmCount; ++n) g.Alarms[n].Time = ParseTime(alarms_[n].time->Value());
    // Zero shows the message and one runs the program. FormShow reads it the same way, treating
    // any value but zero as Run.
    for (int n = 0; n < kAlarmCount; ++n)
        g.Alarms[n].Action = alarms_[n].message->Checked() ? 0 : 1;
    for (int n = 0; n < kAlarmCount; ++n) g.Alarms[n].Message = ShortText(*alarms_[n].messageEdit);
    for (int n = 0; n < kAlarmCount; ++n) g.Alarms[n].Run = ShortText(*alarms_[n].runEdit);
    ScopedHourglass hourglass;
    SaveGlobalSettings(CustomMenuCodes());
}

// --- blank tables and export -------------------------------------------------------------------

void TSetupDlg::ConnectTables(SetupTables tables) { g_tables = std::move(tables); }

// Needs ConnectTables to have been called with a calendar creator. Otherwise it throws
// std::logic_error before anything is created.
void TSetupDlg::CreateBlankCalendar(const std::string& fileName) {
    if (!g_tables.createBlankCalendar)
        throw std::logic_error("setup: no calendar tables connected");
    g_tables.createBlankCalendar(fileName);
}

void TSetupDlg::CreateBlankPhonebook(const std::string& fileName) {
    if (!g_tables.createBlankPhonebook)
        throw std::logic_error("setup: no phone book tables connected");
    g_tables.createBlankPhonebook(fileName);
}

void TSetupDlg::NewCalClick(Component&) {
    FileDialog& dlg = FindDialog("SaveDialog1");
    // The same save dialog serves new calendars and new phone books, so each handler sets all the
    // fields that differ.
    FileDialogDef& d = dlg.Settings();
    d.defaultExt = "DBF";
    d.filter = "6.0 Calendar(*.dbf)|*.dbf";
    d.initialDir = Globals().CalendarDir;
    d.title = "Save New Calendar To";
    // The dialog object keeps the last chosen name, and without this the file created before would
    // be offered again.
    dlg.fileName.clear();
    if (!dlg.Execute()) return;
    ScopedHourglass hourglass;
    CreateBlankCalendar(dlg.fileName);
}

void TSetupDlg::NewPhoneClick(Component&) {
    FileDialog& dlg = FindDialog("SaveDialog1");
    FileDialogDef& d = dlg.Settings();
    d.defaultExt = "DBF";
    d.filter = "6.0 Phone (*.dbf)|*.dbf";
    d.initialDir = Globals().PhoneDir;
    d.title = "Save New Phonebook To";
    dlg.fileName.clear();
    if (!dlg.Execute()) return;
    ScopedHourglass hourglass;
    CreateBlankPhonebook(dlg.fileName);
}

void TSetupDlg::ExportPhoneClick(Component&) {
    MessageDlg("Sorry, not working yet.", MsgDlgType::Information, MB_OK);
}

// --- the settings ------------------------------------------------------------------------------

namespace {
std::string g_settingsDir;
}

void TSetupDlg::SetSettingsDirectory(std::string dir) { g_settingsDir = std::move(dir); }

void TSetupDlg::ReadDefaultOptions() {
    // With no directory set, LoadGlobalSettings decides where to read. Otherwise the file in the
    // given directory is read straight into Globals(), so SetSettingsDirectory has to be called
    // before this method to have an effect.
    if (g_settingsDir.empty()) {
        LoadGlobalSettings();
        return;
    }
    Win32Profile file(SettingsFilePath(g_settingsDir));
    // The zk:: prefix is required: inside this class the plain name finds the member function,
    // which hides the one in the namespace.
    zk::ReadDefaultOptions(file, g_settingsDir, Globals());
}

std::string TSetupDlg::DefaultPhoneText() const {
    // While the window is deferred the edit is not read and the result is empty, so callers cannot
    // tell that state from a blank field.
    return Deferred() ? std::string() : defaultPhone_->Text();
}

std::string TSetupDlg::DefaultCalendarText() const {
    return Deferred() ? std::string() : defaultCalendar_->Text();
}

std::vector<std::string> TSetupDlg::CustomMenuCodes() const {
    // The texts of the list items are the tool codes themselves, so the list is returned as it
    // stands, in the order the user arranged. While the window is deferred the result is empty.
    if (Deferred()) return {};
    return customMenu_->Items();
}

void TSetupDlg::ConnectBar(SetupBar* bar) { g_bar = bar; }
SetupBar* TSetupDlg::Bar() { return g_bar; }

void TSetupDlg::RefreshGlobalSetup() {
    GlobalSettings& g = Globals();
    SetupBar* bar = g_bar;
    // Comes before the dialog is checked, so the bar follows the stored setting even when no
    // dialog exists.
    if (bar) bar->ApplyStayOnTop(g.StayOnTop);
    if (!SetupDlg) return;
    // Has to run before the layout below, because BarWidth and ButtonX both work from the settings
    // and would otherwise lay out the previous button list.
    TakeOverSetupChoices(g, SetupDlg->DefaultPhoneText(), SetupDlg->DefaultCalendarText(),
                         SetupDlg->CustomMenuCodes());
    if (!bar) return;
    // The width is left alone while the bar is in its first paint; the buttons are still placed in
    // that case.
    if (!bar->InFirstPaint()) bar->SetBarWidth(zk::BarWidth(g));
    // Every button is parked at x = -26 and the configured ones placed in their slots; each
    // button is moved once, straight to where it ends (nothing is drawn in between).
    for (std::size_t i = 0; i < kToolCodes.size(); ++i) {
        Control& b = bar->ToolButton(i);
        // ButtonX yields no position for a tool that is not configured. Otherwise the button goes
        // to that x at the top of the bar and keeps its own width and height.
        if (auto x = ButtonX(g, kToolCodes[i])) {
            RECT r = b.Bounds();
            b.SetBounds(*x, 0, r.right - r.left, r.bottom - r.top);
        } else {
            b.SetLeft(-26);
        }
    }
}

}  // namespace zk
