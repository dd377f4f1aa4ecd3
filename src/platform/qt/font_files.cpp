#include "platform/qt/font_files.h"

#include <set>

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "platform/data_folder.h"
#include "platform/face_substitutes.h"

namespace {
struct CLoadedFile {
    QString path;
    QStringList families;
};

std::vector<CLoadedFile>& LoadedFiles()
{
    static std::vector<CLoadedFile> files;
    return files;
}

// The result points into the list, and adding a file may move its elements, so copy the families
// before the list grows.
const QStringList* FindLoaded(const QString& path)
{
    for (const CLoadedFile& file : LoadedFiles()) {
        if (file.path == path) {
            return &file.families;
        }
    }
    return nullptr;
}
}  // namespace

std::vector<std::string> LoadFontFiles() { return LoadFontFiles(QString()); }

std::vector<std::string> LoadFontFiles(const QString& folder)
{
    const QDir dir(folder.isEmpty() ? QString::fromStdString(ProgramDataFolder()) : folder);
    const QStringList names = dir.entryList({QStringLiteral("*.ttf")}, QDir::Files | QDir::Readable, QDir::Name);
    std::vector<std::string> faces;
    std::set<QString> seen;
    for (const QString& name : names) {
        const QString path = dir.absoluteFilePath(name);
        QStringList families;
        if (const QStringList* loaded = FindLoaded(path)) {
            families = *loaded;
        } else {
            // A negative id means Qt could not load the file. It is not recorded, so the next call
            // tries it again.
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) {
                continue;
            }
            families = QFontDatabase::applicationFontFamilies(id);
            LoadedFiles().push_back({path, families});
        }
        for (const QString& family : families) {
            // Regular and bold files often report one family; the set lets only the first through,
            // keeping the order of the file names.
            if (seen.insert(family).second) {
                faces.push_back(family.toStdString());
            }
        }
    }
    return faces;
}

bool IsAcceptedFace(const QString& requested, const QString& resolved)
{
    return IsAcceptedFaceName(requested.toStdString(), resolved.toStdString());
}
