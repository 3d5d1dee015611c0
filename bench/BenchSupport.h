#pragma once
// What the benchmark programs share: the private MariaDB of tools/zmdb, a
// failure that ends the run, peak memory, dialogs that answer at once, and
// the measuring and printing of the posting benchmarks.

#include "data/Posting.h"
#include "data/PostingRows.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zm::bench {

// The source tree this benchmark was built from.
inline QString sourceRoot() {
    return QStringLiteral(ZM_SOURCE_DIR);
}

// Runs before a failing run ends (for example to stop the server it started).
inline std::function<void()>& cleanupOnFailure() {
    static std::function<void()> cleanup;
    return cleanup;
}

[[noreturn]] inline void fail(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(text));
    // Taken out before it runs: a cleanup that fails itself ends here again
    // and must not start over.
    if (const std::function<void()> cleanup = std::exchange(cleanupOnFailure(), nullptr))
        cleanup();
    std::exit(1);
}

// tools/zmdb with its arguments; a failure ends the run.
inline void zmdb(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(sourceRoot() + "/tools/zmdb", args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        fail("tools/zmdb " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll()));
}

// A file's text without surrounding blanks (the server folder's port, user
// and password files).
inline QString readTrimmed(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("cannot read " + path);
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The peak resident memory of this process so far, in kilobytes (-1 if unknown).
inline long vmHwmKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// What a connection's session on the server has done so far, from the
// server's own counters (SHOW SESSION STATUS). A round trip is a command the
// client waits on: every query or prepared execute (Questions), every prepare
// and every statement reset (the Qt MySQL driver resets a prepared statement
// before each execute); closing a prepared statement is not answered.
struct ServerCounters {
    long long questions = 0, prepares = 0, resets = 0, executes = 0;
    long long inserts = 0, updates = 0, deletes = 0, selects = 0;
    long long insertSelects = 0; // INSERT … SELECT: the rows of a JSON value

    // Each counter and the session status variable it is read from.
    static const std::vector<std::pair<const char*, long long ServerCounters::*>>& fields() {
        static const std::vector<std::pair<const char*, long long ServerCounters::*>> all = {
            {"Questions", &ServerCounters::questions},
            {"Com_stmt_prepare", &ServerCounters::prepares},
            {"Com_stmt_reset", &ServerCounters::resets},
            {"Com_stmt_execute", &ServerCounters::executes},
            {"Com_insert", &ServerCounters::inserts},
            {"Com_update", &ServerCounters::updates},
            {"Com_delete", &ServerCounters::deletes},
            {"Com_select", &ServerCounters::selects},
            {"Com_insert_select", &ServerCounters::insertSelects}};
        return all;
    }

    long long roundTrips() const { return questions + prepares + resets; }
    // The data statements run (prepared or not).
    long long statements() const { return inserts + insertSelects + updates + deletes + selects; }
    ServerCounters operator-(const ServerCounters& o) const {
        ServerCounters d = *this;
        for (const auto& f : fields())
            d.*f.second -= o.*f.second;
        return d;
    }
    ServerCounters operator+(const ServerCounters& o) const {
        ServerCounters d = *this;
        for (const auto& f : fields())
            d.*f.second += o.*f.second;
        return d;
    }
};

inline ServerCounters serverCounters(QSqlDatabase db) {
    QStringList names;
    for (const auto& f : ServerCounters::fields())
        names << QString("'%1'").arg(f.first);
    ServerCounters c;
    QSqlQuery q(db);
    if (!q.exec("show session status where Variable_name in (" + names.join(", ") + ")"))
        fail("show session status: " + q.lastError().text());
    while (q.next()) {
        const QString name = q.value(0).toString();
        for (const auto& f : ServerCounters::fields())
            if (name.compare(QLatin1String(f.first), Qt::CaseInsensitive) == 0)
                c.*f.second = q.value(1).toLongLong();
    }
    return c;
}

// The counters of a few connections around a piece of work, less what the
// counters' own reading adds (measured on the spot: two readings with
// nothing between).
class CounterWindow {
public:
    explicit CounterWindow(QList<QSqlDatabase> dbs) : dbs_(std::move(dbs)) {
        for (const QSqlDatabase& db : dbs_) {
            const ServerCounters a = serverCounters(db);
            const ServerCounters b = serverCounters(db);
            overhead_ << (b - a);
            before_ << b;
        }
    }
    // What connection i did since the window opened.
    void close() {
        for (int i = 0; i < dbs_.size(); ++i) {
            ServerCounters d = serverCounters(dbs_[i]) - before_[i];
            const ServerCounters& o = overhead_[i];
            d = d - o;
            done_ << d;
        }
    }
    const ServerCounters& of(int i) const { return done_[i]; }

private:
    QList<QSqlDatabase> dbs_;
    QList<ServerCounters> overhead_, before_, done_;
};

// A save posts on connections of its own (data/Posting.h), kept open from
// one save to the next. What each sent from the moment the posting took it
// is read from its session counters there ("open") and just before its
// commit, and the commit itself added: the counts of the posting's
// databases, by the index of dbs whose database they are (plant, ERP,
// report).
class PostingCounters {
public:
    explicit PostingCounters(const QList<QSqlDatabase>& dbs) {
        for (const QSqlDatabase& db : dbs)
            names_ << db.databaseName();
        done_.resize(names_.size());
        start_.resize(names_.size());
        zm::Posting::setObserver([this](const char* where, zm::Posting& posting) {
            if (QByteArray(where) == "open") {
                mark(posting.workingDatabase());
                mark(posting.erpDatabase());
            } else if (QByteArray(where) == "commit") {
                take(posting.workingDatabase());
                take(posting.erpDatabase());
            }
        });
    }
    ~PostingCounters() { zm::Posting::setObserver(nullptr); }
    PostingCounters(const PostingCounters&) = delete;
    PostingCounters& operator=(const PostingCounters&) = delete;

    const ServerCounters& of(int i) const { return done_[i]; }

private:
    int indexOf(const QSqlDatabase& db) const {
        const int i = int(names_.indexOf(db.databaseName()));
        if (i < 0)
            fail("a posting on an unknown database " + db.databaseName());
        return i;
    }
    // What the session did before the posting took it: earlier saves, or
    // on a new connection the driver's set-up (which the relay counts with
    // the handshake).
    void mark(QSqlDatabase db) {
        if (!db.isValid() || !db.isOpen())
            return;
        serverCounters(db);
        start_[indexOf(db)] = serverCounters(db); // the readings are left out below
    }
    void take(QSqlDatabase db) {
        if (!db.isValid() || !db.isOpen())
            return;
        const int i = indexOf(db);
        const ServerCounters a = serverCounters(db);
        const ServerCounters b = serverCounters(db);
        // Without this reading and without the two at the start (b counted them).
        ServerCounters sent = a - (b - a) - start_[i];
        sent.questions += 1; // the commit
        done_[i] = done_[i] + sent;
        start_[i] = ServerCounters();
    }

    QStringList names_;
    QList<ServerCounters> done_, start_;
};

// One goal and its figure, in the form tools/zm bench collects:
//   GOAL <name>: <figure> (goal <goal>) MET|NOT MET
inline bool goal(const QString& name, const QString& figure, const QString& target, bool met) {
    std::printf("GOAL %s: %s (goal %s) %s\n", qPrintable(name), qPrintable(figure),
                qPrintable(target), met ? "MET" : "NOT MET");
    std::fflush(stdout);
    return met;
}

inline double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}
inline double milliseconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// Every box is answered at once (Yes to a question, OK otherwise) and
// printed, so a failure shows; input boxes keep their defaults; the save
// dialog answers with savePath.
class AnsweringDialogs final : public Dialogs {
public:
    QStringList texts;
    QString savePath;
    bool acceptInput = false;

    // Called with every message's text before it is answered.
    std::function<void(const QString&)> onMessage;

    Button message(MsgKind, const QString& text, Buttons buttons) override {
        texts << text;
        if (onMessage)
            onMessage(text);
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return (buttons & Yes) ? Yes : Ok;
    }
    InputAnswer input(const QString&, const QString&, const QString& d) override {
        return {acceptInput, d};
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return savePath;
    }
};

// Fresh plant, ERP and report databases for one run, on a private server of
// the run's own (or the one in serverDir), with the settings files that
// point the program at them in a temporary ZM_CONFIG_DIR. The destructor
// drops the databases and stops a server it started; so does a failure of the
// run (fail() calls std::exit, which runs no destructor). Build it after the
// application object, so that the drop still finds the SQL driver plugins.
class BenchDatabases {
public:
    explicit BenchDatabases(const QString& serverDir = {})
        : ownServer_(serverDir.isEmpty()), dbDir_(ownServer_ ? config_.path() + "/db" : serverDir) {
        cleanupOnFailure() = [this] { release(); };
        if (ownServer_)
            zmdb({"start", dbDir_});
        // Known before any database exists, so a failure can drop what was made.
        port_ = readTrimmed(dbDir_ + "/port").toInt();
        user_ = readTrimmed(dbDir_ + "/user");
        password_ = readTrimmed(dbDir_ + "/password");
        const QString prefix = QString("bench%1").arg(QCoreApplication::applicationPid());
        const char* kinds[] = {"plant", "erp", "report"};
        for (int i = 0; i < 3; ++i) {
            names_[i] = prefix + '_' + kinds[i];
            zmdb({"create", dbDir_, names_[i], kinds[i]});
        }
        qputenv("ZM_CONFIG_DIR", config_.path().toLocal8Bit());
        qputenv("ZM_KEY_FILE", (config_.path() + "/zm.key").toLocal8Bit());
        pointAt(port_);
    }

    ~BenchDatabases() {
        cleanupOnFailure() = nullptr;
        release();
    }

    BenchDatabases(const BenchDatabases&) = delete;
    BenchDatabases& operator=(const BenchDatabases&) = delete;

    // Another file in the settings folder (ZM.ini).
    void writeSetting(const QString& file, const QString& text) {
        QFile f(config_.path() + '/' + file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write " + file);
        f.write(text.toUtf8());
    }

    // Points the settings of the plant, ERP and report databases (bit 0, 1,
    // 2 of which) at another port, such as a latency relay's; a data module
    // made afterwards connects there.
    void pointAt(int port, int which = 7) {
        const char* files[] = {"Zelmoran.ini", "Vaskel.ini", "ZMReport.ini"};
        for (int i = 0; i < 3; ++i)
            writeSetting(files[i], QString("[SECURITY]\nDB_PROVIDER=MySQL\nDB_SERVER=127.0.0.1\n"
                                           "DB_NAME=%1\nUSERNAME=%2\nPASSWORD=%3\nDB_PORT=%4\n")
                                       .arg(names_[i], user_, password_)
                                       .arg((which >> i) & 1 ? port : port_));
    }
    int port() const { return port_; }

    const QString& dbDir() const { return dbDir_; }
    // 0 plant, 1 ERP, 2 report.
    const QString& name(int i) const { return names_[i]; }

private:
    // Drops the databases and stops the server this run started, once.
    void release() {
        if (released_)
            return;
        released_ = true;
        if (port_ != 0) {
            {
                QSqlDatabase admin = QSqlDatabase::addDatabase("QMYSQL", "bench_admin");
                admin.setHostName("127.0.0.1");
                admin.setPort(port_);
                admin.setUserName(user_);
                admin.setPassword(password_);
                if (admin.open())
                    for (const QString& n : names_)
                        if (!n.isEmpty())
                            QSqlQuery(admin).exec("drop database if exists `" + n + "`");
            }
            QSqlDatabase::removeDatabase("bench_admin");
        }
        // Stopping is harmless when the start failed before the server ran.
        if (ownServer_)
            zmdb({"stop", dbDir_});
        // The settings and the server's folder; also after a failure, which
        // runs no destructor.
        config_.remove();
    }

    QTemporaryDir config_;
    bool ownServer_;
    bool released_ = false;
    QString dbDir_;
    QString names_[3];
    int port_ = 0;
    QString user_, password_;
};

// What one run of a posting benchmark measured: the pull of its dockets
// and the save, with what the save did on each database's session.
struct PostingRun {
    double pullMs = 0, saveMs = 0;
    int lines = 0;
    ServerCounters db[3]; // plant, ERP, report
    ServerCounters all;
    long long relayRoundTrips = -1;
    // What the screen did after the save's message (reloading itself, as the
    // receipt screen does), when the save was timed to its message.
    double afterMs = 0;
    long long afterRelayRoundTrips = -1;
};

// The end of a save: the message that tells it succeeded, shown through
// dialogs. A save timed to its message leaves out what the screen does
// afterwards, which is measured apart.
struct SavedMessage {
    AnsweringDialogs* dialogs = nullptr;
    QString text;
};

// Runs save, with the row inserter one row per statement when perRow, and
// records its time, the counters of dbs (plant, ERP, report) and the round
// trips relay carried (when there is one) into run.
// With saved, the save is timed and counted up to its message.
template <class Relay, class Save>
void measureSave(PostingRun& run, const QList<QSqlDatabase>& dbs, bool perRow, const Relay* relay,
                 Save&& save, const SavedMessage& saved = {}) {
    // Through the relay the save is timed without the counters' own
    // readings, which would be round trips of the save there.
    std::optional<CounterWindow> counts;
    std::optional<PostingCounters> postings;
    if (!relay) {
        counts.emplace(dbs);
        postings.emplace(dbs);
    }
    const long long relayBefore = relay ? relay->roundTrips() : 0;
    zm::posting::RowInserter::setOneRowPerStatement(perRow);
    QElapsedTimer t;
    bool ended = false;
    auto end = [&] {
        ended = true;
        run.saveMs = milliseconds(t);
        if (relay)
            run.relayRoundTrips = relay->roundTrips() - relayBefore;
        if (counts)
            counts->close();
    };
    if (saved.dialogs)
        saved.dialogs->onMessage = [&](const QString& text) {
            if (!ended && text == saved.text)
                end();
        };
    t.start();
    save();
    zm::posting::RowInserter::setOneRowPerStatement(false);
    if (saved.dialogs) {
        saved.dialogs->onMessage = nullptr;
        if (!ended)
            fail("the save did not show " + saved.text);
        run.afterMs = milliseconds(t) - run.saveMs;
        if (relay)
            run.afterRelayRoundTrips = relay->roundTrips() - relayBefore - run.relayRoundTrips;
    } else {
        end();
    }
    run.all = ServerCounters();
    if (!counts)
        return;
    for (int i = 0; i < 3; ++i) {
        run.db[i] = counts->of(i) + postings->of(i);
        run.all = run.all + run.db[i];
    }
}

// The round trips of the latency relay the posting benchmarks save through.
inline constexpr int kRelayCount = 4;
inline constexpr int kRelayDelaysMs[kRelayCount] = {0, 10, 30, 60};

// The parts of a posting benchmark's run, each with dockets of its own day:
// the timed save, the 20-times save, the loopback and one-row-per-statement
// saves, the relayed saves and the small save before each relayed one.
enum PostingRunPart {
    Many = 1,
    Huge,
    Loopback,
    PerRow,
    Relay0,
    Earlier0 = Relay0 + kRelayCount,
    Sets = Earlier0 + kRelayCount
};
// The dockets of the small save that opens a relayed session.
inline constexpr int kEarlierDockets = 3;

// The dockets a part's day gets, of a run of dockets.
inline int docketsOf(int part, int dockets) {
    return part == Many       ? 5 * dockets
           : part == Huge     ? 20 * dockets
           : part >= Earlier0 ? kEarlierDockets
                              : dockets;
}

// runs[i] = post(i, &relay) through a latency relay (bench/LatencyRelay.h)
// in front of all three databases at each round trip of kRelayDelaysMs.
template <class Relay, class Run, class Post>
void postThroughRelays(BenchDatabases& databases, Run (&runs)[kRelayCount], Post post) {
    for (int i = 0; i < kRelayCount; ++i) {
        Relay relay(databases.port(), kRelayDelaysMs[i]);
        databases.pointAt(relay.port());
        runs[i] = post(i, &relay);
        databases.pointAt(databases.port());
    }
}

// The statements and round trips of the multi-row save and of the one row
// per statement save, by database (the plant's column only withPlant).
inline void printSaveCounts(const PostingRun& multiRow, const PostingRun& perRow, bool withPlant) {
    const int first = withPlant ? 0 : 1;
    auto line = [&](const char* what, auto figure) {
        std::printf("%-44s", what);
        for (int i = first; i < 3; ++i)
            std::printf(" %10lld", figure(i));
        std::printf(" %10lld\n", figure(3));
    };
    const char* names[] = {"plant", "ERP", "report", "all"};
    std::printf("%-44s", "statements of the save");
    for (int i = first; i < 4; ++i)
        std::printf(" %10s", names[i]);
    std::printf("\n");
    for (const auto& [what, r] : {std::pair{"rows together (JSON rows or VALUES lists)", &multiRow},
                                  std::pair{"one row per statement (run for real)", &perRow}}) {
        line(what, [r](int i) { return i < 3 ? r->db[i].statements() : r->all.statements(); });
        line("  round trips (server counters)",
             [r](int i) { return i < 3 ? r->db[i].roundTrips() : r->all.roundTrips(); });
    }
}

// The times of the saves and of the pulls of dockets and of many dockets,
// and the saves through the relay.
template <class Run>
void printPostingTimes(const PostingRun& multiRow, const PostingRun& perRow, const PostingRun& big,
                       int dockets, int many, const Run (&relayed)[kRelayCount]) {
    std::printf("%-44s %10.1f\n", "save, rows together (ms)", multiRow.saveMs);
    std::printf("%-44s %10.1f\n", "save, one row per statement (ms)", perRow.saveMs);
    std::printf("%-44s %10.1f\n", QString("pull of %1 dockets (ms)").arg(dockets).toUtf8().data(),
                multiRow.pullMs);
    std::printf("%-44s %10.1f\n", QString("pull of %1 dockets (ms)").arg(many).toUtf8().data(),
                big.pullMs);
    const bool after = multiRow.afterRelayRoundTrips >= 0 || relayed[0].afterRelayRoundTrips >= 0;
    if (after)
        std::printf("%-44s %10.1f\n", "the screen's reload after the save (ms)", multiRow.afterMs);
    std::printf("through the latency relay (all three databases; a later save of the session, "
                "its posting connections kept from the save before):\n");
    std::printf("%-44s %10s %10s", "round trip", "save (ms)", "relay RT");
    if (after)
        std::printf(" %10s %10s", "reload ms", "reload RT");
    std::printf("\n");
    for (int i = 0; i < kRelayCount; ++i) {
        std::printf("%-44s %10.1f %10lld", QString("%1 ms").arg(kRelayDelaysMs[i]).toUtf8().data(),
                    relayed[i].saveMs, relayed[i].relayRoundTrips);
        if (after)
            std::printf(" %10.1f %10lld", relayed[i].afterMs, relayed[i].afterRelayRoundTrips);
        std::printf("\n");
    }
}

// The goals of a posting benchmark's pull and save (what: "receipt",
// "issue"): the pull of many dockets grows linearly from that of dockets;
// the save through a 30 ms round trip takes at most the loopback save and
// 100 round trips.
inline bool postingGoals(const QString& what, int dockets, int many, const PostingRun& loop,
                         const PostingRun& big, const PostingRun& relayedAt30) {
    bool allMet = true;
    const double ratio = big.pullMs / std::max(loop.pullMs, 0.001);
    allMet &= goal(QString("%1 pull %2 vs %3 dockets").arg(what).arg(many).arg(dockets),
                   QString("%1x (%2 ms / %3 ms)")
                       .arg(ratio, 0, 'f', 2)
                       .arg(big.pullMs, 0, 'f', 0)
                       .arg(loop.pullMs, 0, 'f', 0),
                   "at most 6x", ratio <= 6.0);
    const double budget = loop.saveMs + 100 * 30;
    allMet &= goal(QString("%1 save of %2 dockets at 30 ms").arg(what).arg(dockets),
                   QString("%1 ms").arg(relayedAt30.saveMs, 0, 'f', 0),
                   QString("at most loopback %1 ms + 100 round trips = %2 ms")
                       .arg(loop.saveMs, 0, 'f', 0)
                       .arg(budget, 0, 'f', 0),
                   relayedAt30.saveMs <= budget);
    return allMet;
}

// Round trips a save may take to each database, whatever its size.
inline constexpr int kMaxSaveRoundTrips = 40;

// The goal of a save's round trips to each database (first: the first
// database the save uses, 0 plant, 1 ERP), with the one row per statement
// baseline when there is one.
inline bool roundTripGoal(const QString& what, int dockets, const PostingRun& run, int first,
                          const PostingRun* perRow = nullptr) {
    const char* names[] = {"plant", "ERP", "report"};
    QStringList parts;
    bool met = true;
    for (int i = first; i < 3; ++i) {
        parts << QString("%1 %2").arg(QString::fromLatin1(names[i])).arg(run.db[i].roundTrips());
        met &= run.db[i].roundTrips() <= kMaxSaveRoundTrips;
    }
    QString figure = parts.join(", ") + QString("; %1 in all").arg(run.all.roundTrips());
    if (perRow)
        figure += QString("; one row per statement: %1").arg(perRow->all.roundTrips());
    return goal(QString("%1 save round trips at %2 dockets").arg(what).arg(dockets), figure,
                QString("at most %1 to each database").arg(kMaxSaveRoundTrips), met);
}

} // namespace zm::bench
