/*
 * Maps the errno a failed save step hands over to one WriteError and keeps the number beside it,
 * without reading errno itself.
 */
#include "storage/write_failure.h"

#include <cerrno>

namespace rukimo {

WriteResult writeFailure(int systemError)
{
    const auto reason = [systemError] {
        switch (systemError) {
        case EACCES:
        case EPERM: return WriteError::NoPermission;
        case EROFS: return WriteError::ReadOnly;
        case ENOSPC:
        case EDQUOT: return WriteError::NoSpace;
        case ENOENT: return WriteError::FolderMissing;
        case ENOTDIR: return WriteError::NotAFolder;
        case ENAMETOOLONG: return WriteError::NameTooLong;
        case ELOOP: return WriteError::LinkLoop;
        // EIO from a write that made no progress and EEXIST after three lost attempts both land
        // here; only systemError tells them apart.
        default: return WriteError::SystemError;
        }
    }();
    return WriteResult{reason, systemError};
}

}  // namespace rukimo
