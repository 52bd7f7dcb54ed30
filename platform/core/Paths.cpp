/*
 * Turns the program's own path text into the file system's paths and finds the executable's folder
 * and name. The executable lookups use a folder that ScopedAppFolder can set, and otherwise ask Qt
 * or fall back to /proc/self/exe when no QCoreApplication exists. NativePath decodes the code page
 * 932 text, turns "\" into "/", and walks the path one component at a time, matching each against
 * the disk's letter case until one is missing. TFolderFiles lists a folder once and answers many
 * name lookups from that listing instead of asking the disk each time.
 */
#include "platform/core/Paths.h"

#include "platform/core/Cp932.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {
// Empty means no override; a value set by ScopedAppFolder always ends in "/", so callers can
// append a file name directly.
std::string gAppFolder;   // set by a ScopedAppFolder
}

// FPrevious keeps the earlier override, so nested scopes put back each outer folder as they are
// destroyed in reverse order.
ScopedAppFolder::ScopedAppFolder(const std::string& folder) : FPrevious(gAppFolder)
{
    gAppFolder = folder;
    if (!gAppFolder.empty() && gAppFolder.back() != '/')
        gAppFolder += '/';
}

ScopedAppFolder::~ScopedAppFolder() { gAppFolder = FPrevious; }

std::string GetAppPath()
{
    if (!gAppFolder.empty())
        return gAppFolder;
    QString dir;
    // Without an application object, the folder is the resolved /proc/self/exe minus its last
    // section: "/opt/x/prog" gives "/opt/x".
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return QStringToCp932(dir);
}

std::string GetAppFileName()
{
    // With an override, only the folder is replaced; the file name still comes from the real
    // executable.
    if (!gAppFolder.empty()) {
        const QString name = QCoreApplication::instance()
                                 ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                 : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), -1);
        return gAppFolder + QStringToCp932(name);
    }
    QString file;
    if (QCoreApplication::instance())
        file = QCoreApplication::applicationFilePath();
    else
        file = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QStringToCp932(file);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext)
{
    std::size_t dot = std::string::npos;
    // Stepping by CharLength skips second bytes, and a separator clears any earlier dot:
    // "x\y.tar.gz" leaves dot at 7 and gives "x\y.tar" plus ext.
    for (std::size_t i = 0; i < fileName.size(); i += CharLength(fileName, i)) {
        const char c = fileName[i];
        if (c == '.')
            dot = i;
        else if (c == '\\' || c == '/')
            dot = std::string::npos;
    }
    return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ext;
}

namespace {

// The entry of dir whose name equals name without regard to letter case; an exact match wins.
QString MatchComponent(const QString& dir, const QString& name)
{
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    // Listing the folder is needed only when the exact name is missing; "." and ".." are kept as
    // they are.
    if (name == QLatin1String(".") || name == QLatin1String("..") || d.exists(name))
        return name;
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    // No entry matches, so the name stays as written and can name a file that has yet to be made.
    return name;
}

} // namespace

std::string NativePath(const std::string& cp932Path)
{
    QString p = Cp932ToQString(cp932Path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return std::string();
    const bool absolute = p.startsWith(QLatin1Char('/'));
    // Leading, doubled and trailing separators split into empty parts: "/a//b/" gives "", "a", "",
    // "b", "", and the empty ones are skipped.
    const QStringList parts = p.split(QLatin1Char('/'));
    QString result = absolute ? QStringLiteral("/") : QString();
    bool searching = true;   // once a component is missing, nothing below it can exist
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty()) {
            if (i == parts.size() - 1 && !result.isEmpty() && !result.endsWith(QLatin1Char('/')))
                result += QLatin1Char('/');   // keep a trailing separator: the path names a folder
            continue;
        }
        // parent is the folder searched for this component; it is empty for the first part of a
        // relative path, which MatchComponent reads as ".".
        const QString parent = result;
        if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        if (searching) {
            const QString name = MatchComponent(parent, part);
            result += name;
            // After the first missing component, the rest are appended unchanged rather than
            // searched, since no folder below it exists.
            if (!QFileInfo::exists(result))
                searching = false;
        } else {
            result += part;
        }
    }
    // encodeName gives the bytes the file system takes in the local 8-bit encoding.
    return QFile::encodeName(result).toStdString();
}

struct TFolderFiles::TNames {
    QString Folder;                    // native, ends in "/"
    QSet<QString> Exact;
    QHash<QString, QString> Folded;    // case-folded name -> the first such entry in listing order
};

TFolderFiles::TFolderFiles(const std::string& cp932Folder) : FNames(std::make_unique<TNames>())
{
    // The folder goes through NativePath, so a folder name in the wrong case still finds its
    // entries; the trailing "/" lets Find join the folder and the entry name.
    QString folder = QFile::decodeName(QByteArray::fromStdString(NativePath(cp932Folder)));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    FNames->Folder = folder;
    // The same order as NativePath's search, so both pick the same entry among names that differ
    // only in letter case.
    // Regular files and links to them only: a link that leads nowhere or to a folder is no file.
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries) {
        FNames->Exact.insert(e);
        const QString folded = e.toCaseFolded();
        if (!FNames->Folded.contains(folded))
            FNames->Folded.insert(folded, e);
    }
}

TFolderFiles::~TFolderFiles() = default;

std::string TFolderFiles::Find(const std::string& cp932Name) const
{
    const QString name = Cp932ToQString(cp932Name);
    QString entry;
    // An exact name wins over a match that differs only in case, as it does in MatchComponent.
    if (FNames->Exact.contains(name)) {
        entry = name;
    } else {
        const auto it = FNames->Folded.constFind(name.toCaseFolded());
        if (it == FNames->Folded.constEnd())
            return std::string();
        entry = it.value();
    }
    return QFile::encodeName(FNames->Folder + entry).toStdString();
}
