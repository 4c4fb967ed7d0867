#pragma once
// Tcl and Tk's C headers. Tk drags in its X11 emulation, whose macros (Bool, Status, None, the
// event names such as KeyPress) would rewrite ordinary C++ names in everything included
// later: drop the ones that collide with ours.
#include <tcl.h>
#include <tk.h>

#undef Bool
#undef Status
#undef None
#undef KeyPress
#undef KeyRelease
#undef ButtonPress
#undef ButtonRelease
