#pragma once
// The tour: every screen of the ribbon opened in this process on the
// databases of the settings files, filled in as a clerk would (a search over
// the last week, a pull through the batch picker, a pick in the pickers),
// photographed, and every print-out written as a PDF. Nothing is saved: every
// question is answered No, every editor and picker that would change data is
// closed with Cancel. The pictures, the PDFs and index.html (in ribbon
// order, with captions) go into one folder.

#include <QDate>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace zm {

class MainWindow;

class Tour {
public:
    struct Options {
        QString outputDir;
        QString userName = QStringLiteral("demo");
        QString password = QStringLiteral("demo1234");
        int searchDays = 7; // the searches cover this many days up to today
        // Called with every window as it is photographed, filled in as the
        // picture shows it (for checks of what a clerk sees).
        std::function<void(QWidget&)> onShown;
    };

    explicit Tour(Options options);
    ~Tour();

    // Runs the whole tour; false when the login failed or a file could not
    // be written (the reasons are in problems()).
    bool run();

    const QStringList& problems() const { return problems_; }
    // Every file written, relative to the output folder.
    QStringList files() const;

    // Where the next "ส่งออก PDF" writes (used by the tour's Dialogs).
    QString takePdfPath();
    // A box the program showed, kept for the index.
    void noteBox(const QString& text);

private:
    struct Shot {
        QString file;    // picture, relative to the output folder
        QString caption; // what it shows
        QString pdf;     // the print-out's PDF, when the picture is one
        QStringList boxes;
    };
    struct Section {
        QString title;
        QList<Shot> shots;
    };

    int onModal(QDialog& dialog);
    int logIn(QDialog& dialog);
    int printOut(QDialog& preview);
    void runScreen(QWidget& screen);
    void pickRows(QWidget& picker, int count);
    void press(QWidget& in, const QString& name);
    void doubleClickRow(QWidget& in, const QString& gridName, int row);
    void searchLastDays(QWidget& w);
    void labels(QWidget& screen);
    void shoot(QWidget& w, const QString& caption);
    QString fileName(const QString& base, const QString& suffix);
    void writeIndex();
    void section(const QString& title);

    Options options_;
    QDir out_;
    MainWindow* window_ = nullptr;
    QList<Section> sections_;
    QStringList problems_;
    QStringList pendingBoxes_;
    QString pendingPdf_;
    QString printOutName_;
    QStringList used_;
    int counter_ = 0;
    bool loggedIn_ = false;
};

} // namespace zm
