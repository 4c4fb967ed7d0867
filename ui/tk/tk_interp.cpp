#include "ui/tk/tk_interp.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <typeinfo>
#include <utility>

namespace vantrel::tk {

struct TkInterp::CommandRecord {
    TkInterp* owner;
    std::string name;
    Callback fn;
};

struct TkInterp::TimerRecord {
    TkInterp* owner;
    std::uint64_t id;
    Tcl_TimerToken token;
    std::function<void()> fn;
};

namespace {

std::string library_path(const std::filesystem::path& dir, const char* name) {
    const std::u8string text = (dir / name).generic_u8string();
    return std::string(text.begin(), text.end());
}

// Tcl 8.6 with 16-bit characters cannot open a file whose absolute path holds a character
// above U+FFFF: it makes its native paths with MultiByteToWideChar from its own form, in
// which such a character is a surrogate pair, and refuses them (even a short 8.3 form, which
// it first expands). Paths relative to the current folder it opens. So a library folder
// whose path holds one becomes the current folder, and Tcl is given paths from there.
std::filesystem::path library_dir_for_tcl(const std::filesystem::path& library_dir) {
    std::error_code error;
    const std::u8string text = std::filesystem::absolute(library_dir, error).u8string();
    const bool above_the_basic_plane =
        std::any_of(text.begin(), text.end(), [](char8_t byte) { return (byte & 0xF8) == 0xF0; });
    if (!above_the_basic_plane) {
        return library_dir;
    }
    std::filesystem::current_path(library_dir, error);
    return error ? library_dir : std::filesystem::path(".");
}

std::string error_text(Tcl_Interp* interp) {
    return text_of(Tcl_GetObjResult(interp));
}

void drop_modal_loop_timer() {
    // Once a modal loop has run (a message box, a window drag), Tcl's Windows notifier keeps
    // a repeating timer (10 ms under Wine) for such loops whenever idle work is queued, and
    // Tcl_DoOneEvent returns for each WM_TIMER it dispatched. The run would wake 100 times a
    // second while idle, and a drain whose passes are slower than the period, as every pass
    // is on a loaded machine, would find the next tick due and never end. Tcl's own loop,
    // which these are, waits for its timers by itself.
    Tcl_SetTimer(nullptr);
}

} // namespace

Command& Command::operator=(Command&& other) noexcept {
    if (this != &other) {
        reset();
        interp_ = std::exchange(other.interp_, nullptr);
        alive_ = std::move(other.alive_);
        name_ = std::move(other.name_);
    }
    return *this;
}

void Command::reset() {
    if (interp_ && !alive_.expired()) {
        interp_->delete_command(name_);
    }
    interp_ = nullptr;
}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        cancel();
        interp_ = std::exchange(other.interp_, nullptr);
        alive_ = std::move(other.alive_);
        id_ = other.id_;
    }
    return *this;
}

bool Timer::pending() const {
    return interp_ && !alive_.expired() && interp_->timer_pending(id_);
}

void Timer::cancel() {
    if (interp_ && !alive_.expired()) {
        interp_->cancel_timer(id_);
    }
    interp_ = nullptr;
}

TkInterp::TkInterp(const std::filesystem::path& given_library_dir) {
    const std::filesystem::path library_dir = library_dir_for_tcl(given_library_dir);
    Tcl_FindExecutable(nullptr);
    interp_ = Tcl_CreateInterp();
    // Tcl opens relative paths as they are only once it holds the current folder: ask for it.
    if (Tcl_Obj* cwd = Tcl_FSGetCwd(interp_)) {
        Tcl_DecrRefCount(cwd);
    }
    // The libraries ship beside the program; point Tcl and Tk at them before they look.
    const std::string tcl_library = library_path(library_dir, "tcl8.6");
    const std::string tk_library = library_path(library_dir, "tk8.6");
    // Paths are text like any other: a folder name may hold any character.
    Tcl_SetVar2Ex(interp_, "tcl_library", nullptr, TclObj(tcl_library).get(), TCL_GLOBAL_ONLY);
    Tcl_SetVar2Ex(interp_, "tk_library", nullptr, TclObj(tk_library).get(), TCL_GLOBAL_ONLY);
    const TclObj encoding_dirs = TclObj::list({TclObj(tcl_library + "/encoding")});
    Tcl_SetEncodingSearchPath(encoding_dirs.get());
    if (Tcl_Init(interp_) != TCL_OK) {
        const std::string message = "Tcl could not start: " + error_text(interp_);
        Tcl_DeleteInterp(interp_);
        throw TclError(message);
    }
    Tcl_SetSystemEncoding(nullptr, nullptr);
    if (Tk_Init(interp_) != TCL_OK) {
        const std::string message = "Tk could not start: " + error_text(interp_);
        Tcl_DeleteInterp(interp_);
        throw TclError(message);
    }
}

TkInterp::~TkInterp() {
    alive_.reset();
    for (auto& [id, timer] : timers_) {
        Tcl_DeleteTimerHandler(timer->token);
    }
    timers_.clear();
    Tcl_DeleteInterp(interp_);
    commands_.clear();
}

TclObj TkInterp::call(const Words& words) {
    std::vector<Tcl_Obj*> objv;
    objv.reserve(words.size());
    for (const auto& word : words) {
        objv.push_back(word.get());
    }
    if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) !=
        TCL_OK) {
        throw TclError(error_text(interp_));
    }
    return TclObj(Tcl_GetObjResult(interp_));
}

Command TkInterp::command(Callback fn) {
    const std::string name = "::vantrel_cb" + std::to_string(next_id_++);
    auto record = std::make_unique<CommandRecord>(CommandRecord{this, name, std::move(fn)});
    Tcl_CreateObjCommand(interp_, name.c_str(), &TkInterp::dispatch_command, record.get(),
                         &TkInterp::forget_command);
    commands_.emplace(name, std::move(record));
    return Command(this, alive_, name);
}

int TkInterp::dispatch_command(ClientData data, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* record = static_cast<CommandRecord*>(data);
    TkInterp* owner = record->owner;
    Words args;
    args.reserve(static_cast<size_t>(objc > 0 ? objc - 1 : 0));
    for (int i = 1; i < objc; ++i) {
        args.emplace_back(objv[i]);
    }
    // Copy the function and the name: the callback may delete its own command (a rebuild),
    // and the record with it.
    const Callback fn = record->fn;
    const std::string where = "command " + record->name;
    try {
        fn(args);
    } catch (const std::exception& error) {
        owner->report_callback_error(where, error);
    } catch (...) {
        owner->report_callback_error(where, std::runtime_error("unknown"));
    }
    Tcl_ResetResult(owner->interp_);
    return TCL_OK;
}

void TkInterp::forget_command(ClientData data) {
    auto* record = static_cast<CommandRecord*>(data);
    record->owner->commands_.erase(record->name);
}

void TkInterp::delete_command(const std::string& name) {
    if (commands_.count(name)) {
        Tcl_DeleteCommand(interp_, name.c_str());
    }
}

Timer TkInterp::schedule(int delay_ms, std::function<void()> fn) {
    const std::uint64_t id = next_id_++;
    auto record = std::make_unique<TimerRecord>(TimerRecord{this, id, nullptr, std::move(fn)});
    record->token = Tcl_CreateTimerHandler(delay_ms, &TkInterp::fire_timer, record.get());
    timers_.emplace(id, std::move(record));
    return Timer(this, alive_, id);
}

void TkInterp::fire_timer(ClientData data) {
    auto* raw = static_cast<TimerRecord*>(data);
    TkInterp* owner = raw->owner;
    auto node = owner->timers_.extract(raw->id);
    std::unique_ptr<TimerRecord> record = std::move(node.mapped());
    try {
        record->fn();
    } catch (const std::exception& error) {
        owner->report_callback_error("timer", error);
    } catch (...) {
        owner->report_callback_error("timer", std::runtime_error("unknown"));
    }
}

void TkInterp::cancel_timer(std::uint64_t id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) {
        Tcl_DeleteTimerHandler(it->second->token);
        timers_.erase(it);
    }
}

void TkInterp::set_var(const std::string& name, const TclObj& value) {
    if (!Tcl_SetVar2Ex(interp_, name.c_str(), nullptr, value.get(),
                       TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) {
        throw TclError(error_text(interp_));
    }
}

TclObj TkInterp::get_var(const std::string& name) {
    Tcl_Obj* value =
        Tcl_GetVar2Ex(interp_, name.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    if (!value) {
        throw TclError(error_text(interp_));
    }
    return TclObj(value);
}

void TkInterp::run() {
    // A quit ends every level of a nested run; the outermost one uses it up, so a later run
    // waits for a quit of its own.
    ++run_depth_;
    while (!quit_requested_) {
        drop_modal_loop_timer();
        Tcl_DoOneEvent(TCL_ALL_EVENTS);
    }
    if (--run_depth_ == 0) {
        quit_requested_ = false;
    }
}

void TkInterp::process_pending() {
    do {
        drop_modal_loop_timer();
    } while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT));
}

void TkInterp::report_callback_error(const std::string& where, const std::exception& error) {
    std::string report = "Exception in Tk callback (" + where + ")\n";
    report += std::string("  ") + typeid(error).name() + ": " + error.what() + "\n";
    if (dynamic_cast<const TclError*>(&error)) {
        if (Tcl_Obj* info = Tcl_GetVar2Ex(interp_, "errorInfo", nullptr, TCL_GLOBAL_ONLY)) {
            report += text_of(info) + "\n";
        }
    }
    if (reporter_) {
        reporter_(report);
    } else {
        std::fputs(report.c_str(), stderr);
        std::fflush(stderr);
    }
}

} // namespace vantrel::tk
