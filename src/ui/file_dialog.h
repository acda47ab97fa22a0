#pragma once
// Every open and save dialog of the program goes through here: it starts in the folder last used
// for its kind of file (kept between runs by the window), and unattended runs can answer it.

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zr::ui
{

// The kinds of file whose folders are remembered apart; also their names in the settings.
inline const QString kScheduleFiles = QStringLiteral("Schedule");
inline const QString kExportFiles = QStringLiteral("Export");
inline const QString kPdfFiles = QStringLiteral("Pdf");

struct FileRequest {
    QString kind;
    bool save = false; // a save dialog; otherwise one that opens an existing file
    QString objectName;
    QString caption;
    QStringList filters; // "Файлы тарифного расписания (*.tsc)", the first one preselected
    QString defaultSuffix; // added to a typed name without one
    // Where the dialog starts; ChooseFile fills it in.
    QString folder{};
};

struct FileChoice {
    QString path; // empty: cancelled
    QString filter;
};

using FileDialogHandler = std::function<FileChoice(QWidget* parent, const FileRequest& request)>;

// Runs the dialog (modally, by default) in the folder last used for the request's kind, the
// user's documents folder the first time. The folder of a chosen file becomes the kind's. The
// process's current directory, through which the operation log and the production-mode marker
// are found, is the same afterwards whatever the dialog did to it.
FileChoice ChooseFile(QWidget* parent, FileRequest request);

// Installs another way of answering file dialogs; returns the one it replaces.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// The remembered folders by kind, as the settings keep them.
QMap<QString, QString> RememberedFolders();
void SetRememberedFolders(const QMap<QString, QString>& folders);

} // namespace zr::ui
