#pragma once
// The coloured title band at the top of most screens ("ค้นหารายการผลิต",
// "แผนการผลิต"), with room at its right for a command or two ("เพิ่ม",
// "ดึงข้อมูลการผลิด").

#include <QColor>
#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace zm {

class HeaderStrip : public QFrame {
    Q_OBJECT
public:
    explicit HeaderStrip(const QString& title = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // The band's colour (steel blue unless a screen wants another).
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // Puts a control at the right end of the band.
    void addWidget(QWidget* widget);

    QLabel* titleLabel() const { return label_; }

private:
    QLabel* label_;
    QHBoxLayout* layout_;
    QColor color_;
};

} // namespace zm
