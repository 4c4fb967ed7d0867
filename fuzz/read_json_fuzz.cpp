// Feeds arbitrary bytes to the preference file reader and the binding check, through a real
// file as the program reads it. Aborts when an invariant breaks:
// - reading the file gives the same as parsing its bytes;
// - what is read is an object, and its written text form reads back as the same value;
// - valid_binding never throws, and what it accepts it accepts again unchanged;
// - describe and key_matches take any accepted record.
#include "binding/binding_model.h"
#include "runtime/json_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

using vantrel::Binding;
using vantrel::KeyPress;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void check_binding(const nlohmann::ordered_json& value) {
    const std::optional<Binding> binding = vantrel::valid_binding(value);
    if (!binding) {
        return;
    }
    const nlohmann::ordered_json stored = *binding;
    require(stored.size() == 2);
    require(vantrel::valid_binding(stored) == binding);
    require(!vantrel::describe(binding).empty());
    const KeyPress press{binding->text, binding->text, binding->code};
    (void)vantrel::key_matches(*binding, press);
}

// The file each input is written to, removed when the fuzzer exits.
struct ScratchFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("read_json_fuzz." + std::to_string(::getpid()) + ".json");
    ~ScratchFile() {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
};

const std::filesystem::path& scratch_file() {
    static const ScratchFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(scratch_file(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::optional<nlohmann::ordered_json> value = vantrel::read_json(scratch_file());
    require(value == vantrel::parse_json_object(bytes));
    if (!value) {
        return 0;
    }
    require(value->is_object());
    require(vantrel::parse_json_object(vantrel::json_text(*value)) == value);
    check_binding(*value);
    for (const auto& member : value->items()) {
        check_binding(member.value());
    }
    return 0;
}
