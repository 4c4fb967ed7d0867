#include "bench/widget_tree.h"

#include <map>
#include <set>
#include <string_view>

namespace vantrel::bench {

namespace {

using tk::TclObj;
using tk::Words;

// The creating command of each class the window uses (a frame made with -class keeps it).
std::string command_of(const std::string& cls, const std::string& configured_class) {
    static const std::map<std::string, std::string, std::less<>> commands = {
        {"Frame", "frame"},
        {"Label", "label"},
        {"Button", "button"},
        {"Canvas", "canvas"},
        {"Checkbutton", "checkbutton"},
        {"Radiobutton", "radiobutton"},
        {"Entry", "entry"},
        {"Text", "text"},
        {"Scrollbar", "scrollbar"},
        {"Labelframe", "labelframe"},
        {"Message", "message"},
        {"TScrollbar", "ttk::scrollbar"},
        {"TFrame", "ttk::frame"},
        {"TLabel", "ttk::label"},
        {"TButton", "ttk::button"},
    };
    if (const auto it = commands.find(cls); it != commands.end()) {
        return it->second;
    }
    if (!configured_class.empty()) {
        return "frame"; // a frame whose -class was set
    }
    throw std::runtime_error("widget_tree: no command for class " + cls);
}

bool is_callback(std::string_view option) {
    static const std::set<std::string_view> callbacks = {
        "-command",        "-yscrollcommand", "-xscrollcommand", "-validatecommand",
        "-invalidcommand", "-postcommand",    "-tearoffcommand", "-textvariable"};
    return callbacks.count(option) != 0;
}

class Dumper {
public:
    Dumper(tk::TkInterp& tk, const std::string& root, const std::string& tag)
        : tk_(tk), root_(root), tag_(tag) {
        for (const auto& name : tk.call({"font", "names"}).as_list()) {
            fonts_.insert(name.str());
        }
        for (const auto& name : tk.call({"image", "names"}).as_list()) {
            images_.insert(name.str());
        }
    }

    WidgetTree dump() {
        collect(root_);
        tree_.prelude.push_back({"toplevel", REPLAY_ROOT});
        tree_.prelude.push_back({"wm", "geometry", REPLAY_ROOT,
                                 tk_.call({"winfo", "width", root_}).str() + "x" +
                                     tk_.call({"winfo", "height", root_}).str() + "+0+0"});
        // The root's own options are set again by each build, as the window's rebuild does.
        Words root{REPLAY_ROOT, "configure"};
        append_options(root, tk_.call({root_, "configure"}), true);
        tree_.build.push_back(root);
        for (std::size_t i = 1; i < paths_.size(); ++i) {
            make_widget(paths_[i]);
        }
        for (const auto& path : paths_) {
            if (tk_.call({"winfo", "class", path}).str() == "Canvas") {
                make_items(path);
            }
        }
        for (const auto& path : paths_) {
            lay_out(path);
        }
        return std::move(tree_);
    }

private:
    void collect(const std::string& path) {
        paths_.push_back(path);
        known_.insert(path);
        for (const auto& child : tk_.call({"winfo", "children", path}).as_list()) {
            collect(child.str());
        }
    }

    std::string mapped_path(const std::string& path) const {
        return std::string(REPLAY_ROOT) + path.substr(root_.size());
    }

    // A value as the replay must see it: paths under the replay root, photos as their copies.
    TclObj mapped(const TclObj& value) {
        const std::string text = value.str();
        if (known_.count(text)) {
            return mapped_path(text);
        }
        if (images_.count(text)) {
            return image_copy(text);
        }
        if (fonts_.count(text) && text.rfind("Tk", 0) != 0 && seen_fonts_.insert(text).second) {
            Words create{"font", "create", text};
            for (const auto& word : tk_.call({"font", "configure", text}).as_list()) {
                create.push_back(word);
            }
            tree_.foreign_prelude.push_back(create);
        }
        return value;
    }

    std::string image_copy(const std::string& image) {
        if (const auto it = copies_.find(image); it != copies_.end()) {
            return it->second;
        }
        const std::string n = std::to_string(copies_.size());
        const std::string source = "vtsrc_" + tag_ + "_" + n, copy = "vtimg_" + n;
        tree_.prelude.push_back({"image", "create", "photo", source, "-format", "png", "-data",
                                 tk_.call({"binary", "encode", "base64",
                                           tk_.call({image, "data", "-format", "png"})})});
        copies_.emplace(image, copy);
        tree_.build.push_back({"image", "create", "photo", copy});
        tree_.build.push_back({copy, "copy", source});
        return copy;
    }

    // Appends each option of a `configure` answer whose value is not its default.
    void append_options(Words& words, const TclObj& configured, bool root) {
        for (const auto& entry : configured.as_list()) {
            const auto fields = entry.as_list();
            if (fields.size() != 5 || fields[3].str() == fields[4].str()) {
                continue;
            }
            const std::string option = fields[0].str();
            if (is_callback(option) || (root && option == "-class")) {
                continue;
            }
            if (option == "-style") {
                foreign_style(fields[4].str());
            }
            if (option == "-variable") {
                foreign_variable(fields[4].str());
            }
            words.push_back(option);
            words.push_back(mapped(fields[4]));
        }
    }

    void foreign_style(const std::string& style) {
        if (!seen_styles_.insert(style).second) {
            return;
        }
        tree_.foreign_prelude.push_back(
            {"ttk::style", "theme", "use", tk_.call({"ttk::style", "theme", "use"})});
        tree_.foreign_prelude.push_back(
            {"ttk::style", "layout", style, tk_.call({"ttk::style", "layout", style})});
        for (const char* part : {"configure", "map"}) {
            Words words{"ttk::style", part, style};
            for (const auto& word : tk_.call({"ttk::style", part, style}).as_list()) {
                words.push_back(word);
            }
            if (words.size() > 3) {
                tree_.foreign_prelude.push_back(words);
            }
        }
    }

    void foreign_variable(const std::string& name) {
        if (tk_.call({"info", "exists", name}).as_bool()) {
            tree_.foreign_prelude.push_back({"set", name, tk_.get_var(name)});
        }
    }

    void make_widget(const std::string& path) {
        const std::string cls = tk_.call({"winfo", "class", path}).str();
        std::string configured_class;
        const TclObj configured = tk_.call({path, "configure"});
        Words words{"", mapped_path(path)};
        append_options(words, configured, false);
        for (std::size_t i = 2; i + 1 < words.size(); i += 2) {
            if (words[i].str() == "-class") {
                configured_class = words[i + 1].str();
            }
        }
        words[0] = command_of(cls, configured_class);
        if (cls != "Text") {
            tree_.build.push_back(words);
            return;
        }
        // A text widget's content and tags; its -state (disabled refuses inserts) comes last.
        Words state{mapped_path(path), "configure"};
        for (std::size_t i = 2; i + 1 < words.size(); i += 2) {
            if (words[i].str() == "-state") {
                state.insert(state.end(), {words[i], words[i + 1]});
                words.erase(words.begin() + static_cast<long>(i),
                            words.begin() + static_cast<long>(i) + 2);
                break;
            }
        }
        tree_.build.push_back(words);
        make_text(path);
        if (state.size() > 2) {
            tree_.build.push_back(state);
        }
    }

    void make_text(const std::string& text) {
        const std::string replayed = mapped_path(text);
        for (const auto& tag : tk_.call({text, "tag", "names"}).as_list()) {
            Words words{replayed, "tag", "configure", tag};
            append_options(words, tk_.call({text, "tag", "configure", tag}), false);
            if (words.size() > 4) {
                tree_.build.push_back(words);
            }
        }
        // The content in runs of one set of tags each.
        std::vector<TclObj> tags;
        const auto dumped = tk_.call({text, "dump", "-text", "-tag", "1.0", "end-1c"}).as_list();
        for (std::size_t i = 0; i + 1 < dumped.size(); i += 3) {
            const std::string key = dumped[i].str();
            if (key == "tagon") {
                tags.push_back(dumped[i + 1]);
            } else if (key == "tagoff") {
                const std::string name = dumped[i + 1].str();
                std::erase_if(tags, [&](const TclObj& t) { return t.str() == name; });
            } else if (key == "text") {
                tree_.build.push_back(
                    {replayed, "insert", "end", dumped[i + 1], TclObj::list(tags)});
            }
        }
    }

    void make_items(const std::string& canvas) {
        for (const auto& id : tk_.call({canvas, "find", "all"}).as_list()) {
            Words words{mapped_path(canvas), "create", tk_.call({canvas, "type", id})};
            for (const auto& c : tk_.call({canvas, "coords", id}).as_list()) {
                words.push_back(c);
            }
            append_options(words, tk_.call({canvas, "itemconfigure", id}), false);
            tree_.build.push_back(words);
        }
    }

    void lay_out(const std::string& master) {
        for (const char* manager : {"pack", "grid"}) {
            if (!tk_.call({manager, "propagate", master}).as_bool()) {
                tree_.build.push_back({manager, "propagate", mapped_path(master), 0});
            }
        }
        const auto size = tk_.call({"grid", "size", master}).as_list();
        for (const char* axis : {"columnconfigure", "rowconfigure"}) {
            const int count = size.at(axis[0] == 'c' ? 0 : 1).as_int();
            for (int i = 0; i < count; ++i) {
                const auto options = tk_.call({"grid", axis, master, i}).as_list();
                Words words{"grid", axis, mapped_path(master), i};
                for (std::size_t k = 0; k + 1 < options.size(); k += 2) {
                    const std::string value = options[k + 1].str();
                    if (!value.empty() && value != "0") {
                        words.push_back(options[k]);
                        words.push_back(options[k + 1]);
                    }
                }
                if (words.size() > 4) {
                    tree_.build.push_back(words);
                }
            }
        }
        for (const char* manager : {"pack", "grid", "place"}) {
            for (const auto& slave : tk_.call({manager, "slaves", master}).as_list()) {
                Words words{manager, "configure", mapped_path(slave.str())};
                for (const auto& word : tk_.call({manager, "info", slave}).as_list()) {
                    words.push_back(mapped(word));
                }
                tree_.build.push_back(words);
            }
        }
    }

    tk::TkInterp& tk_;
    const std::string root_;
    const std::string tag_;
    std::vector<std::string> paths_;
    std::set<std::string> known_, fonts_, images_, seen_fonts_, seen_styles_;
    std::map<std::string, std::string> copies_;
    WidgetTree tree_;
};

TclObj commands_as_list(const std::vector<Words>& commands) {
    std::vector<TclObj> items;
    items.reserve(commands.size());
    for (const auto& words : commands) {
        items.push_back(TclObj::list(words));
    }
    return TclObj::list(items);
}

} // namespace

WidgetTree dump_tree(tk::TkInterp& tk, const std::string& root, const std::string& tag) {
    return Dumper(tk, root, tag).dump();
}

void prepare_replay(tk::TkInterp& tk, const WidgetTree& tree) {
    const bool made = tk.call({"winfo", "exists", REPLAY_ROOT}).as_bool();
    for (const auto& words : tree.prelude) {
        if (!(made && words.at(0).str() == "toplevel")) {
            tk.call(words);
        }
    }
    tk.call({"update"});
}

void replay(tk::TkInterp& tk, const WidgetTree& tree) {
    for (const auto& child : tk.call({"winfo", "children", REPLAY_ROOT}).as_list()) {
        tk.call({"destroy", child});
    }
    for (const auto& name : tk.call({"image", "names"}).as_list()) {
        if (name.str().rfind("vtimg_", 0) == 0) {
            tk.call({"image", "delete", name});
        }
    }
    for (const auto& words : tree.build) {
        tk.call(words);
    }
    tk.call({"update"});
}

std::string tree_as_tcl_list(const WidgetTree& tree) {
    return TclObj::list({commands_as_list(tree.foreign_prelude), commands_as_list(tree.prelude),
                         commands_as_list(tree.build)})
        .str();
}

} // namespace vantrel::bench
