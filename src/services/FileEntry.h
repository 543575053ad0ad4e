#pragma once

// One listed item as navigation and search send it: a JSON object of the
// strings "filename", "filesize", "filetype", "ppath", "root" and "rpath" (all
// wire text, see WireNames.h). A plain record rather than a map of texts:
// listings run to many thousand entries.

#include "session/RemoteMessage.h"

#include <string>
#include <vector>

namespace DarIdadod::Controller {

struct _FileEntry {
    std::string filename;
    std::string filesize;
    std::string filetype;  // "drive", "folder", "dots" or "file"
    std::string ppath;     // empty: the member is left out (the parent entry has none)
    std::string root;
    std::string rpath;
};

using FileEntryList = std::vector<_FileEntry>;

// The entry as a record of a RemoteMessage.
inline TextMap ToRecord(const _FileEntry& entry)
{
    TextMap record = {{"filename", entry.filename}, {"filesize", entry.filesize}, {"filetype", entry.filetype},
                      {"root", entry.root},         {"rpath", entry.rpath}};
    if (!entry.ppath.empty())
        record.emplace("ppath", entry.ppath);
    return record;
}

}  // namespace DarIdadod::Controller
