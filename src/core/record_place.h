#pragma once
// Which record.dat the game reads and writes. It is chosen once at start-up,
// outside the rules, and handed to them at load.

#include <string>

namespace rukimo {

enum class PlaceProblem {
    None,
    UnknownProgramDir,  // the program's own folder could not be found
    NoHome,             // neither XDG_DATA_HOME nor HOME names a data folder
    EmptyHome,          // HOME is set but empty
    RelativeHome,       // HOME is no absolute path (the blocker holds it)
    NotAFolder,         // a file stands where a folder on the way must be
    DanglingLink,       // a folder on the way is a link to nothing
    NoPermission,       // the folder on the way cannot be written
    ReadOnly,           // the folder on the way lies on a read-only file system
};

struct RecordPlace {
    // Native bytes of record.dat; when there is no usable place, where it
    // would have been, for the player to read.
    std::string path;
    PlaceProblem problem = PlaceProblem::None;
    std::string blocker;  // the entry that stands in the way, when there is one
    bool usable() const { return problem == PlaceProblem::None; }
};

}  // namespace rukimo
