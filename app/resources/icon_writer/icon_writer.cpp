// Build-time tool: writes the program's icon file from the same drawing code the program
// uses, so the icon resource in vantrel.exe and the icon the program draws are one icon.
#include "tray/icon_drawing.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: icon_writer FILE.ico\n";
        return 2;
    }
    try {
        vantrel::write_ico(std::filesystem::path(argv[1]));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "icon_writer: " << error.what() << '\n';
        return 1;
    }
}
