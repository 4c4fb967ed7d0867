#pragma once
// Tcl and Tk's C headers. Tk drags in its X11 emulation, whose macros (Bool, Status, None)
// would rewrite ordinary C++ names in everything included later: drop them here.
#include <tcl.h>
#include <tk.h>

#undef Bool
#undef Status
#undef None
