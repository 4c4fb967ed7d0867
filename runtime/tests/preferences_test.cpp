#include "common/errors.h"
#include "runtime/json_file.h"
#include "runtime/preferences.h"
#include "runtime/tests/test_files.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::temporary_files;
using testing::write_bytes;

// An environment without APPDATA, so no test depends on the machine's.
fs::path no_environment(std::string_view) {
    return {};
}

class PreferencesTest : public ::testing::Test {
protected:
    fs::path program() const { return root_.path() / "program"; }
    fs::path appdata() const { return root_.path() / "appdata"; }
    fs::path settings() const { return appdata() / "Vantrel"; }

    Preferences portable() const {
        fs::create_directories(program());
        return Preferences(program(), {}, no_environment);
    }
    Preferences installed() const {
        write_bytes(program() / "installed.json", "");
        return Preferences(program(), appdata(), no_environment);
    }

private:
    TempFolder root_;
};

TEST_F(PreferencesTest, PortableCopyKeepsItsFilesBesideTheProgram) {
    fs::create_directories(program() / "installed.json"); // a folder is no marker
    const Preferences preferences(program(), appdata(), no_environment);
    EXPECT_FALSE(preferences.installed());
    EXPECT_EQ(preferences.executable_dir(), program());
    EXPECT_EQ(preferences.directory(), program());
    EXPECT_EQ(preferences.config_path(), program() / "button.json");
    EXPECT_EQ(preferences.preferences_path(), program() / "preferences.json");
}

TEST_F(PreferencesTest, InstalledCopyUsesTheAppDataFolder) {
    const Preferences given = installed();
    EXPECT_TRUE(given.installed());
    EXPECT_EQ(given.directory(), settings());
    EXPECT_EQ(given.config_path(), settings() / "button.json");
    EXPECT_FALSE(fs::exists(settings())) << "nothing is created before the first write";

    const fs::path from_environment = program().parent_path() / "roaming";
    const Preferences environment(program(), {}, [&](std::string_view name) {
        return name == "APPDATA" ? from_environment : fs::path();
    });
    EXPECT_EQ(environment.preferences_path(), from_environment / "Vantrel" / "preferences.json");
}

TEST_F(PreferencesTest, FolderNamesOutsideAsciiWork) {
    // A user name such as Jürgen puts non-ASCII characters into the AppData path.
    write_bytes(program() / "installed.json", "");
    const fs::path appdata = program().parent_path() / fs::path(u8"J\u00fcrgen \u4e2d") / "AppData";
    const Preferences preferences(program(), appdata, no_environment);
    preferences.save_theme("gray");
    preferences.save_binding(Binding::key("esc"));
    EXPECT_EQ(preferences.load_theme(), "gray");
    EXPECT_EQ(preferences.load_binding(), Binding::key("esc"));
    EXPECT_TRUE(fs::is_regular_file(appdata / "Vantrel" / "button.json"));
    preferences.save_binding(std::nullopt);
    EXPECT_FALSE(fs::exists(appdata / "Vantrel" / "button.json"));
    EXPECT_TRUE(temporary_files(appdata / "Vantrel").empty());
}

TEST_F(PreferencesTest, InstalledCopyWithoutAppDataCannotBeBuilt) {
    installed();
    for (const Environment& environment :
         {Environment(no_environment),
          Environment([](std::string_view) { return fs::path(""); })}) {
        try {
            Preferences preferences(program(), {}, environment);
            FAIL() << "built without an AppData folder";
        } catch (const SystemError& error) {
            EXPECT_STREQ(error.what(), "Windows did not provide the AppData settings folder");
        }
    }
}

TEST_F(PreferencesTest, LoadBindingIsLenientAndLeavesTheFileAlone) {
    const struct {
        const char* bytes;
        std::optional<Binding> expected;
    } cases[] = {
        {"\xEF\xBB\xBF{\"kind\": \"key\", \"value\": \"esc\"}", Binding::key("esc")},
        {R"({"kind": "vk", "value": 173, "extra": [1]})", Binding::virtual_key(173)},
        {R"({"kind": "char", "value": "A"})", Binding::character("A")},
        {R"([{"kind": "key", "value": "esc"}])", std::nullopt},
        {R"({"kind": "button", "value": "left"})", std::nullopt},
        {R"({"kind": "vk", "value": 5.0})", std::nullopt},
        {"{\"kind\": \"key\", \"value\": \"esc\"", std::nullopt},
    };
    const Preferences preferences = portable();
    EXPECT_EQ(preferences.load_binding(), std::nullopt);
    for (const auto& c : cases) {
        write_bytes(preferences.config_path(), c.bytes);
        EXPECT_EQ(preferences.load_binding(), c.expected) << c.bytes;
        EXPECT_EQ(load_config(preferences), c.expected) << c.bytes;
        EXPECT_EQ(read_bytes(preferences.config_path()), c.bytes);
    }
}

TEST_F(PreferencesTest, SaveBindingWritesRemovesAndRefuses) {
    const Preferences preferences = portable();
    preferences.save_binding(Binding::virtual_key(173));
    EXPECT_EQ(read_bytes(preferences.config_path()),
              "{\r\n  \"kind\": \"vk\",\r\n  \"value\": 173\r\n}\r\n");
    preferences.save_binding(Binding::character("\xC3\xA4"));
    EXPECT_EQ(read_bytes(preferences.config_path()),
              "{\r\n  \"kind\": \"char\",\r\n  \"value\": \"\xC3\xA4\"\r\n}\r\n");
    EXPECT_EQ(preferences.load_binding(), Binding::character("\xC3\xA4"));

    for (const Binding& invalid : {Binding::button("left"), Binding::key("")}) {
        try {
            preferences.save_binding(invalid);
            FAIL() << "saved an invalid binding";
        } catch (const ValueError& error) {
            EXPECT_STREQ(error.what(), "Invalid screenshot binding");
        }
        EXPECT_FALSE(save_config(preferences, invalid));
    }
    EXPECT_EQ(preferences.load_binding(), Binding::character("\xC3\xA4"));

    preferences.save_binding(std::nullopt);
    EXPECT_FALSE(fs::exists(preferences.config_path()));
    preferences.save_binding(std::nullopt); // already missing is fine
    EXPECT_TRUE(save_config(preferences, std::nullopt));
    EXPECT_TRUE(save_config(preferences, Binding::button("x1")));
    EXPECT_EQ(preferences.load_binding(), Binding::button("x1"));
    EXPECT_TRUE(temporary_files(preferences.directory()).empty());
}

TEST_F(PreferencesTest, SystemErrorsOfSavesAreReported) {
    const Preferences preferences = portable();
    fs::create_directories(preferences.config_path() / "inside");
    EXPECT_THROW(preferences.save_binding(std::nullopt), SystemError);
    EXPECT_THROW(preferences.save_binding(Binding::key("esc")), SystemError);
    EXPECT_FALSE(save_config(preferences, std::nullopt));
    EXPECT_FALSE(save_config(preferences, Binding::key("esc")));
    fs::create_directories(preferences.preferences_path() / "inside");
    EXPECT_THROW(preferences.save_theme("gray"), SystemError);
    EXPECT_THROW(preferences.save_clipboard_cleanup(true), SystemError);
    EXPECT_TRUE(fs::is_directory(preferences.config_path() / "inside"));
    EXPECT_TRUE(temporary_files(preferences.directory()).empty());
}

TEST_F(PreferencesTest, LoadsOfPreferencesFallBackToDefaults) {
    const struct {
        const char* bytes;
        const char* theme; // with the default "light"
        bool cleanup;
    } cases[] = {
        {R"({"theme": "black", "clipboardCleanup": true})", "black", true},
        {R"({"theme": "light-gray"})", "light-gray", false},
        {R"({"theme": "Black", "clipboardCleanup": false})", "light", false},
        {R"({"theme": "dark", "clipboardCleanup": 1})", "light", false},
        {R"({"theme": 5, "clipboardCleanup": "true"})", "light", false},
        {R"({"theme": null, "clipboardCleanup": null})", "light", false},
        {R"(["black", true])", "light", false},
        {"{\"theme\": \"black\"", "light", false},
    };
    const Preferences preferences = portable();
    EXPECT_EQ(preferences.load_theme(), "light-gray");
    EXPECT_EQ(preferences.load_theme("black"), "black");
    EXPECT_FALSE(preferences.load_clipboard_cleanup());
    for (const auto& c : cases) {
        write_bytes(preferences.preferences_path(), c.bytes);
        EXPECT_EQ(preferences.load_theme("light"), c.theme) << c.bytes;
        EXPECT_EQ(preferences.load_clipboard_cleanup(), c.cleanup) << c.bytes;
        EXPECT_EQ(read_bytes(preferences.preferences_path()), c.bytes);
    }
}

TEST_F(PreferencesTest, SavesKeepTheOtherMembersInTheirPlaces) {
    const Preferences preferences = portable();
    write_bytes(preferences.preferences_path(),
                R"({"clipboardCleanup": true, "window": {"x": 5}})");
    preferences.save_theme("gray");
    EXPECT_EQ(read_bytes(preferences.preferences_path()), "{\r\n"
                                                          "  \"clipboardCleanup\": true,\r\n"
                                                          "  \"window\": {\r\n"
                                                          "    \"x\": 5\r\n"
                                                          "  },\r\n"
                                                          "  \"theme\": \"gray\"\r\n"
                                                          "}\r\n");
    preferences.save_clipboard_cleanup(false);
    preferences.save_theme("black");
    EXPECT_EQ(read_bytes(preferences.preferences_path()), "{\r\n"
                                                          "  \"clipboardCleanup\": false,\r\n"
                                                          "  \"window\": {\r\n"
                                                          "    \"x\": 5\r\n"
                                                          "  },\r\n"
                                                          "  \"theme\": \"black\"\r\n"
                                                          "}\r\n");
    EXPECT_EQ(preferences.load_theme(), "black");
    EXPECT_FALSE(preferences.load_clipboard_cleanup());
}

TEST_F(PreferencesTest, SavesReplaceAFileThatHoldsNoObject) {
    const Preferences preferences = portable();
    for (const char* bytes : {"{\"theme\": ", "[1, 2]", "\xFF\xFE"}) {
        write_bytes(preferences.preferences_path(), bytes);
        preferences.save_theme("light");
        EXPECT_EQ(read_bytes(preferences.preferences_path()),
                  "{\r\n  \"theme\": \"light\"\r\n}\r\n");
    }
    write_bytes(preferences.preferences_path(), "null");
    preferences.save_clipboard_cleanup(true);
    EXPECT_EQ(read_bytes(preferences.preferences_path()),
              "{\r\n  \"clipboardCleanup\": true\r\n}\r\n");
}

TEST_F(PreferencesTest, UnknownThemeIsRefusedAndNothingWritten) {
    const Preferences preferences = portable();
    write_bytes(preferences.preferences_path(), R"({"theme": "gray"})");
    for (const char* theme : {"dark", "Light", "", "light "}) {
        try {
            preferences.save_theme(theme);
            FAIL() << "saved " << theme;
        } catch (const ValueError& error) {
            EXPECT_STREQ(error.what(), "Unknown theme");
        }
    }
    EXPECT_EQ(read_bytes(preferences.preferences_path()), R"({"theme": "gray"})");
}

TEST_F(PreferencesTest, AWriteIntoAReadOnlyFolderLeavesTheOldFile) {
    const Preferences preferences = installed();
    preferences.save_theme("black");
    const std::string before = read_bytes(preferences.preferences_path());
    if (!testing::make_read_only(settings())) {
        GTEST_SKIP() << "permissions do not stop writes here (root, or Windows)";
    }
    EXPECT_THROW(preferences.save_theme("gray"), SystemError);
    EXPECT_THROW(preferences.save_binding(Binding::key("esc")), SystemError);
    EXPECT_EQ(read_bytes(preferences.preferences_path()), before);
    EXPECT_TRUE(temporary_files(settings()).empty());
}

TEST_F(PreferencesTest, MigrateCopiesValidPortableFilesIntoAMissingSettingsFolder) {
    const std::string button = R"({"kind": "key", "value": "esc", "extra": 1})";
    const std::string prefs = R"({"theme": "black", "other": [true]})";
    write_bytes(program() / "button.json", button);
    write_bytes(program() / "preferences.json", prefs);
    const Preferences preferences = installed();
    preferences.migrate();
    // Copied as read, extra members included, in the written text form.
    EXPECT_EQ(read_bytes(settings() / "button.json"),
              json_text(nlohmann::ordered_json::parse(button)));
    EXPECT_EQ(read_bytes(settings() / "preferences.json"),
              json_text(nlohmann::ordered_json::parse(prefs)));
    EXPECT_EQ(preferences.load_binding(), Binding::key("esc"));
    EXPECT_EQ(preferences.load_theme(), "black");
    EXPECT_EQ(read_bytes(program() / "button.json"), button);
    EXPECT_EQ(read_bytes(program() / "preferences.json"), prefs);

    // Removing the binding lets the next start bring the portable one back.
    preferences.save_binding(std::nullopt);
    preferences.migrate();
    EXPECT_EQ(preferences.load_binding(), Binding::key("esc"));
}

TEST_F(PreferencesTest, MigrateNeverReplacesAndSkipsWhatItCannotUse) {
    write_bytes(program() / "button.json", R"({"kind": "key", "value": "esc"})");
    write_bytes(program() / "preferences.json", R"({"theme": "black"})");
    write_bytes(settings() / "button.json", "{ malformed");
    fs::create_directories(settings() / "preferences.json");
    const Preferences preferences = installed();
    preferences.migrate();
    EXPECT_EQ(read_bytes(settings() / "button.json"), "{ malformed");
    EXPECT_TRUE(fs::is_directory(settings() / "preferences.json"));

    const struct {
        const char* button;
        const char* prefs;
    } unusable[] = {
        {R"({"kind": "button", "value": "left"})", "[1]"},
        {"{ malformed", "\xEF\xBB\xBF\xEF\xBB\xBF{}"},
    };
    for (const auto& c : unusable) {
        fs::remove_all(settings());
        write_bytes(program() / "button.json", c.button);
        write_bytes(program() / "preferences.json", c.prefs);
        preferences.migrate();
        EXPECT_FALSE(fs::exists(settings() / "button.json")) << c.button;
        EXPECT_FALSE(fs::exists(settings() / "preferences.json")) << c.prefs;
    }
    // A folder in place of a source file is no source.
    fs::remove(program() / "button.json");
    fs::create_directories(program() / "button.json");
    preferences.migrate();
    EXPECT_FALSE(fs::exists(settings() / "button.json"));
}

TEST_F(PreferencesTest, MigrateDoesNothingInAPortableCopy) {
    const Preferences preferences = portable();
    write_bytes(program() / "button.json", R"({"kind": "key", "value": "esc"})");
    preferences.migrate();
    EXPECT_EQ(preferences.load_binding(), Binding::key("esc"));
    EXPECT_FALSE(fs::exists(settings()));
}

} // namespace
} // namespace vantrel
