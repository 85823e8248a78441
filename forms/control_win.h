// The control base of the forms layer (zk::Control, ControlDef, zk::Make, RegisterControlClass).
#pragma once

#include "forms/form_win.h"
