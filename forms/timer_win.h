// Timers of a form, from its design table (TimerDef).
#pragma once

#include <windows.h>

#include <string>

#include "forms/component_win.h"

namespace zk {

class Form;

struct TimerDef {
    std::string name = {};
    UINT interval = 1000;  // milliseconds
    bool enabled = true;
    NotifyEvent onTimer = {};
};

// A timer of a form, run by the system (SetTimer on the form's window) unless timers are in
// manual mode (Application::SetManualTimers), where only Fire() runs it.
class Timer : public Component {
  public:
    Timer(Form& owner, const TimerDef& def, UINT_PTR id);
    ~Timer() override;
    bool Enabled() const { return enabled_; }
    // Enabling restarts the interval from now.
    void SetEnabled(bool enabled);
    UINT Interval() const { return interval_; }
    void SetInterval(UINT ms);
    // Runs the handler now, as an expiry would (also when disabled). An exception from the
    // handler is shown in the default error box and does not leave Fire.
    void Fire();
    UINT_PTR Id() const { return id_; }

  private:
    void Arm();
    Form& owner_;
    UINT interval_;
    bool enabled_;
    NotifyEvent onTimer_;
    UINT_PTR id_;
    bool armed_ = false;
};

}  // namespace zk
