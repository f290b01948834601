#pragma once
// Who may use a file written beside the drawing file (the new file of a
// save, the copy of a refused file, the drawings kept at a stop): the same
// people as could use the file it stands for, never more. The new file is
// made readable by its owner alone; it gets the old file's owner and group
// before its bytes, and its extended attributes (the access list among
// them) and mode after them, all before it has its name.
#include <string>
#include <sys/stat.h>
#include <vector>

class CKeptAccess {
public:
    enum Kind {
        SAVE,  // the drawing file saved anew: it keeps its set-id bits where it may
        COPY,  // a copy beside it: never a set-id bit nor a file capability
    };

    explicit CKeptAccess(Kind kind) : m_kind(kind) {}

    // The file the new one stands for: the regular file strFile (links
    // followed) whose status is st, or the open file fd named strFile. Where
    // none is taken (nothing was there, or no regular file), the new file
    // gets what any new file gets: 0666 less the umask.
    void TakeFrom(const std::string& strFile, const struct stat& st);
    void TakeFrom(int fd, const std::string& strFile);

    // Before the bytes: the old owner and group, as far as the program may
    // give them (both as root; the group where the program is in it). A
    // group not kept becomes the program's own, also in a set-group-id
    // folder, so no group reaches the file through the folder.
    void GiveOwnerAndGroup(int fd);

    // After the bytes (a write by anyone but root clears set-id bits and
    // file capabilities): the old extended attributes, then the mode.
    void GiveAttributesAndMode(int fd);

    // Once the new file stands under its name: what could not be kept, in
    // one log line naming the old file.
    void LogNotKept();

private:
    struct Attribute {
        std::string strName;
        std::string value;
    };

    // The old file by fd, or by its name when fd is -1.
    void Take(int fd, const std::string& strFile, const struct stat& st);
    void ReadAttributes(int fd);
    void NotKept(const std::string& strWhat);

    Kind m_kind;
    bool m_bOld = false;  // a file was taken
    std::string m_strFile;
    struct stat m_st {};
    std::vector<Attribute> m_attrs;
    std::string m_strUnread;     // attributes of the old file that could not be read
    bool m_bListUnread = false;  // its access list among them, or perhaps among them
    std::string m_strLost;       // what could not be kept, for the log line
};

// The permissions of the owning group of a file whose access list (the
// value of "system.posix_acl_access") is strAcl, once the list is gone:
// what its group entry allowed within its mask, as three bits. 0 for a
// list that cannot be read.
unsigned GroupBitsWithoutAccessList(const std::string& strAcl);
