#include "app/ChatOutboxDialog.h"

#include "data/ChatOutbox.h"
#include "data/DataModule.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zm {

namespace {

enum Column { WhenColumn, ChannelColumn, TextColumn, AttemptsColumn, StateColumn, ErrorColumn };

QString stateText(const ChatOutboxEntry& e) {
    if (!e.claimedBy.isEmpty())
        return QStringLiteral("กำลังส่ง");
    if (e.unconfirmed)
        return unconfirmedText();
    if (e.held)
        return QStringLiteral("ส่งไม่สำเร็จ รอสั่งส่งอีกครั้ง");
    if (e.nextAttemptAt.isValid() && e.nextAttemptAt > QDateTime::currentDateTimeUtc())
        return QStringLiteral("ส่งใหม่เวลา ") +
               e.nextAttemptAt.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    return QStringLiteral("รอส่ง");
}

} // namespace

ChatOutboxDialog::ChatOutboxDialog(ChatOutbox& outbox, QWidget* parent)
    : QDialog(parent), outbox_(outbox) {
    setObjectName(QStringLiteral("ChatOutboxDialog"));
    setWindowTitle(QStringLiteral("ข้อความแชทที่รอส่ง"));
    resize(900, 360);

    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("LblChatOutboxCount"));
    noticeLabel = new QLabel(this);
    noticeLabel->setObjectName(QStringLiteral("LblChatOutboxNotice"));
    noticeLabel->setWordWrap(true);
    noticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    table = new QTableWidget(0, 6, this);
    table->setObjectName(QStringLiteral("GridChatOutbox"));
    table->setHorizontalHeaderLabels({QStringLiteral("เวลา"), QStringLiteral("ช่องทาง"),
                                      QStringLiteral("ข้อความ"), QStringLiteral("ส่งแล้ว (ครั้ง)"),
                                      QStringLiteral("สถานะ"), QStringLiteral("ข้อผิดพลาดล่าสุด")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);

    resendButton = new QPushButton(QStringLiteral("ส่งอีกครั้ง"), this);
    resendButton->setObjectName(QStringLiteral("BtnResend"));
    dropButton = new QPushButton(QStringLiteral("ลบ"), this);
    dropButton->setObjectName(QStringLiteral("BtnDrop"));
    closeButton = new QPushButton(QStringLiteral("ปิด"), this);
    closeButton->setObjectName(QStringLiteral("BtnClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resendButton);
    buttons->addWidget(dropButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(countLabel);
    layout->addWidget(noticeLabel);
    layout->addWidget(table);
    layout->addLayout(buttons);

    connect(resendButton, &QPushButton::clicked, this, &ChatOutboxDialog::resendCurrent);
    connect(dropButton, &QPushButton::clicked, this, &ChatOutboxDialog::dropCurrent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(&outbox_, &ChatOutbox::changed, this, &ChatOutboxDialog::reload);
    connect(&outbox_, &ChatOutbox::damaged, this, &ChatOutboxDialog::reload);
    reload();
}

void ChatOutboxDialog::reload() {
    const QString current = ids_.value(table->currentRow());
    const QList<ChatOutboxEntry> entries = outbox_.waiting();
    ids_.clear();
    table->setRowCount(int(entries.size()));
    int row = 0;
    int currentRow = entries.isEmpty() ? -1 : 0;
    for (const ChatOutboxEntry& e : entries) {
        auto set = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setToolTip(text);
            table->setItem(row, column, item);
        };
        set(WhenColumn, e.queuedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        set(ChannelColumn, chat::channelName(e.channel));
        set(TextColumn, e.text);
        set(AttemptsColumn, QString::number(e.attempts));
        set(StateColumn, stateText(e));
        set(ErrorColumn, e.lastError);
        if (e.id == current)
            currentRow = row;
        ids_ << e.id;
        ++row;
    }
    table->setCurrentCell(currentRow, currentRow < 0 ? -1 : TextColumn);
    countLabel->setText(QStringLiteral("รอส่ง %1 ข้อความ").arg(entries.size()));
    noticeLabel->setText(outbox_.damageNotice());
    noticeLabel->setVisible(!outbox_.damageNotice().isEmpty());
    resendButton->setEnabled(!entries.isEmpty());
    dropButton->setEnabled(!entries.isEmpty());
}

void ChatOutboxDialog::resendCurrent() {
    const QString id = ids_.value(table->currentRow());
    if (id.isEmpty())
        return;
    // Credentials are read afresh: the token may have been put right since.
    if (dataModule)
        refreshChatCredentials(outbox_, dataModule->reportConnection);
    outbox_.resendNow(id);
    reload();
}

void ChatOutboxDialog::dropCurrent() {
    const QString id = ids_.value(table->currentRow());
    if (id.isEmpty())
        return;
    if (!askYesNo(QStringLiteral("ยืนยันการลบ")))
        return;
    outbox_.drop(id);
    reload();
}

} // namespace zm
