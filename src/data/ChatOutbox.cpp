#include "data/ChatOutbox.h"

#include "data/DbError.h"
#include "data/Settings.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

namespace zm {

ChatOutbox* chatOutbox = nullptr;

QString unconfirmedText() {
    return QStringLiteral("ไม่ได้รับคำตอบ ไม่ทราบว่าส่งถึงหรือไม่ รอสั่งส่งอีกครั้งหรือลบ");
}

namespace {

QDateTime nowUtc() {
    return QDateTime::currentDateTimeUtc();
}

QString dateText(const QDateTime& t) {
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime dateFrom(const QJsonValue& v) {
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (t.isValid())
        t = t.toUTC();
    return t;
}

QJsonObject toJson(const ChatOutboxEntry& e) {
    QJsonObject o{{"id", e.id},
                  {"channel", chat::channelKey(e.channel)},
                  {"text", e.text},
                  {"queuedAt", dateText(e.queuedAt)},
                  {"nextAttemptAt", dateText(e.nextAttemptAt)},
                  {"attempts", e.attempts},
                  {"failures", e.failures},
                  {"waitUntil", dateText(e.waitUntil)},
                  {"lastError", e.lastError},
                  {"held", e.held}};
    if (e.unconfirmed)
        o.insert("unconfirmed", true);
    if (!e.claimedBy.isEmpty()) {
        o.insert("claimedBy", e.claimedBy);
        o.insert("claimedAt", dateText(e.claimedAt));
    }
    return o;
}

ChatOutboxEntry fromJson(const QJsonObject& o) {
    ChatOutboxEntry e;
    e.id = o.value("id").toString();
    e.channel = o.value("channel").toString() == chat::channelKey(ChatChannel::Slack)
                    ? ChatChannel::Slack
                    : ChatChannel::Line;
    e.text = o.value("text").toString();
    e.queuedAt = dateFrom(o.value("queuedAt"));
    e.nextAttemptAt = dateFrom(o.value("nextAttemptAt"));
    e.attempts = o.value("attempts").toInt();
    e.failures = o.value("failures").toInt();
    e.waitUntil = dateFrom(o.value("waitUntil"));
    e.lastError = o.value("lastError").toString();
    e.held = o.value("held").toBool();
    e.unconfirmed = o.value("unconfirmed").toBool();
    e.held = e.held || e.unconfirmed;
    e.claimedBy = o.value("claimedBy").toString();
    e.claimedAt = dateFrom(o.value("claimedAt"));
    return e;
}

// Whether o is an announcement as the outbox writes them.
bool isEntry(const QJsonObject& o) {
    const QString channel = o.value("channel").toString();
    return !o.value("id").toString().isEmpty() && o.value("text").isString() &&
           (channel == chat::channelKey(ChatChannel::Line) ||
            channel == chat::channelKey(ChatChannel::Slack));
}

// The end of the JSON object that starts at data[from] ('{'), one past its
// closing brace; -1 when it does not close.
qsizetype objectEnd(const QByteArray& data, qsizetype from) {
    int depth = 0;
    bool inString = false;
    for (qsizetype i = from; i < data.size(); ++i) {
        const char c = data[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// Every announcement still whole in a damaged file, in file order: each
// object that reads as an entry by itself, wherever the damage is.
QList<QJsonObject> readableEntries(const QByteArray& data) {
    QList<QJsonObject> out;
    QSet<QString> ids;
    for (qsizetype i = data.indexOf('{'); i >= 0; i = data.indexOf('{', i + 1)) {
        const qsizetype end = objectEnd(data, i);
        if (end < 0)
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(data.mid(i, end - i));
        if (!doc.isObject() || !isEntry(doc.object()))
            continue;
        if (!ids.contains(doc.object().value("id").toString())) {
            ids.insert(doc.object().value("id").toString());
            out.append(doc.object());
        }
        i = end - 1; // on past it: its text may hold braces
    }
    return out;
}

// Why an announcement is unconfirmed when the program that sent it ended first.
QString unansweredText() {
    return QStringLiteral("ZM ปิดก่อนได้รับคำตอบ");
}

qsizetype indexOf(const QList<ChatOutboxEntry>& entries, const QString& id) {
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].id == id)
            return i;
    return -1;
}

} // namespace

ChatOutbox::ChatOutbox(QString storePath, QObject* parent)
    : QObject(parent), storePath_(std::move(storePath)),
      instanceId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    wake_.setSingleShot(true);
    connect(&wake_, &QTimer::timeout, this, &ChatOutbox::pump);
}

ChatOutbox::~ChatOutbox() {
    if (chatOutbox == this)
        chatOutbox = nullptr;
    releaseClaim();
    if (!unsaved_.isEmpty())
        update([this](Entries& e) {
            e.append(unsaved_);
            return true;
        });
}

QString ChatOutbox::defaultStorePath() {
    const QString explicitPath = qEnvironmentVariable("ZM_CHAT_OUTBOX");
    if (!explicitPath.isEmpty())
        return explicitPath;
    // A test or demo run with its own settings folder keeps its outbox there.
    const QString settings = qEnvironmentVariable("ZM_CONFIG_DIR");
    if (!settings.isEmpty())
        return QDir::cleanPath(settings) + QStringLiteral("/chat-outbox.json");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ZM/chat-outbox.json");
}

void ChatOutbox::setRetryDelays(int firstMs, int maxMs) {
    firstRetryMs_ = qMax(1, firstMs);
    maxRetryMs_ = qMax(firstRetryMs_, maxMs);
}

void ChatOutbox::setCredentials(ChatChannel channel, const chat::Credentials& credentials) {
    (channel == ChatChannel::Line ? line_ : slack_) = credentials;
}

bool ChatOutbox::knowsCredentials(ChatChannel channel) const {
    return (channel == ChatChannel::Line ? line_ : slack_).has_value();
}

QString ChatOutbox::enqueue(ChatChannel channel, const QString& text) {
    ChatOutboxEntry e;
    e.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    e.channel = channel;
    e.text = text;
    e.queuedAt = nowUtc();
    e.nextAttemptAt = e.queuedAt;
    const bool stored = update([&](Entries& entries) {
        entries.append(e);
        return true;
    });
    if (!stored) {
        unsaved_.append(e);
        emit failed(QStringLiteral("ZM: บันทึกข้อความรอส่งลงไฟล์ไม่ได้ (%1)")
                        .arg(QDir::toNativeSeparators(storePath_)));
    }
    emit queued(e.id, channel, text);
    // A new announcement is the moment to try again whatever still waits.
    makeAllDue();
    emit changed(waitingCount());
    schedulePump(0);
    return e.id;
}

void ChatOutbox::start() {
    makeAllDue();
    emit changed(waitingCount());
    schedulePump(0);
}

QList<ChatOutboxEntry> ChatOutbox::waiting() const {
    Entries entries = readOrEmpty();
    entries.append(unsaved_);
    return entries;
}

int ChatOutbox::waitingCount() const {
    return int(waiting().size());
}

bool ChatOutbox::resendNow(const QString& id) {
    const QDateTime now = nowUtc();
    bool done = false;
    update([&](Entries& entries) {
        const qsizetype i = indexOf(entries, id);
        if (i < 0 || id == inFlightId_)
            return false;
        ChatOutboxEntry& e = entries[i];
        if (!e.claimedBy.isEmpty() && e.claimedBy != instanceId_ &&
            e.claimedAt.msecsTo(now) < staleClaimMs())
            return false;
        e.held = false;
        e.unconfirmed = false;
        e.nextAttemptAt = now;
        done = true;
        return true;
    });
    if (done)
        schedulePump(0);
    return done;
}

bool ChatOutbox::drop(const QString& id) {
    const QDateTime now = nowUtc();
    bool done = false;
    update([&](Entries& entries) {
        const qsizetype i = indexOf(entries, id);
        if (i < 0)
            return false;
        const ChatOutboxEntry& e = entries[i];
        if (!e.claimedBy.isEmpty() && e.claimedBy != instanceId_ &&
            e.claimedAt.msecsTo(now) < staleClaimMs())
            return false;
        entries.removeAt(i);
        done = true;
        return true;
    });
    const qsizetype u = indexOf(unsaved_, id);
    if (u >= 0) {
        unsaved_.removeAt(u);
        done = true;
    }
    if (done) {
        emit changed(waitingCount());
        schedulePump(0);
    }
    return done;
}

bool ChatOutbox::isIdle() const {
    if (sending_ || !unsaved_.isEmpty() || wake_.isActive())
        return false;
    Entries entries = readOrEmpty();
    QDateTime wakeAt;
    bool marked = false;
    return !claimNext(entries, &wakeAt, &marked).has_value() && !marked;
}

void ChatOutbox::tell(const QString& text) {
    emit failed(text);
}

bool ChatOutbox::readEntries(Entries& out, bool* damaged) const {
    out.clear();
    if (damaged)
        *damaged = false;
    QFile f(storePath_);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    f.close();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    const QJsonValue list = doc.object().value("entries");
    bool whole = error.error == QJsonParseError::NoError && doc.isObject() && list.isArray();
    for (const QJsonValue& v : list.toArray())
        whole = whole && v.isObject() && isEntry(v.toObject());
    if (whole) {
        for (const QJsonValue& v : list.toArray())
            out.append(fromJson(v.toObject()));
        return true;
    }
    if (damaged)
        *damaged = true;
    for (const QJsonObject& o : readableEntries(data))
        out.append(fromJson(o));
    return true;
}

ChatOutbox::Entries ChatOutbox::readOrEmpty() const {
    Entries entries;
    if (!readEntries(entries))
        entries.clear();
    return entries;
}

bool ChatOutbox::update(const std::function<bool(Entries&)>& change) {
    QDir().mkpath(QFileInfo(storePath_).absolutePath());
    QLockFile lock(storePath_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(30 * 1000);
    if (!lock.tryLock(2000))
        return false;
    Entries entries;
    bool wasDamaged = false;
    if (!readEntries(entries, &wasDamaged))
        return false;
    QString asideAt;
    if (wasDamaged) {
        // The damaged file is kept as it is, for reading by hand; what could
        // be read of it goes on in a fresh one.
        asideAt = storePath_ + QStringLiteral(".damaged-") +
                  nowUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (!QFile::copy(storePath_, asideAt))
            return false;
    }
    const int readable = int(entries.size());
    if (!change(entries) && !wasDamaged)
        return true;
    QJsonArray array;
    for (const ChatOutboxEntry& e : entries)
        array.append(toJson(e));
    QSaveFile f(storePath_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(QJsonObject{{"entries", array}}).toJson(QJsonDocument::Indented));
    if (!f.commit())
        return false;
    if (wasDamaged) {
        damageNotice_ = QStringLiteral("ไฟล์ข้อความแชทรอส่งเสียหาย: อ่านได้ %1 ข้อความ ซึ่งยังรอส่งตามปกติ "
                                       "ไฟล์เดิมเก็บไว้ที่ %2")
                            .arg(readable)
                            .arg(QDir::toNativeSeparators(asideAt));
        emit damaged(damageNotice_);
    }
    return true;
}

void ChatOutbox::makeAllDue() {
    const QDateTime now = nowUtc();
    update([&](Entries& entries) {
        bool changedAny = false;
        for (ChatOutboxEntry& e : entries) {
            if (!e.claimedBy.isEmpty() && e.claimedBy != instanceId_)
                continue;
            if (e.id == inFlightId_)
                continue;
            // Only the user may send again what may have arrived.
            if (e.unconfirmed)
                continue;
            // A wait the service asked for is kept.
            const QDateTime due = e.waitUntil.isValid() && e.waitUntil > now ? e.waitUntil : now;
            if (e.held || e.nextAttemptAt > due) {
                e.held = false;
                e.nextAttemptAt = due;
                changedAny = true;
            }
        }
        return changedAny;
    });
}

void ChatOutbox::schedulePump(int ms) {
    ms = qMax(0, ms);
    if (wake_.isActive() && wake_.remainingTime() <= ms)
        return;
    wake_.start(ms);
}

std::optional<ChatOutboxEntry> ChatOutbox::claimNext(Entries& entries, QDateTime* wakeAt,
                                                     bool* marked) const {
    const QDateTime now = nowUtc();
    std::optional<bool> linePush; // read from the settings when first needed
    auto wakeNoLaterThan = [&](const QDateTime& t) {
        if (!wakeAt->isValid() || t < *wakeAt)
            *wakeAt = t;
    };
    bool lineBlocked = false;
    bool slackBlocked = false;
    for (ChatOutboxEntry& e : entries) {
        bool& blocked = e.channel == ChatChannel::Line ? lineBlocked : slackBlocked;
        // One that failed for good does not hold back the ones after it.
        if (e.held)
            continue;
        if (!e.claimedBy.isEmpty() && e.claimedBy != instanceId_) {
            const QDateTime staleAt = e.claimedAt.addMSecs(staleClaimMs());
            if (staleAt > now) {
                // Another program is sending it: look again soon.
                blocked = true;
                wakeNoLaterThan(qMin(staleAt, now.addMSecs(qMin(firstRetryMs_, 2000))));
                continue;
            }
            // It ended while sending: the request may have arrived.
            if (!linePush)
                linePush = chat::usesLinePush(Installation::load());
            if (!chat::hasRetryKey(e.channel, *linePush)) {
                e.claimedBy.clear();
                e.claimedAt = QDateTime();
                e.held = true;
                e.unconfirmed = true;
                e.lastError = unansweredText();
                if (marked)
                    *marked = true;
                continue;
            }
        }
        if (blocked)
            continue;
        blocked = true; // the oldest of its channel: the next one waits for it
        if (!knowsCredentials(e.channel))
            continue; // until the next announcement or start reads them
        if (e.nextAttemptAt.isValid() && e.nextAttemptAt > now) {
            wakeNoLaterThan(e.nextAttemptAt);
            continue;
        }
        e.claimedBy = instanceId_;
        e.claimedAt = now;
        return e;
    }
    return std::nullopt;
}

void ChatOutbox::pump() {
    if (sending_)
        return;
    if (!unsaved_.isEmpty() && update([this](Entries& e) {
            e.append(unsaved_);
            return true;
        }))
        unsaved_.clear();

    QDateTime wakeAt;
    std::optional<ChatOutboxEntry> next;
    bool marked = false;
    update([&](Entries& entries) {
        next = claimNext(entries, &wakeAt, &marked);
        return next.has_value() || marked;
    });
    if (marked)
        emit changed(waitingCount());
    if (!next) {
        if (wakeAt.isValid())
            schedulePump(
                int(qBound<qint64>(qint64(0), nowUtc().msecsTo(wakeAt), qint64(24) * 3600 * 1000)));
        return;
    }

    sending_ = true;
    inFlightId_ = next->id;
    const QString id = next->id;
    const chat::Credentials& credentials = next->channel == ChatChannel::Line ? *line_ : *slack_;
    if (!credentials.found) {
        chat::Verdict v;
        if (next->channel == ChatChannel::Line) {
            v.kind = chat::Verdict::Failed;
            v.error = chat::missingLineTokenText();
        } // no Slack bot: there is no channel to tell, so nothing is sent
        QTimer::singleShot(0, this, [this, id, v] { finish(id, v); });
        return;
    }
    const chat::Delivery delivery{next->channel, next->text, next->id};
    inFlight_ = chat::post(client_, delivery, credentials.secret, timeoutMs_,
                           [this, id](const chat::Verdict& v) { finish(id, v); });
}

void ChatOutbox::finish(const QString& id, const chat::Verdict& v) {
    sending_ = false;
    inFlight_ = nullptr;
    inFlightId_.clear();
    const QDateTime now = nowUtc();
    update([&](Entries& entries) {
        const qsizetype i = indexOf(entries, id);
        if (i < 0)
            return false; // dropped meanwhile
        ChatOutboxEntry& e = entries[i];
        e.claimedBy.clear();
        e.claimedAt = QDateTime();
        ++e.attempts;
        switch (v.kind) {
        case chat::Verdict::Delivered:
            entries.removeAt(i);
            break;
        case chat::Verdict::Retry:
            ++e.failures;
            e.lastError = v.error;
            e.nextAttemptAt = now.addMSecs(retryDelayMs(e.failures));
            break;
        case chat::Verdict::WaitThenRetry:
            // Not a failure: the service only asked for time.
            e.nextAttemptAt =
                now.addMSecs(v.waitSeconds >= 0 ? qint64(v.waitSeconds) * 1000 : retryDelayMs(1));
            e.waitUntil = e.nextAttemptAt;
            break;
        case chat::Verdict::Failed:
            ++e.failures;
            e.lastError = v.error;
            e.held = true;
            break;
        case chat::Verdict::Unconfirmed:
            ++e.failures;
            e.lastError = v.error;
            e.held = true;
            e.unconfirmed = true;
            break;
        }
        return true;
    });
    if (v.kind == chat::Verdict::Retry || v.kind == chat::Verdict::Failed)
        emit failed(v.error);
    if (v.kind == chat::Verdict::Unconfirmed)
        emit failed(v.error + QStringLiteral(" (") + unconfirmedText() + ')');
    if (v.kind == chat::Verdict::Delivered)
        emit delivered(id);
    emit changed(waitingCount());
    schedulePump(0);
}

void ChatOutbox::releaseClaim() {
    if (!sending_)
        return;
    // Ending while a request is out: where a second one would be posted
    // twice and this one may have arrived, it waits for the user.
    const bool unanswered = chat::requestLeft(inFlight_) && !chat::carriesRetryKey(inFlight_);
    if (inFlight_) {
        inFlight_->disconnect();
        inFlight_->abort();
    }
    const QString id = inFlightId_;
    sending_ = false;
    inFlightId_.clear();
    update([&](Entries& entries) {
        const qsizetype i = indexOf(entries, id);
        if (i < 0)
            return false;
        ChatOutboxEntry& e = entries[i];
        e.claimedBy.clear();
        e.claimedAt = QDateTime();
        if (unanswered) {
            ++e.attempts;
            e.held = true;
            e.unconfirmed = true;
            e.lastError = unansweredText();
        }
        return true;
    });
}

int ChatOutbox::retryDelayMs(int failures) const {
    qint64 delay = firstRetryMs_;
    for (int i = 1; i < failures && delay < maxRetryMs_; ++i)
        delay *= 2;
    return int(qMin<qint64>(delay, maxRetryMs_));
}

qint64 ChatOutbox::staleClaimMs() const {
    // A request ends within twice its time-out (see chat::post).
    return 2 * qint64(timeoutMs_) + 30 * 1000;
}

namespace {

ChatOutbox& programOutbox() {
    if (!chatOutbox) {
        chatOutbox = new ChatOutbox(ChatOutbox::defaultStorePath(), QCoreApplication::instance());
    }
    return *chatOutbox;
}

// Reads one channel's credentials into box; a failure is told and the
// announcements of that channel wait for the next read.
bool readCredentials(ChatOutbox& box, Connection& report, ChatChannel channel,
                     chat::Credentials* out = nullptr) {
    try {
        const chat::Credentials c = channel == ChatChannel::Line
                                        ? chat::readLineCredentials(report)
                                        : chat::readSlackCredentials(report);
        box.setCredentials(channel, c);
        if (out)
            *out = c;
        return true;
    } catch (const std::exception& e) {
        box.tell(chat::channelName(channel) + QStringLiteral(": ") + errorText(e));
        return false;
    }
}

} // namespace

void queueAnnouncement(Connection& report, ChatChannel channel, const QString& message) {
    ChatOutbox& box = programOutbox();
    chat::Credentials credentials;
    const bool read = readCredentials(box, report, channel, &credentials);
    // The office has no Slack bot: there is nobody to tell.
    if (read && channel == ChatChannel::Slack && !credentials.found)
        return;
    box.enqueue(channel, message);
    if (read && channel == ChatChannel::Line && !credentials.found)
        showError(chat::missingLineTokenText());
}

void refreshChatCredentials(ChatOutbox& box, Connection& report) {
    bool line = false;
    bool slack = false;
    for (const ChatOutboxEntry& e : box.waiting())
        (e.channel == ChatChannel::Line ? line : slack) = true;
    if (line)
        readCredentials(box, report, ChatChannel::Line);
    if (slack)
        readCredentials(box, report, ChatChannel::Slack);
}

void startChatOutbox(Connection& report) {
    refreshChatCredentials(programOutbox(), report);
    programOutbox().start();
}

} // namespace zm
