/*
 * Shows a caption such as "A|B" as the tabs of a standard tab control and reports the user's
 * choice to the form. The constructor only keeps the caption and picks the window class and
 * styles, since tabs need a window; Created then splits the text and fills the control. From there
 * on the window itself holds the tabs and the current index, and the accessors ask it by message.
 */
#include "forms/tab_set_win.h"

#include "forms/form_win.h"
#include "forms/internal_win.h"

// After windows.h, which it needs.
#include <commctrl.h>

namespace zk {

TabSet::TabSet(Form& owner, const ControlDef& def) : Control(owner, def), design_(def.caption) {
    if (!detail::CommonControlsLoaded())
        throw std::runtime_error("forms: the tab control (comctl32.dll) is not available");
    UseWindowClass(WC_TABCONTROLA);
    AddStyle(TCS_BOTTOM | TCS_FOCUSNEVER | WS_CLIPSIBLINGS);
}

void TabSet::Created() {
    std::vector<std::string> tabs;
    std::size_t start = 0;
    // A trailing bar gives an empty last tab: for "A|" start becomes 2, equal to the size, and one
    // more round runs. An empty caption gives no tabs.
    while (!design_.empty() && start <= design_.size()) {
        const std::size_t bar = design_.find('|', start);
        tabs.push_back(design_.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    SetWindowTextA(Handle(), "");
    SetTabs(tabs);
}

std::vector<std::string> TabSet::Tabs() const {
    std::vector<std::string> tabs;
    const int n = static_cast<int>(Send(TCM_GETITEMCOUNT));
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        Send(TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        tabs.push_back(text);
    }
    return tabs;
}

void TabSet::SetTabs(const std::vector<std::string>& tabs) {
    Send(TCM_DELETEALLITEMS);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(tabs[i].c_str());
        Send(TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    if (!tabs.empty()) SetTabIndex(0);
}

int TabSet::TabIndex() const { return static_cast<int>(Send(TCM_GETCURSEL)); }

// TCM_SETCURSEL sends no TCN_SELCHANGE, so OnNotify is not reached from here.
void TabSet::SetTabIndex(int index) { Send(TCM_SETCURSEL, index); }

bool TabSet::OnNotify(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) return false;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr->code == TCN_SELCHANGE) {
        if (Handlers().onClick) Handlers().onClick(*this);
        result = 0;
        return true;
    }
    return false;
}

}  // namespace zk
