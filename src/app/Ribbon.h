#pragma once
// The main window's ribbon: a tab bar whose pages hold groups of large
// buttons, each with a picture above a caption of up to two lines (a caption
// breaks at its first inner space; its text stays exactly as given), and the
// group's name under the buttons.

#include <QFrame>
#include <QTabWidget>
#include <QToolButton>

class QHBoxLayout;
class QLabel;

namespace zm {

class RibbonButton : public QToolButton {
    Q_OBJECT
public:
    explicit RibbonButton(QWidget* parent = nullptr);

    // The caption as drawn: broken onto two lines at one space.
    QString displayText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The two-line form of a caption.
    static QString twoLineCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class RibbonGroup : public QFrame {
    Q_OBJECT
public:
    RibbonGroup(const QString& caption, QWidget* parent = nullptr);

    QString caption() const;
    void addButton(QToolButton* button);
    QList<QToolButton*> buttons() const { return buttons_; }

private:
    QHBoxLayout* row_;
    QLabel* caption_;
    QList<QToolButton*> buttons_;
};

// One page of the ribbon, holding its groups side by side.
class RibbonPage : public QWidget {
    Q_OBJECT
public:
    explicit RibbonPage(QWidget* parent = nullptr);

    RibbonGroup* addGroup(const QString& objectName, const QString& caption);
    QList<RibbonGroup*> groups() const { return groups_; }

private:
    QHBoxLayout* layout_;
    QList<RibbonGroup*> groups_;
};

class Ribbon : public QTabWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    RibbonPage* addPage(const QString& objectName, const QString& caption);
    RibbonPage* page(int index) const;
};

} // namespace zm
