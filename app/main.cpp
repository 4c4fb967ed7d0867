// Proves the pipeline: the Tk root starts from the libraries beside the program, its loop
// runs briefly, and the program exits 0.
#include "common/program_dir.h"
#include "ui/tk/tk_interp.h"

#include <cstdio>

int main() {
    try {
        vantrel::tk::TkInterp tk(vantrel::program_dir() / "lib");
        tk.call({"wm", "withdraw", "."});
        vantrel::tk::Timer stop = tk.schedule(200, [&] { tk.quit(); });
        tk.run();
        return 0;
    } catch (const std::exception& error) {
        std::printf("%s\n", error.what());
        return 1;
    }
}
