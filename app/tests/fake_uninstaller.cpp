// A stand-in for the installer's unins000.exe: records in its working folder that it ran,
// from which folder and with how many arguments, and ends.
#include <filesystem>
#include <fstream>

int main(int argc, char**) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::ofstream(here / "uninstaller-ran.txt") << here.string() << "\n" << argc - 1 << "\n";
    return 0;
}
