#pragma once
// record.dat at the place chosen at start-up. Reading is the record file's
// own; a write first makes the folders missing on the way, each 0700 as a
// per-player data folder should be, so that starting the game alone never
// creates anything.

#include <string>

#include "core/progress_port.h"
#include "storage/record_file.h"

namespace rukimo {

class RecordStore final : public ProgressPort {
public:
    // Every system call of the record file goes through calls.
    explicit RecordStore(SystemCalls& calls = plainSystemCalls());

    ReadResult read(const std::string& path) override;
    WriteResult write(const std::string& path, std::int16_t value) override;

private:
    SystemCalls& calls_;
    RecordFile file_;
};

}  // namespace rukimo
