#pragma once
// Which record.dat the game uses, chosen once at start-up from what the
// system says. Beside the executable when its folder can be written and no
// other user can write it (a build tree, a folder the player unpacked);
// otherwise, or always when the game is built to keep progress per player,
// in $XDG_DATA_HOME/rukimo/ (by default ~/.local/share/rukimo/; a relative
// XDG_DATA_HOME is ignored, a relative HOME is none). Choosing looks and
// never writes:
// the per-player folder is made at the first save (see record_store.h).

#include <optional>
#include <string>

#include "core/progress_port.h"

namespace rukimo {

// The environment the per-player folder is found from.
struct DataHome {
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    static DataHome fromEnvironment();
};

enum class ProgressPolicy {
    BesideProgramWhenWritable,
    PerPlayer,
};

// programDir: native bytes of the executable's folder, ending in '/', or
// empty when it is not known.
RecordPlace chooseRecordPlace(const std::string& programDir, const DataHome& dataHome, ProgressPolicy policy);

// record.dat in the given program folder, whether or not it can be written.
RecordPlace besideProgram(const std::string& programDir);

}  // namespace rukimo
