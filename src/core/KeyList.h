#pragma once
// The hand-over form of picked docket keys (`pickedBatchKeys`): each key in
// single quotes with an embedded quote doubled, joined by "," without blanks,
// in the order of picking: 'SN0009130','SN0009135'. It is shown as a document
// remark and passed between screens; it is never pasted into a statement. The
// data layer parses it back and binds one parameter per key.

#include <QString>
#include <QStringList>

namespace zm {

// 'key' with every ' doubled.
QString quoteKey(const QString& key);
// The keys quoted and joined by ","; empty text for no keys.
QString quoteKeys(const QStringList& keys);

// The keys of a list in that form, in order. Also reads what a user may have
// typed instead: blanks around the commas, empty items (skipped) and keys
// without quotes (taken trimmed). A quoted empty key '' is kept. *ok is false
// when a quote is left open or text follows a closing quote before the next
// comma; the keys are then read as well as the text allows.
QStringList parseKeys(const QString& text, bool* ok = nullptr);

// text with every occurrence of part removed, ignoring case (a remark's
// "แพล้นท์ 2 DP " prefixes, so that the remark reads as a key list again).
QString removeAllIgnoreCase(const QString& text, const QString& part);

} // namespace zm
