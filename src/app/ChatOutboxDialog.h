#pragma once
// The chat announcements that wait in the outbox, oldest first: when each was
// made, its channel and text, how often it was tried, its state (one that
// may have arrived says so) and why it failed last; above them, a damaged
// outbox file that was found.
// "ส่งอีกครั้ง" sends the chosen one now, "ลบ" takes it out unsent.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zm {

class ChatOutbox;

class ChatOutboxDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChatOutboxDialog(ChatOutbox& outbox, QWidget* parent = nullptr);

    // Reads the outbox again into the table, keeping the chosen row.
    void reload();
    // The announcement of the current row: sent now / dropped after a Yes.
    void resendCurrent();
    void dropCurrent();

    // The id of the announcement in a row.
    QString idOfRow(int row) const { return ids_.value(row); }

    QTableWidget* table;
    QLabel* countLabel;
    QLabel* noticeLabel; // a damaged outbox file, when one was found
    QPushButton* resendButton;
    QPushButton* dropButton;
    QPushButton* closeButton;

private:
    ChatOutbox& outbox_;
    QStringList ids_;
};

} // namespace zm
