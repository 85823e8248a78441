/*
 * Runs a form's timer on the form's window: the constructor and both setters go through Arm, which
 * stops a running system timer before it decides whether to start one.
 */
#include "forms/timer_win.h"

#include "forms/application_win.h"
#include "forms/form_base_win.h"

namespace zk {

Timer::Timer(Form& owner, const TimerDef& def, UINT_PTR id)
    : Component(def.name),
      owner_(owner),
      interval_(def.interval),
      enabled_(def.enabled),
      onTimer_(def.onTimer),
      id_(id) {
    Arm();
}

Timer::~Timer() {
    if (armed_ && owner_.Handle()) KillTimer(owner_.Handle(), id_);
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Arm();
}

void Timer::SetInterval(UINT ms) {
    interval_ = ms;
    Arm();
}

void Timer::Arm() {
    HWND h = owner_.Handle();
    if (armed_ && h) KillTimer(h, id_);
    armed_ = false;
    // An interval of 0 means off here; SetTimer would raise it to its minimum.
    if (enabled_ && interval_ > 0 && h && !App().ManualTimers()) {
        armed_ = SetTimer(h, id_, interval_, nullptr) != 0;
    }
}

void Timer::Fire() {
    App().Guard([this] {
        if (onTimer_) onTimer_(*this);
    });
}

}  // namespace zk
