/*
 * Shows the frameless login window and checks the user against the users table of the plant
 * database. logIn applies the settings, opens the plant and report connections, looks up the user
 * with findUser, and then stores the names in the shared dataModule, logs the access and accepts.
 * Problems with settings or connections lead to an offer to open the setup dialog instead. Since
 * reject does nothing, the window closes only by a successful login or with the EndProgram result,
 * from the close button or after the update page was opened.
 */
#include "session/LoginDialog.h"

#include "data/ConnectFailure.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "session/ConnectionDialog.h"
#include "session/ConnectionSetupDialog.h"
#include "session/PasswordField.h"
#include "session/PasswordHash.h"
#include "ui/BusyPointer.h"
#include "ui/Dialogs.h"
#include "ui/HeaderStrip.h"
#include "ui/Widgets.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QUrl>
#include <QVBoxLayout>

namespace zm {
namespace {

// Both texts end in a space because the reason is appended directly to them.
const QString kCannotLogin = QStringLiteral("ไม่สามารถ Login ได้ ");
const QString kCannotOpenUpdatePage = QStringLiteral("ไม่สามารถเปิดหน้า Update ได้ ");

// The built-in picture of the side panel: a ready-mixed concrete truck.
QPixmap truckPicture(int width) {
    // The picture is drawn on a grid of 160 by 110 units and scaled to the wanted width. For 150
    // pixels s is 0.9375 and the height int(103.125) = 103.
    const qreal s = width / 160.0;
    QPixmap pm(QSize(width, int(110 * s)));
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
    // Chassis.
    p.setBrush(QColor(0x55, 0x5f, 0x6b));
    p.drawRect(QRectF(12, 72, 136, 10));
    // Drum, tilted like the real thing.
    p.save();
    // Moves the origin to the middle of the drum, so that its outline can be given around (0, 0)
    // and the rotation turns it about its own centre. The y axis points down, so -12 degrees lifts
    // the right end.
    p.translate(62, 50);
    p.rotate(-12);
    QLinearGradient drum(QPointF(0, -26), QPointF(0, 26));
    drum.setColorAt(0, QColor(0xff, 0xc8, 0x57));
    drum.setColorAt(1, QColor(0xe0, 0x8a, 0x00));
    p.setBrush(drum);
    QPainterPath path;
    path.moveTo(-48, -14);
    path.lineTo(30, -26);
    path.quadTo(52, 0, 30, 26);
    path.lineTo(-48, 14);
    path.closeSubpath();
    p.drawPath(path);
    p.setPen(QPen(QColor(0x8a, 0x55, 0x00), 2));
    // Four stripes, at x = -30, -14, 2 and 18. Their upper ends follow the drum as it widens to
    // the right: y is -16.4 for the first and -22.16 for the last.
    for (int x = -30; x <= 18; x += 16)
        p.drawLine(QPointF(x, -20 + x * -0.12), QPointF(x + 10, 22));
    // Undoes the shift and the tilt; without it the cab and the wheels would be drawn in the
    // drum's coordinates.
    p.restore();
    // Cab.
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
    p.setBrush(QColor(0x1f, 0x6f, 0xb2));
    QPainterPath cab;
    cab.moveTo(112, 72);
    cab.lineTo(112, 34);
    cab.lineTo(134, 34);
    cab.lineTo(148, 54);
    cab.lineTo(148, 72);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(QColor(0xcf, 0xe8, 0xff));
    QPainterPath window;
    window.moveTo(118, 40);
    window.lineTo(132, 40);
    window.lineTo(142, 54);
    window.lineTo(118, 54);
    window.closeSubpath();
    p.drawPath(window);
    // Wheels.
    p.setBrush(QColor(0x22, 0x22, 0x22));
    for (qreal x : {34.0, 56.0, 128.0})
        p.drawEllipse(QPointF(x, 86), 11, 11);
    // The hubs come in a second pass, after the dark tyres, so that they lie on top of them.
    p.setBrush(QColor(0xbb, 0xbb, 0xbb));
    for (qreal x : {34.0, 56.0, 128.0})
        p.drawEllipse(QPointF(x, 86), 4, 4);
    return pm;
}

// Uses the company logo of the installation settings. With no logo set, or with a file that cannot
// be loaded as a picture, the built-in truck takes its place.
QPixmap sidePanelPicture(int width) {
    const QString logo = Installation::load().companyLogo;
    if (!logo.isEmpty()) {
        QPixmap pm(logo);
        if (!pm.isNull())
            return pm.scaledToWidth(width, Qt::SmoothTransformation);
    }
    return truckPicture(width);
}

} // namespace

// One text for an unknown user name and for a wrong password: findUser returns false for both, so
// logIn cannot tell them apart.
const QString& LoginDialog::wrongLoginText() {
    static const QString text =
        QStringLiteral("ไม่สามารถเข้าสู่ระบบได้ กรณาตรวจสอบ Username หรือ Password");
    return text;
}

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("เข้าสู่ระบบ"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);

    // Without a title bar the dialog draws its own edge.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("LoginFrame"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    header = new HeaderStrip(QStringLiteral("เข้าสู่ระบบ"), frame);

    userNameEdit = new QLineEdit(frame);
    userNameEdit->setObjectName(QStringLiteral("TxtUsername"));
    userNameEdit->setMaxLength(50);
    passwordEdit = new QLineEdit(frame);
    passwordEdit->setObjectName(QStringLiteral("TxtPassword"));
    makePasswordField(passwordEdit);

    loginButton = makeButton(QStringLiteral("BtnLogin"), QStringLiteral("เข้าสู่ระบบ"), frame, 110);
    closeButton = makeButton(QStringLiteral("BtnClose"), QStringLiteral("ปิด"), frame, 80);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(10);
    auto* userNameLabel = new QLabel(QStringLiteral("Username"), frame);
    userNameLabel->setObjectName(QStringLiteral("LblUsername"));
    auto* passwordLabel = new QLabel(QStringLiteral("Password"), frame);
    passwordLabel->setObjectName(QStringLiteral("LblPassword"));
    fields->addWidget(userNameLabel, 0, 0);
    fields->addWidget(userNameEdit, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(passwordEdit, 1, 1);
    userNameEdit->setMinimumWidth(220);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(loginButton);
    buttons->addWidget(closeButton);

    auto* main = new QVBoxLayout;
    main->setContentsMargins(20, 18, 20, 16);
    main->addLayout(fields);
    main->addStretch(1);
    main->addLayout(buttons);

    // The white side panel: picture, version, and the three small buttons.
    auto* side = new QFrame(frame);
    side->setObjectName(QStringLiteral("SidePanel"));
    // A plain child widget does not paint its palette's window colour unless this is set; the
    // white below depends on it.
    side->setAutoFillBackground(true);
    QPalette white = side->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    side->setPalette(white);
    logoLabel = new QLabel(side);
    logoLabel->setObjectName(QStringLiteral("ImgLogo"));
    logoLabel->setAlignment(Qt::AlignCenter);
    logoLabel->setPixmap(sidePanelPicture(150));
    // The window can be built without a data module and then shows no version. Logging in, the
    // update page and the settings buttons do need one.
    versionLabel = new QLabel(dataModule ? dataModule->appVersion : QString(), side);
    versionLabel->setObjectName(QStringLiteral("LblVersion"));
    versionLabel->setAlignment(Qt::AlignCenter);
    updateButton = makeButton(QStringLiteral("BtnUpdate"), QStringLiteral("Update"), side, 0);
    plantSettingsButton = makeButton(QStringLiteral("BtnSettting"), QStringLiteral("DB"), side, 0);
    erpSettingsButton =
        makeButton(QStringLiteral("BtnVaskelDBSetting"), QStringLiteral("Vaskel"), side, 0);
    auto* small = new QHBoxLayout;
    small->setSpacing(4);
    for (QPushButton* b : {updateButton, plantSettingsButton, erpSettingsButton}) {
        QFont f = b->font();
        // Scaled from the button's current font, so the size follows the system's: 10 points
        // become 8.5.
        f.setPointSizeF(f.pointSizeF() * 0.85);
        b->setFont(f);
        small->addWidget(b);
    }
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(10, 10, 10, 8);
    sideLayout->addWidget(logoLabel);
    sideLayout->addWidget(versionLabel);
    sideLayout->addStretch(1);
    sideLayout->addLayout(small);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(main, 1);
    body->addWidget(side);

    auto* frameLayout = new QVBoxLayout(frame);
    // Leaves the one pixel wide line of the frame visible around the header and the body.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(header);
    frameLayout->addLayout(body, 1);

    connect(userNameEdit, &QLineEdit::returnPressed, this, [this] { passwordEdit->setFocus(); });
    connect(passwordEdit, &QLineEdit::returnPressed, this, [this] { logIn(); });
    connect(loginButton, &QPushButton::clicked, this, [this] { logIn(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { endProgram(); });
    connect(updateButton, &QPushButton::clicked, this, [this] { openUpdatePage(); });
    connect(plantSettingsButton, &QPushButton::clicked, this, [this] { editPlantSettings(); });
    connect(erpSettingsButton, &QPushButton::clicked, this, [this] { editErpSettings(); });

    resize(560, 300);
}

// Centres the window each time it is shown, on the part of the screen not taken by task bars. At
// 560 x 300 on a free area of 1920 x 1040 starting at (0, 0), the centres are (959, 519) and (279,
// 149), which puts the corner at (680, 370).
void LoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    userNameEdit->setFocus();
}

// Escape and a close request from the window system both end up here in QDialog, so neither closes
// the login. accept() and done() do not pass through it and still work.
void LoginDialog::reject() {}

// Fills found only when it returns true; the pointer must not be null. Database errors are not
// caught here but go up to logIn.
bool LoginDialog::findUser(const QString& userName, const QString& password, FoundUser* found) {
    // Both values are bound. A legacy plain password is compared by the
    // database itself (its collation decides, as it always did); a hashed
    // one is verified here. The plain comparison never counts for a hashed
    // row, so typing the stored hash text does not log in.
    QSqlQuery q = runSql(dataModule->plantConnection,
                         "select user_name, password, fullname, "
                         "case when password = :typed then 1 else 0 end as plain_match "
                         "from users where user_name = :user_name",
                         {{":typed", password}, {":user_name", userName}});
    // The name may match several rows, for instance under a collation that ignores case. The first
    // row whose password fits wins, and the name is taken as the table spells it, not as it was
    // typed.
    while (q.next()) {
        const QString stored = q.value(1).toString();
        const bool ok = PasswordHash::isHash(stored) ? PasswordHash::verify(stored, password)
                                                     : q.value(3).toInt() == 1;
        if (ok) {
            found->userName = q.value(0).toString();
            found->fullName = q.value(2).toString();
            return true;
        }
    }
    return false;
}

// Each step runs only when the one before it succeeded: settings, connections, user, access log.
// Every failure leaves the window open for another try.
void LoginDialog::logIn() {
    DataModule& dm = *dataModule;
    // There is no scope object here, so each way out has to reset the pointer itself, and does so
    // before a message box opens.
    BusyPointer::set();
    try {
        // Settings that cannot be used are told once, with the way to set
        // them up, instead of a box per file and a failed look-up after them.
        QStringList problems = dm.applyLoginSettings();
        // A database that cannot be reached is told with its server and
        // port, and leads to the settings as well.
        for (Connection* c : {&dm.plantConnection, &dm.reportConnection}) {
            // After the first problem nothing more is opened: unusable settings skip both
            // connections, and an unreachable plant database spares the wait for the report one.
            // The ERP connection is not in the list, so it is not tried here.
            if (!problems.isEmpty())
                break;
            try {
                openExplaining(*c);
            } catch (const std::exception& e) {
                // Caught inside the loop so that a failed open joins the problems and leads to the
                // setup offer; the outer handler would only show the error.
                problems << errorText(e);
            }
        }
        if (!problems.isEmpty()) {
            BusyPointer::reset();
            if (offerConnectionSetup(kCannotLogin, problems))
                runConnectionSetup(dm, problems, this);
            // Even after the settings were saved, the login does not go on by itself. The fields
            // keep what was typed, and the user presses the button again.
            return;
        }
        FoundUser user;
        if (!findUser(userNameEdit->text(), passwordEdit->text(), &user)) {
            BusyPointer::reset();
            showError(wrongLoginText());
            // The next try starts from an empty password.
            passwordEdit->clear();
            passwordEdit->setFocus();
            return;
        }
        // logAccess receives only the action, so the user is stored in the module before it is
        // called. If it throws, accept() is not reached and the login stays open.
        dm.userName = user.userName;
        dm.fullName = user.fullName;
        dm.logAccess(QStringLiteral("Login"));
        accept();
        BusyPointer::reset();
    } catch (const std::exception& e) {
        BusyPointer::reset();
        showError(kCannotLogin + errorText(e));
    }
}

// done() closes the window with a result of its own, by which the caller can tell ending the
// program from a login.
void LoginDialog::endProgram() {
    done(EndProgram);
}

void LoginDialog::openUpdatePage() {
    // The address comes from a settings file: only a web page may be opened
    // from it, never a local file or another program.
    const QString address = Installation::load().updatePageUrl.trimmed();
    // Strict parsing makes a malformed address invalid, where QUrl's default mode would try to
    // repair it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host is checked as well, because an address can have the right scheme and still name no
    // server. An empty setting has no scheme and ends here too.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        showError(kCannotOpenUpdatePage + QStringLiteral("(UpdatePageUrl of ZM.ini is not an "
                                                         "http or https address: '%1')")
                                              .arg(address));
        return;
    }
    try {
        // Before the first login attempt the plant connection carries no
        // settings yet; without them its half of the access log is lost.
        dataModule->readPlantSettings();
        dataModule->logAccess(QStringLiteral("Update ระบบ"));
    } catch (const std::exception& e) {
        showDefaultError(errorText(e));
        return;
    }
    // Reached only once the access was logged. When the system cannot open the page, the error is
    // shown and the login stays open.
    if (!QDesktopServices::openUrl(url)) {
        showError(kCannotOpenUpdatePage + url.toString());
        return;
    }
    done(EndProgram);
}

// The result is not needed here or in editErpSettings: logIn applies the settings anew at each
// attempt.
void LoginDialog::editPlantSettings() {
    editConnectionSettings(*dataModule, SettingsTarget::Plant, this);
}

void LoginDialog::editErpSettings() {
    editConnectionSettings(*dataModule, SettingsTarget::Erp, this);
}

} // namespace zm
