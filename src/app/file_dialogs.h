#pragma once

#include <optional>

#include <QString>

class QWidget;

// The file dialogs the program asks its names from. The program installs the system's; tests install
// their own to answer them.
class CFileDialogs {
public:
    virtual ~CFileDialogs() = default;
    // The score save dialog (caption "Save As" or "Save Copy As"), starting on initialName. Nothing
    // when the user cancels.
    virtual std::optional<QString> SaveScore(QWidget* parent, const QString& caption, const QString& initialName) = 0;
    // The open dialog, starting in folder.
    virtual std::optional<QString> OpenScore(QWidget* parent, const QString& folder) = 0;
    // The MIDI file save dialog, starting on initialName.
    virtual std::optional<QString> SaveMidi(QWidget* parent, const QString& initialName) = 0;
    // The picture save dialog of Save As Image, starting in folder (none: the current folder) on the
    // proposed name.
    virtual std::optional<QString> SaveImage(QWidget* parent, const QString& folder, const QString& proposedName) = 0;

    static CFileDialogs& Current();
    // Returns the previous dialogs; nullptr restores the system's.
    static CFileDialogs* Install(CFileDialogs* dialogs);
};

class CSystemFileDialogs : public CFileDialogs {
public:
    std::optional<QString> SaveScore(QWidget* parent, const QString& caption, const QString& initialName) override;
    std::optional<QString> OpenScore(QWidget* parent, const QString& folder) override;
    std::optional<QString> SaveMidi(QWidget* parent, const QString& initialName) override;
    std::optional<QString> SaveImage(QWidget* parent, const QString& folder, const QString& proposedName) override;
};
