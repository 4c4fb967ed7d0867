// The release artefacts under Wine: the portable zip's tree, its program run from a folder
// whose name has a space and a non-ASCII letter, the program's resources, and the installer
// from a silent install to a silent uninstall, each with a running Vantrel to ask to quit.
#include "app/constants.h"
#include "app/tests/plovik_test_support.h"
#include "common/path_text.h"
#include "common/program_dir.h"
#include "common/windows_text.h"
#include "runtime/json_file.h"
#include "runtime/preferences.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tk_wait.h"

#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::run_program;
using In = PlovikTestAccess;

const wchar_t* const UNINSTALL_KEY =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel";

fs::path build_dir() {
    return program_dir().parent_path();
}
// Where the release_unpack test, which runs first, unpacked the zip.
fs::path unpack_folder() {
    return build_dir() / "release" / "unpacked";
}
// The zip's one top-level folder, named for the release.
std::string release_folder_name() {
    return "Vantrel-" + std::string(APP_VERSION);
}
fs::path unpacked() {
    return unpack_folder() / release_folder_name();
}
fs::path dist() {
    return build_dir().parent_path() / "dist";
}

// Every file under `root`, as relative paths with '/'.
std::set<std::string> tree(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            const std::u8string text = entry.path().lexically_relative(root).generic_u8string();
            files.emplace(text.begin(), text.end());
        }
    }
    return files;
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of("\r\n") + 1);
    return text;
}

fs::path known_folder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path))) {
        CoTaskMemFree(path);
        ADD_FAILURE() << "no known folder";
        return {};
    }
    fs::path result(path);
    CoTaskMemFree(path);
    return result;
}

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// A report that the program has written, once it reads as an object for which `ready` holds.
nlohmann::ordered_json
await_report(const fs::path& path,
             const std::function<bool(const nlohmann::ordered_json&)>& ready) {
    std::optional<nlohmann::ordered_json> report;
    wait_until(
        [&] {
            report = read_json(path);
            return report && ready(*report);
        },
        30000);
    return report ? *report : nlohmann::ordered_json();
}

// A Vantrel left running: the primary instance, with its tray up, until it is asked to quit.
ChildProcess start_running_copy(const fs::path& exe, const fs::path& report) {
    ChildProcess running(
        exe, {"--smoke-test", "--smoke-hold-seconds", "120", "--smoke-report", path_text(report)});
    const auto state =
        await_report(report, [](const auto& r) { return r.value("trayStarted", false); });
    EXPECT_TRUE(state.value("trayStarted", false)) << state.dump();
    return running;
}

// A short self-check run's report.
nlohmann::ordered_json smoke_report(const fs::path& exe, const fs::path& report) {
    const auto run = run_program(
        exe, {"--smoke-test", "--smoke-hold-seconds", "1", "--smoke-report", path_text(report)},
        60000);
    EXPECT_EQ(run.status, 0) << run.standard_output << run.standard_error;
    return read_json(report).value_or(nlohmann::ordered_json());
}

// A path the program reported names `expected` (Windows paths: case does not count).
void expect_same_place(const std::string& reported, const fs::path& expected) {
    const std::wstring a = fs::u8path(reported).lexically_normal().wstring();
    const std::wstring b = expected.lexically_normal().wstring();
    EXPECT_EQ(CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE), CSTR_EQUAL)
        << reported << " is not " << path_text(expected);
}

std::optional<std::wstring> uninstall_entry(const wchar_t* name) {
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, UNINSTALL_KEY, name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(value);
}

// A program file's resources, read back the way Explorer reads them.
class Resources {
public:
    explicit Resources(const fs::path& exe)
        : module_(LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Resources() {
        if (module_) {
            FreeLibrary(module_);
        }
    }
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    bool loaded() const { return module_ != nullptr; }

    std::string data(const wchar_t* type, const wchar_t* name) const {
        HRSRC found = FindResourceW(module_, name, type);
        HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(module_, found))
                     : std::string();
    }
    // The names of every icon group.
    std::vector<std::wstring> icon_groups() const {
        std::vector<std::wstring> names;
        EnumResourceNamesW(
            module_, RT_GROUP_ICON,
            [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) -> BOOL {
                auto& out = *reinterpret_cast<std::vector<std::wstring>*>(list);
                out.push_back(IS_INTRESOURCE(name)
                                  ? L"#" + std::to_wstring(reinterpret_cast<UINT_PTR>(name))
                                  : std::wstring(name));
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&names));
        return names;
    }
    // The pixel sizes of a group's images, each decoded from its own icon resource.
    std::vector<int> icon_sizes(const std::wstring& group) const {
        const std::string dir = data(RT_GROUP_ICON, group.c_str());
        std::vector<int> sizes;
        constexpr size_t HEADER = 6, ENTRY = 14;
        const size_t count =
            dir.size() >= HEADER ? static_cast<unsigned char>(dir[4]) | dir[5] << 8 : 0;
        for (size_t i = 0; i < count && HEADER + (i + 1) * ENTRY <= dir.size(); ++i) {
            const char* entry = dir.data() + HEADER + i * ENTRY;
            const int width = static_cast<unsigned char>(entry[0]);
            const WORD id = static_cast<unsigned char>(entry[12]) | entry[13] << 8;
            std::string image = data(RT_ICON, MAKEINTRESOURCEW(id));
            const int size = width == 0 ? 256 : width;
            HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                                  static_cast<DWORD>(image.size()), TRUE,
                                                  0x00030000, size, size, LR_DEFAULTCOLOR);
            sizes.push_back(icon ? size : -size); // negative: the image does not decode
            if (icon) {
                DestroyIcon(icon);
            }
        }
        return sizes;
    }

private:
    HMODULE module_;
};

struct VersionInfo {
    std::uint64_t file_version = 0; // the fixed part: major, minor, patch, build in 16 bits each
    std::wstring product_name, product_version, file_description, copyright;
};

VersionInfo version_info(const fs::path& exe) {
    VersionInfo info;
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    if (block.empty() ||
        !GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
        return info;
    }
    void* value = nullptr;
    UINT size = 0;
    if (VerQueryValueW(block.data(), L"\\", &value, &size) && size >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        info.file_version = std::uint64_t{fixed->dwFileVersionMS} << 32 | fixed->dwFileVersionLS;
    }
    const auto text = [&](const wchar_t* name) {
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        return VerQueryValueW(block.data(), key.c_str(), &value, &size) && size > 0
                   ? std::wstring(static_cast<const wchar_t*>(value))
                   : std::wstring();
    };
    info.product_name = text(L"ProductName");
    info.product_version = text(L"ProductVersion");
    info.file_description = text(L"FileDescription");
    info.copyright = text(L"LegalCopyright");
    return info;
}

const std::set<std::string> TOP_LEVEL = {"vantrel.exe", "desktop-interface.json", "LICENSE",
                                         "THIRD-PARTY-NOTICES"};

TEST(PortableZip, HoldsTheProgramItsFilesAndTheLibraryItRunsWith) {
    // "Extract here" makes one folder, not four files and a lib folder beside the zip.
    std::vector<std::string> top_entries;
    for (const auto& entry : fs::directory_iterator(unpack_folder())) {
        top_entries.push_back(path_text(entry.path().filename()) +
                              (entry.is_directory() ? "/" : ""));
    }
    EXPECT_EQ(top_entries, std::vector<std::string>{release_folder_name() + "/"});

    const auto files = tree(unpacked());
    ASSERT_FALSE(files.empty()) << "nothing unpacked at " << path_text(unpacked());
    std::set<std::string> top, library;
    for (const auto& f : files) {
        (f.find('/') == std::string::npos ? top : library).insert(f);
    }
    EXPECT_EQ(top, TOP_LEVEL);
    // Exactly the library every test of the build ran with, and nothing else.
    std::set<std::string> built;
    for (const auto& f : tree(build_dir() / "bin" / "lib")) {
        built.insert("lib/" + f);
    }
    EXPECT_EQ(library, built);
    for (const char* kept : {"lib/tcl8.6/init.tcl", "lib/tcl8.6/encoding/cp1252.enc",
                             "lib/tk8.6/tk.tcl", "lib/tk8.6/ttk/clamTheme.tcl"}) {
        EXPECT_TRUE(files.contains(kept)) << kept;
    }
    for (const auto& f : files) {
        for (const char* dropped : {"/demos/", "/tzdata/", "/msgs/", "/images/"}) {
            EXPECT_EQ(f.find(dropped), std::string::npos) << f;
        }
    }
}

TEST(PortableZip, RunsFromAFolderWithASpaceAndAnUmlautAndKeepsItsPreferencesThere) {
    const testing::TempFolder temp;
    const fs::path here = temp.path() / fs::u8path(u8"Vantrel Prüfung");
    fs::copy(unpacked(), here, fs::copy_options::recursive);
    const fs::path exe = here / "vantrel.exe";

    const auto icon = run_program(exe, {"--write-icon"});
    EXPECT_EQ(icon.status, 0) << icon.standard_output << icon.standard_error;
    expect_same_place(trimmed(icon.standard_output), here / "plovik.ico");
    EXPECT_EQ(file_bytes(here / "plovik.ico").substr(0, 6), std::string("\0\0\1\0\6\0", 6));

    const auto report = smoke_report(exe, temp.path() / "report.json");
    EXPECT_FALSE(report.contains("error")) << report.dump();
    EXPECT_EQ(report.value("installed", true), false);
    expect_same_place(report.value("preferencesPath", ""), here / "preferences.json");
    expect_same_place(report.value("configPath", ""), here / "button.json");
}

TEST(PortableZip, ProgramCarriesItsIconVersionAndManifest) {
    const fs::path exe = unpacked() / "vantrel.exe";
    const Resources resources(exe);
    ASSERT_TRUE(resources.loaded());
    // One icon group, the one Explorer and Tk's windows show, with the six drawn sizes.
    const auto groups = resources.icon_groups();
    ASSERT_EQ(groups, std::vector<std::wstring>{L"TK"});
    EXPECT_EQ(resources.icon_sizes(groups[0]), (std::vector<int>{256, 128, 64, 48, 32, 16}));

    const std::string manifest = resources.data(RT_MANIFEST, MAKEINTRESOURCEW(1));
    for (const char* part :
         {"PerMonitorV2", "Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"",
          "level=\"asInvoker\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }

    // The program and its installer both say 0.3.1.
    for (const fs::path& program : {exe, dist() / "Vantrel-0.3.1-setup.exe"}) {
        SCOPED_TRACE(path_text(program));
        const VersionInfo info = version_info(program);
        EXPECT_EQ(info.file_version, 0x0000'0003'0001'0000u);
        EXPECT_EQ(info.product_name, L"Vantrel");
        EXPECT_EQ(info.product_version, L"0.3.1");
        EXPECT_FALSE(info.file_description.empty());
        EXPECT_EQ(info.copyright.rfind(L"Copyright", 0), 0u) << narrow(info.copyright);
    }
}

// The installed copy's settings page, built by the controller over that copy's folder.
void expect_uninstall_button(const Preferences& preferences, const fs::path& here) {
    Plovik plovik(preferences, nullptr, std::nullopt, here);
    In::tray_started(plovik) = true;
    plovik.open_settings();
    tk::TkInterp& tk = In::root(plovik);
    SettingsWindow& window = *In::window(plovik);
    ASSERT_TRUE(testing::tk_wait_shown(tk, window.path()));
    // The footer's "Settings" button, as a user finds it.
    std::function<std::string(const std::string&)> find = [&](const std::string& parent) {
        for (const auto& child : tk.call({"winfo", "children", parent}).as_list()) {
            const std::string path = child.str();
            if (tk.call({"winfo", "class", path}).str() == "Button" &&
                tk.call({path, "cget", "-text"}).str() == "Settings") {
                return path;
            }
            if (auto found = find(path); !found.empty()) {
                return found;
            }
        }
        return std::string();
    };
    const std::string settings = find(window.path());
    ASSERT_FALSE(settings.empty());
    tk.call({settings, "invoke"});
    ASSERT_TRUE(testing::tk_wait_until(tk, [&] {
        const std::string& button = window.page().uninstall_button;
        return !button.empty() && tk.call({"winfo", "ismapped", button}).as_int() == 1;
    })) << "no uninstall button shown";
    EXPECT_EQ(tk.call({window.page().uninstall_button, "cget", "-text"}).str(),
              "Uninstall Vantrel");
}

TEST(Installer, InstallsPerUserAndUninstallsKeepingThePreferences) {
    const testing::TempFolder temp;
    const fs::path setup = dist() / "Vantrel-0.3.1-setup.exe";
    const fs::path target = known_folder(FOLDERID_LocalAppData) / "Programs" / "Vantrel";
    const fs::path shortcut = known_folder(FOLDERID_Programs) / "Vantrel.lnk";
    const fs::path appdata = known_folder(FOLDERID_RoamingAppData) / "Vantrel";
    ASSERT_FALSE(fs::exists(target)) << "a fresh session has no copy installed";

    // Install while a portable copy runs: the installer has it quit.
    ChildProcess portable = start_running_copy(unpacked() / "vantrel.exe", temp.path() / "p.json");
    const auto installed = run_program(setup, {"/S"}, 90000);
    ASSERT_EQ(installed.status, 0);
    EXPECT_EQ(portable.wait(5000), 0) << "the running copy was not asked to quit";

    std::set<std::string> expected = tree(unpacked());
    expected.insert({"installed.json", "unins000.exe"});
    EXPECT_EQ(tree(target), expected);
    EXPECT_TRUE(fs::is_regular_file(shortcut)) << path_text(shortcut);
    EXPECT_EQ(uninstall_entry(L"DisplayVersion"), L"0.3.1");
    EXPECT_EQ(uninstall_entry(L"UninstallString"),
              L"\"" + (target / "unins000.exe").wstring() + L"\"");

    // The installed copy keeps its preferences in %APPDATA%\Vantrel and offers to uninstall.
    const auto report = smoke_report(target / "vantrel.exe", temp.path() / "i.json");
    EXPECT_FALSE(report.contains("error")) << report.dump();
    EXPECT_EQ(report.value("installed", false), true);
    expect_same_place(report.value("preferencesPath", ""), appdata / "preferences.json");
    expect_same_place(report.value("configPath", ""), appdata / "button.json");
    {
        const Preferences preferences(target);
        EXPECT_TRUE(preferences.installed());
        expect_uninstall_button(preferences, target);
    }

    // Uninstall while the installed copy runs: it quits, every program file goes, and the
    // preferences stay byte for byte.
    fs::create_directories(appdata);
    const std::string saved = "{\r\n  \"theme\": \"black\",\r\n  \"mine\": \"\xc3\xbc\"\r\n}\r\n";
    std::ofstream(appdata / "preferences.json", std::ios::binary) << saved;
    ChildProcess running = start_running_copy(target / "vantrel.exe", temp.path() / "r.json");
    // The uninstaller hands over to a copy of itself in the temporary folder and ends.
    EXPECT_EQ(run_program(target / "unins000.exe", {"/S"}, 30000).status, 0);
    EXPECT_TRUE(wait_until([&] { return !fs::exists(target); }, 60000))
        << "left behind: " << ::testing::PrintToString(tree(target));
    EXPECT_EQ(running.wait(5000), 0) << "the running copy was not asked to quit";
    EXPECT_FALSE(fs::exists(shortcut));
    EXPECT_EQ(uninstall_entry(L"DisplayName"), std::nullopt);
    EXPECT_EQ(file_bytes(appdata / "preferences.json"), saved);
}

} // namespace
} // namespace vantrel
