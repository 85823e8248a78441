// The navigator: a row of flat buttons that move and edit a DataSource's cursor: first, prior,
// next, last, insert, delete, post and cancel, each with its hint. A button is enabled when its
// action makes sense (prior at the beginning, post in browse state do not). Delete asks
// "Delete record?" first.
//
//     zk::DbNavigator Navigator{DataSource1};
//     ... controls of the form's table, after the container:
//     auto nav = Navigator.Controls("DBNavigator", 268, 2, 201, 18, "Panel1");
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dbforms/data_source.h"
#include "forms/custom_control_win.h"
#include "forms/form_win.h"

namespace zk {

enum class NavigateBtn { First, Prior, Next, Last, Insert, Delete, Post, Cancel };
inline constexpr int kNavigateBtnCount = 8;

class NavButton;

class DbNavigator : public DataLink {
  public:
    explicit DbNavigator(DataSource& source);
    ~DbNavigator() override;
    DbNavigator(const DbNavigator&) = delete;
    DbNavigator& operator=(const DbNavigator&) = delete;

    // The control definitions: a Panel named `name` at (x, y, w, h) in `parent` ("" the form),
    // holding the eight buttons side by side, named name + "First", "Prior", "Next", "Last",
    // "Insert", "Delete", "Post", "Cancel", with the hints "First record", "Prior record",
    // "Next record", "Last record", "Insert record", "Delete record", "Post edit",
    // "Cancel edit".
    std::vector<ControlDef> Controls(const std::string& name, int x, int y, int w, int h,
                                     const std::string& parent = {});

    // Carries out the button's action on the cursor (as a click does, also when disabled:
    // the table refuses what it cannot do).
    void Click(NavigateBtn button);
    // Whether the button's action makes sense in the cursor's present state.
    bool Allowed(NavigateBtn button) const;
    // The button's window, null before the form made it.
    NavButton* Button(NavigateBtn button) const { return buttons_[static_cast<int>(button)]; }

    static const char* Hint(NavigateBtn button);
    static const char* Suffix(NavigateBtn button);

    void RecordChanged(const dbase::Field*) override { Update(); }
    void StateChanged() override { Update(); }
    void ActiveChanged() override { Update(); }

  private:
    friend class NavButton;
    void Update();
    dbase::Table* SourceTable() const;
    std::array<NavButton*, kNavigateBtnCount> buttons_ = {};
};

// One button of a navigator (made by the form from DbNavigator::Controls).
class NavButton : public CustomControl {
  public:
    NavButton(Form& owner, const ControlDef& def, DbNavigator& navigator, NavigateBtn kind);
    ~NavButton() override;
    NavigateBtn Kind() const { return kind_; }
    bool Enabled() const { return IsWindowEnabled(Handle()) != FALSE; }

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void Created() override;
    void Paint(HDC dc, const RECT& client) override;

  private:
    friend class DbNavigator;
    DbNavigator* navigator_;  // null once the navigator is gone
    NavigateBtn kind_;
    bool pressed_ = false;
    bool tracking_ = false;
};

}  // namespace zk
