#pragma once
// Part of a test run with the rights of an ordinary user. Root may write, replace and delete any file,
// so what a user may not do is shown, when the tests run as root, with the process's effective user and
// groups switched to the "nobody" account for that part; otherwise that part runs as it is, since its
// user has no such rights.
//
// The switch is made in this process, not in a forked child: a child of a process with widgets has
// none of its threads (Qt's painter hands work to a pool of them) and can hang on the first paint.
#include <functional>
#include <ostream>
#include <string>
#include <sys/types.h>

// Runs Body without root's rights and returns its result; root's rights come back afterwards, also
// when Body throws. Every thread of the process runs as "nobody" meanwhile. A process that cannot give
// up root fails the test and gives an empty text without running Body.
std::string AsUnprivileged(const std::function<std::string()>& Body);

// Lets the ordinary user of AsUnprivileged reach a folder that the test made (temporary folders are
// their owner's only): to look into it, or also to make and rename files in it when Writable. False
// when the mode cannot be set.
bool OpenFolderToOthers(const std::string& NativeFolder, bool Writable);

// A file as a test compares it before and after something that must leave it alone: its bytes, its
// inode (a file replaced by another of the same name has a new one) and its permission bits. A missing
// file has no bytes and inode 0.
struct TFileState {
    std::string Bytes;
    ino_t Inode = 0;
    mode_t Mode = 0;
    bool operator==(const TFileState&) const = default;
};
TFileState FileStateOf(const std::string& NativePath);
std::ostream& operator<<(std::ostream& os, const TFileState& s);

// What a symbolic link holds, to compare it before and after a write through it; "<not a link>" for
// anything else.
std::string LinkText(const std::string& NativePath);
