#pragma once
// What the find box looks for: the typed text folded once, matched against
// cell texts without copying or folding them whole. The view model folds
// the texts it prepares for the find box the same way.

#include <QString>
#include <QStringView>

namespace zm {

class FindNeedle {
public:
    explicit FindNeedle(const QString& text = {});
    bool isEmpty() const { return folded_.isEmpty(); }
    const QString& folded() const { return folded_; }
    // A text folded as needles are, appended to out.
    static void appendFolded(QStringView text, QString& out);
    // True when hay contains the text, ignoring case.
    bool isIn(QStringView hay) const;

private:
    QString folded_;
};

} // namespace zm
