#pragma once
// The Dialogs seam for tests: every box the program shows is recorded, and
// answered from a queue of expected prompts. A box nobody expected fails the
// test (and is answered with Cancel/No so the program can go on).
//
//   ScriptedDialogs d;                       // installs itself
//   d.expect(zm::MsgKind::Confirmation, "ยืนยันการบันทึก", zm::Yes);
//   ... press the button ...
//   d.expectDone();                          // every expected box came
//
// Texts are compared exactly. expectPrefix() matches the start of the text,
// for boxes that end with a database's own message.

#include "ui/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zmtest {

struct ShownBox {
    zm::MsgKind kind;
    QString text;
    zm::Buttons buttons;
};

struct ShownInput {
    QString caption;
    QString prompt;
    QString defaultText;
};

class ScriptedDialogs final : public zm::Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // The next box must be of this kind and text; it is answered with answer.
    void expect(zm::MsgKind kind, const QString& text, zm::Button answer = zm::Ok);
    void expectPrefix(zm::MsgKind kind, const QString& prefix, zm::Button answer = zm::Ok);
    // The next input box: its prompt must match; it is answered with text
    // (accepted), or cancelled when accepted is false.
    void expectInput(const QString& prompt, const QString& answer, bool accepted = true);
    // The next save dialog is answered with path (empty: cancelled).
    void expectSaveFile(const QString& path);
    // Lets every box through with a fixed answer instead of failing on it.
    void allowAny(zm::Button answer = zm::Ok) {
        allowAny_ = true;
        anyAnswer_ = answer;
    }

    // Fails the test if expected boxes were not shown.
    void expectDone();

    const QList<ShownBox>& shown() const { return shown_; }
    const QList<ShownInput>& inputs() const { return inputs_; }
    QStringList texts() const;
    // The texts of the boxes shown that expected does not accept (the
    // boxes a run of saves should not have shown).
    QStringList textsOtherThan(const std::function<bool(const QString&)>& expected) const;
    QStringList textsOtherThan(const QStringList& expected) const;
    void clear();

    zm::Button message(zm::MsgKind kind, const QString& text, zm::Buttons buttons) override;
    zm::InputAnswer input(const QString& caption, const QString& prompt,
                          const QString& defaultText) override;
    QString saveFileName(const QString& title, const QString& startDir, const QString& filter,
                         const QString& defaultSuffix) override;

    // What the last save dialog was asked with.
    QString lastSaveTitle, lastSaveDir, lastSaveFilter, lastSaveSuffix;

private:
    struct Expected {
        enum Type { Box, Input, Save } type;
        zm::MsgKind kind;
        QString text;
        bool prefix;
        zm::Button answer;
        bool accepted;
    };
    QList<Expected> queue_;
    QList<ShownBox> shown_;
    QList<ShownInput> inputs_;
    bool allowAny_ = false;
    zm::Button anyAnswer_ = zm::Ok;
};

} // namespace zmtest
