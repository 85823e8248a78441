// Components (anything with a design name that can send an event) and the event types of the
// forms layer's handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace zk {

class Control;

// Anything with a design-time name that can be the sender of an event: forms, controls,
// timers, menu items. Shared handlers tell their senders apart by Name().
class Component {
  public:
    explicit Component(std::string name = {}) : name_(std::move(name)) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    const std::string& Name() const { return name_; }

  protected:
    void SetName(std::string name) { name_ = std::move(name); }

  private:
    std::string name_;
};

enum class MouseButton { Left, Right, Middle };

// Shift-state bits of key and mouse events (MK_SHIFT, MK_CONTROL as Win32 gives them, plus
// kShiftAlt for the Alt key).
inline constexpr UINT kShiftAlt = 0x1000;

using NotifyEvent = std::function<void(Component& sender)>;
// `key` is the typed character; setting it to 0 swallows it (no further handling).
using KeyPressEvent = std::function<void(Component& sender, char& key)>;
// `key` is the virtual-key code; setting it to 0 swallows it.
using KeyEvent = std::function<void(Component& sender, WORD& key, UINT shift)>;
// x, y in client coordinates of the sender.
using MouseEvent =
    std::function<void(Component& sender, MouseButton button, UINT shift, int x, int y)>;
// Owner drawing of a list item: `dc` and `rect` from DRAWITEMSTRUCT, `state` its itemState.
using DrawItemEvent =
    std::function<void(Control& sender, int index, HDC dc, const RECT& rect, UINT state)>;

// What closing a form does, chosen by its onClose handler (default: Hide; the main form: Free,
// which ends the program).
enum class CloseAction { None, Hide, Free, Minimize };
using CloseEvent = std::function<void(Component& sender, CloseAction& action)>;

}  // namespace zk
