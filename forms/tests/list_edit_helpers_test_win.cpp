// The list and edit helpers (forms/lists_win.h, forms/edits_win.h) on real LISTBOX and EDIT
// controls under Wine.
#include <windows.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "forms/form_win.h"
#include "forms/tests/fake_ui_win.h"

namespace zk {
namespace {

// Neither test calls Show: the controls only need window handles that take messages.
class HelperForm : public Form {
  public:
    HelperForm() {
        // clang-format off
        const ControlDef controls[] = {
            {.kind = Make<ListBox>(), .name = "List", .x = 5, .y = 5, .w = 120, .h = 100,
             .style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, .itemHeight = 20},
            {.kind = Make<Edit>(), .name = "Ed", .x = 5, .y = 120, .w = 120, .h = 22},
        };
        // clang-format on
        Create({.className = "THelperForm",
                .caption = "Helpers",
                .x = 50,
                .y = 50,
                .w = 200,
                .h = 200},
               controls);
    }
};

// Goes through WM_CHAR so that the edit applies its limit, selection and read-only state as for
// the keyboard; WM_SETTEXT would pass by the limit.
void Type(Control& edit, const std::string& text) {
    // The cast keeps a character above 127 from being sign-extended into WPARAM.
    for (char c : text) SendMessageA(edit.Handle(), WM_CHAR, static_cast<unsigned char>(c), 1);
}

TEST(ListHelpers, ItemsAreFoundByPointAndRectangleAndScrolledByTopIndex) {
    HelperForm f;
    auto& list = f.FindControlAs<ListBox>("List");
    // Twelve rows of 20 pixels overfill the 100 pixel list, so it can scroll.
    for (int i = 0; i < 12; ++i) list.AddItem("item " + std::to_string(i));
    const struct {
        POINT at;
        int item;
    } cases[] = {{{10, 1}, 0}, {{10, 19}, 0}, {{10, 21}, 1}, {{10, 85}, 4}};
    // With item 0 on top the row is y / 20: 19 gives 0, 21 gives 1, 85 gives 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.y);
        EXPECT_EQ(ItemAtPoint(list, c.at), c.item);
    }
    RECT r = ItemRect(list, 2);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_THROW(ItemRect(list, 12), std::out_of_range);
    EXPECT_EQ(TopIndex(list), 0);
    SetTopIndex(list, 5);
    EXPECT_EQ(TopIndex(list), 5);
    // The point that gave item 0 before scrolling now gives the new top item.
    EXPECT_EQ(ItemAtPoint(list, {10, 1}), 5);
    // Below the last item.
    list.ClearItems();
    list.AddItem("only");
    // The one item covers y 0 to 20, so 50 hits nothing.
    EXPECT_EQ(ItemAtPoint(list, {10, 50}), -1);
}

TEST(EditHelpers, LimitSelectionReadOnlyAndModifiedThroughTheEditsMessages) {
    HelperForm f;
    Control& ed = f.FindControl("Ed");
    SetTextLimit(ed, 4);
    Type(ed, "abcdef");
    EXPECT_EQ(ed.Text(), "abcd");
    EXPECT_TRUE(Modified(ed));
    SetModified(ed, false);
    EXPECT_FALSE(Modified(ed));
    SetSelection(ed, 1, 3);
    EditSelection sel = Selection(ed);
    EXPECT_EQ(sel.start, 1);
    EXPECT_EQ(sel.end, 3);
    // The end is exclusive: 1 to 3 covers "bc", leaving "a", "X", "d".
    Type(ed, "X");  // replaces the selection
    EXPECT_EQ(ed.Text(), "aXd");
    SetReadOnly(ed, true);
    Type(ed, "Y");
    EXPECT_EQ(ed.Text(), "aXd");
    SetReadOnly(ed, false);
    SetTextLimit(ed, 0);  // the system's limit again
    // The caret was left after the X; without this move the digits would land before the "d".
    SetSelection(ed, 3, 3);
    Type(ed, "12345");
    EXPECT_EQ(ed.Text(), "aXd12345");
}

}  // namespace
}  // namespace zk
