#pragma once
// The connection settings of the three databases in one place: what a first
// start without settings (or with a server that cannot be reached) leads to,
// and what the login's settings buttons open when their file cannot be used.
// Each database has its fields and a test that says plainly what happened;
// "บันทึก" writes the three settings files (passwords in the protected form)
// where this user may write them and applies them to the connections.

#include "data/Dialect.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zm {

class DataModule;

class ConnectionSetupDialog : public QDialog {
    Q_OBJECT
public:
    // One database: its settings file, fields, test button and result.
    struct Section {
        QString connectionName; // "plant", "erp", "report"
        QString file;           // Zelmoran.ini, Vaskel.ini, ZMReport.ini
        QGroupBox* box = nullptr;
        QComboBox* providerBox = nullptr; // the report database is MySQL only
        QLineEdit* serverEdit = nullptr;
        QSpinBox* portSpinBox = nullptr; // 0: the provider's own port (report only)
        QLineEdit* databaseEdit = nullptr;
        QLineEdit* userNameEdit = nullptr;
        QLineEdit* passwordEdit = nullptr;
        QPushButton* testButton = nullptr;
        QLabel* resultLabel = nullptr;
        // The values shown at the start, and whether the file could be used
        // as it was: such a file, left unchanged, is not written again (a
        // copy of the machine's file in the user's folder would hide later
        // changes of it).
        QStringList shownValues;
        bool fileUsable = false;
    };

    // Pre-filled from the settings files where they hold values, else with
    // the connections' own defaults. problems (one line each) tell why the
    // dialog is shown; empty for none.
    ConnectionSetupDialog(DataModule& module, const QStringList& problems,
                          QWidget* parent = nullptr);

    QLabel* noteLabel;
    Section plant;
    Section erp;
    Section report;
    QPushButton* saveButton;
    QPushButton* cancelButton;

    // Tries the section's values on a connection of its own (nothing of the
    // program's is touched), with the encryption keys of the plant's or the
    // ERP's file; the result label says what happened. True when it
    // connected.
    bool testConnection(Section& section);
    // Writes the files of the databases whose values changed (or whose file
    // could not be used) and applies them; closes as accepted. A file that
    // cannot be written, or the plant or ERP file still unusable once
    // written, is told and the dialog stays open.
    void save();

    // "เชื่อมต่อได้", the result of a test that connected.
    static const QString& connectedText();

private:
    void buildSection(Section& s, const QString& title, Provider defaultProvider, int defaultPort,
                      const QString& defaultDatabase, bool providerChoice);

    DataModule& module_;
};

// Shows the dialog modally (runModal). True when the settings were saved.
bool runConnectionSetup(DataModule& module, const QStringList& problems, QWidget* parent);

// A Yes/No question: lead, the problems one per line, and whether to set the
// connections up now. True on Yes.
bool offerConnectionSetup(const QString& lead, const QStringList& problems);

} // namespace zm
