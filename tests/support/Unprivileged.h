#pragma once
// Part of a test run with the rights of an ordinary user. Root may write, replace and delete any file,
// so what a user may not do is shown, when the tests run as root, with the process's effective user and
// groups switched to the "nobody" account for that part; otherwise that part runs as it is, since its
// user has no such rights.
//
// The switch is made in this process, not in a forked child: a child of a process with widgets has
// none of its threads (Qt's painter hands work to a pool of them) and can hang on the first paint.
#include <functional>
#include <string>

// Runs Body without root's rights and returns its result; root's rights come back afterwards, also
// when Body throws. Every thread of the process runs as "nobody" meanwhile. A process that cannot give
// up root fails the test and gives an empty text without running Body.
std::string AsUnprivileged(const std::function<std::string()>& Body);

// Lets the ordinary user of AsUnprivileged reach a folder that the test made (temporary folders are
// their owner's only): to look into it, or also to make and rename files in it when Writable. False
// when the mode cannot be set.
bool OpenFolderToOthers(const std::string& NativeFolder, bool Writable);
