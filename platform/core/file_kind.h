#pragma once
// How errors name a path that is not a regular file ("cannot be read: it is a FIFO").

#include <sys/stat.h>

namespace duskfall {

/// "a folder", "a FIFO", "a socket", "a device", else "not a regular file".
inline const char* fileKindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace duskfall
