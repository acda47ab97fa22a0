/*
 * Sends every file dialog through ChooseFile, which picks the start folder from a per-kind map,
 * runs the replaceable handler with the current directory guarded, and records the chosen file's
 * folder under its kind. The handler and the map are function-local statics shared by the whole
 * process. SetFileDialogHandler, RememberedFolders and SetRememberedFolders swap or copy them.
 */
#include "ui/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace zr::ui
{

namespace
{

// The dialogs may change the process's current directory, through which the operation log and
// the production-mode marker are found: it is put back when the dialog ends.
class CurrentDirectoryKeeper
{
public:
    CurrentDirectoryKeeper() : path_(QDir::currentPath()) {}
    // Restores on destruction whatever the dialog did; copying is deleted so the restore happens
    // once.
    ~CurrentDirectoryKeeper() { QDir::setCurrent(path_); }
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
    CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

private:
    QString path_;
};

FileChoice RunDialog(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent, request.caption, request.folder);
    dialog.setObjectName(request.objectName);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save mode accepts a name that does not exist yet; open mode only an existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancel or an empty selection returns a FileChoice with an empty path, which ChooseFile
    // treats as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

FileDialogHandler& DialogHandler()
{
    // Initialised on first use, so the modal dialog is the default until SetFileDialogHandler
    // replaces it.
    static FileDialogHandler handler = RunDialog;
    return handler;
}

QMap<QString, QString>& Folders()
{
    static QMap<QString, QString> folders;
    return folders;
}

QString FirstFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty or missing documents location fails isDir, giving the home folder.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

FileChoice ChooseFile(QWidget* parent, FileRequest request)
{
    const QString remembered = Folders().value(request.kind);
    // A remembered folder that no longer exists, or a kind never used, falls back the same way.
    request.folder = QFileInfo(remembered).isDir() ? remembered : FirstFolder();
    FileChoice choice;
    {
        // The inner scope ends the keeper as soon as the handler returns, before the folder is
        // recorded.
        const CurrentDirectoryKeeper keeper;
        choice = DialogHandler()(parent, request);
    }
    if (!choice.path.isEmpty())
        Folders()[request.kind] = QFileInfo(choice.path).absolutePath();
    return choice;
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    // Returns the handler it replaces so the caller can put it back.
    FileDialogHandler previous = std::move(DialogHandler());
    DialogHandler() = std::move(handler);
    return previous;
}

QMap<QString, QString> RememberedFolders()
{
    return Folders();
}

void SetRememberedFolders(const QMap<QString, QString>& folders)
{
    Folders() = folders;
}

} // namespace zr::ui
