/*
 * Stands in for the program's dialogs during a test: the constructor installs the object, and from
 * then on each message, input or save call is recorded and checked against the head of one queue
 * shared by all three sorts of box. Only the head is looked at, so boxes must be scripted in the
 * order they will appear. The destructor neither restores an earlier object nor checks for
 * leftovers, so keep one alive at a time and call expectDone() before it goes.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace zmtest {
namespace {

const char* kindName(zm::MsgKind kind) {
    switch (kind) {
    case zm::MsgKind::Plain:
        return "plain";
    case zm::MsgKind::Information:
        return "information";
    case zm::MsgKind::Warning:
        return "warning";
    case zm::MsgKind::Error:
        return "error";
    case zm::MsgKind::Confirmation:
        return "confirmation";
    }
    return "?";
}

} // namespace

ScriptedDialogs::ScriptedDialogs() {
    zm::Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    zm::Dialogs::install(nullptr);
}

void ScriptedDialogs::expect(zm::MsgKind kind, const QString& text, zm::Button answer) {
    queue_.append({Expected::Box, kind, text, false, answer, true});
}

void ScriptedDialogs::expectPrefix(zm::MsgKind kind, const QString& prefix, zm::Button answer) {
    queue_.append({Expected::Box, kind, prefix, true, answer, true});
}

// Queues two entries that input() takes together. In the pair the prefix flag only tells the slots
// apart: expectInput("Qty", "5") gives {"Qty", false} and then {"5", true}.
void ScriptedDialogs::expectInput(const QString& prompt, const QString& answer, bool accepted) {
    Expected e{Expected::Input, zm::MsgKind::Plain, prompt, false, zm::Ok, accepted};
    e.text = prompt;
    queue_.append(e);
    queue_.last().prefix = false;
    // The answer text rides in a second slot.
    queue_.append({Expected::Input, zm::MsgKind::Plain, answer, true, zm::Ok, accepted});
}

void ScriptedDialogs::expectSaveFile(const QString& path) {
    queue_.append({Expected::Save, zm::MsgKind::Plain, path, false, zm::Ok, !path.isEmpty()});
}

void ScriptedDialogs::expectDone() {
    for (const Expected& e : queue_) {
        // Skipping the answer slot makes a missing input box count as one failure, not two.
        if (e.type == Expected::Input && e.prefix)
            continue; // answer slot
        ADD_FAILURE() << "expected box was not shown: " << e.text.toStdString();
    }
    queue_.clear();
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const ShownBox& b : shown_)
        out << b.text;
    return out;
}

QStringList
ScriptedDialogs::textsOtherThan(const std::function<bool(const QString&)>& expected) const {
    QStringList out;
    for (const ShownBox& box : shown_)
        if (!expected(box.text))
            out << box.text;
    return out;
}

QStringList ScriptedDialogs::textsOtherThan(const QStringList& expected) const {
    return textsOtherThan([&](const QString& text) { return expected.contains(text); });
}

// Forgets the script and the records, but an earlier allowAny() stays in force and the lastSave
// fields keep their values.
void ScriptedDialogs::clear() {
    queue_.clear();
    shown_.clear();
    inputs_.clear();
}

zm::Button ScriptedDialogs::message(zm::MsgKind kind, const QString& text, zm::Buttons buttons) {
    shown_.append({kind, text, buttons});
    // A box at the head is used up even when kind or text differ, and its answer is still given.
    // allowAny() therefore only matters when the head is not a message box.
    if (!queue_.isEmpty() && queue_.first().type == Expected::Box) {
        const Expected e = queue_.takeFirst();
        // One side is a std::string, so the names are compared by content and not by pointer.
        EXPECT_EQ(kindName(e.kind), std::string(kindName(kind)))
            << "box text: " << text.toStdString();
        if (e.prefix)
            EXPECT_TRUE(text.startsWith(e.text))
                << "box text: [" << text.toStdString() << "] expected to start with ["
                << e.text.toStdString() << "]";
        else
            EXPECT_EQ(e.text.toStdString(), text.toStdString());
        return e.answer;
    }
    if (allowAny_)
        return anyAnswer_;
    ADD_FAILURE() << "unexpected " << kindName(kind) << " box: " << text.toStdString();
    return (buttons & zm::No) ? zm::No : zm::Cancel;
}

zm::InputAnswer ScriptedDialogs::input(const QString& caption, const QString& prompt,
                                       const QString& defaultText) {
    inputs_.append({caption, prompt, defaultText});
    if (queue_.size() >= 2 && queue_.first().type == Expected::Input) {
        const Expected p = queue_.takeFirst();
        const Expected a = queue_.takeFirst();
        EXPECT_EQ(p.text.toStdString(), prompt.toStdString());
        // A cancelled box hands back the caller's default text, not the scripted answer.
        return {a.accepted, a.accepted ? a.text : defaultText};
    }
    if (allowAny_)
        return {true, defaultText};
    ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
    return {false, defaultText};
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString& startDir,
                                      const QString& filter, const QString& defaultSuffix) {
    lastSaveTitle = title;
    lastSaveDir = startDir;
    lastSaveFilter = filter;
    lastSaveSuffix = defaultSuffix;
    // allowAny() is not consulted here: a save dialog needs its own expectSaveFile(), or the test
    // fails and gets an empty path.
    if (!queue_.isEmpty() && queue_.first().type == Expected::Save) {
        return queue_.takeFirst().text;
    }
    ADD_FAILURE() << "unexpected save dialog: " << title.toStdString();
    return {};
}

} // namespace zmtest
