# Replays, in this Tk (native X11 Tk under wish), the settings window's widget trees that
# window_bench dumped under Wine: each figure's trees (one, or one per theme of a theme
# change, taken in turn) 20 times, from destroying the last replay's widgets to `update`.
# Each tree is a list {foreign_prelude prelude build} of commands, each command a list of
# words run as `{*}$command`: no part of the file is read as script.
#
#   wish bench/x11_tree_replay.tcl TREE_FOLDER [PICTURE_FOLDER]
#
# Prints "sample x11_FIGURE project MS" lines. With a picture folder, the first replay of
# each tree is also saved there as a PNG of the X screen (ImageMagick's import).
wm withdraw .
lassign $argv folder pictures
set rounds 20

proc run_all {commands} {
    foreach command $commands {
        {*}$command
    }
}

proc read_tree {path} {
    set channel [open $path r]
    fconfigure $channel -encoding utf-8
    set tree [read $channel]
    close $channel
    return $tree
}

proc replay {build} {
    foreach child [winfo children .vtreplay] {
        destroy $child
    }
    foreach image [image names] {
        if {[string match vtimg_* $image]} {
            image delete $image
        }
    }
    run_all $build
    update
}

set figures [dict create]
foreach path [lsort [glob -directory $folder *.tree]] {
    set figure [lindex [split [file tail $path] .] 0]
    dict lappend figures $figure $path
}
set prepared [dict create]
dict for {figure paths} $figures {
    set builds {}
    foreach path $paths {
        lassign [read_tree $path] foreign prelude build
        run_all $foreign
        foreach command $prelude {
            if {[lindex $command 0] eq "toplevel" && [winfo exists .vtreplay]} {
                continue
            }
            {*}$command
        }
        update
        lappend builds $build
        if {$pictures ne ""} {
            replay $build
            exec import -window root [file join $pictures [file rootname [file tail $path]].png]
        }
    }
    for {set round 0} {$round < $rounds} {incr round} {
        set build [lindex $builds [expr {$round % [llength $builds]}]]
        set start [clock microseconds]
        replay $build
        puts [format "sample x11_%s project %.3f" $figure \
                  [expr {([clock microseconds] - $start) / 1000.0}]]
    }
}
exit
