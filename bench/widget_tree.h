#pragma once
// A live window's widget tree, dumped as the commands that make it again under another
// root: each widget with its class and the options that differ from their defaults, its
// geometry manager's options, its canvas items and the photos it shows. Each command is a
// list of words, run with Tcl_EvalObjv or, by the native replay, as `{*}$command`: no value
// is ever read as script. Callback options (-command, -yscrollcommand, ...) are left out:
// they are not part of what the widgets cost, and a replay must not call the program.
#include "ui/tk/tk_interp.h"

#include <string>
#include <vector>

namespace vantrel::bench {

struct WidgetTree {
    // Only where the dumping session's fonts, styles and variables are missing (native Tk).
    std::vector<tk::Words> foreign_prelude;
    // Before the replays: the replay root, of the window's size at the screen's corner, and the
    // source photos (PNG data) that each build copies.
    std::vector<tk::Words> prelude;
    // Each replay: the widgets, their photos, their canvas items and their geometry.
    std::vector<tk::Words> build;
};

// The root that `dump_tree` replays under.
inline constexpr const char* REPLAY_ROOT = ".vtreplay";

// Dumps the toplevel `root`'s children (the toplevel itself is the replay root). `tag` names
// the tree's source photos apart from those of other trees.
WidgetTree dump_tree(tk::TkInterp& tk, const std::string& root, const std::string& tag);

// Runs the prelude (the replay root is made when missing, and kept).
void prepare_replay(tk::TkInterp& tk, const WidgetTree& tree);

// Destroys what the last replay made and runs `tree.build`, up to `update`.
void replay(tk::TkInterp& tk, const WidgetTree& tree);

// The tree as one Tcl list {foreign_prelude prelude build}, for the native replay.
std::string tree_as_tcl_list(const WidgetTree& tree);

} // namespace vantrel::bench
