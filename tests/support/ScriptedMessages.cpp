/*
 * Records what the program would have shown. Each beep, message and question goes through
 * record(), which stores an Entry together with the field whose exit check is running. A question
 * takes its answer from the queue filled by answer(), then from the answerer, and otherwise fails
 * the test. texts(), lastText(), beeps() and transcript() rebuild their result from the recorded
 * entries on each call. clear() empties only the entries and leaves queued answers in place.
 */
#include "support/ScriptedMessages.h"

#include "platform/ui/Form.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace kv::test {

void ScriptedMessages::record(Kind kind, const QString& text, const QString& caption, bool answer)
{
    // Every top-level window is scanned, and windows that are not a kv::ui::Form are passed over.
    // When several forms have a field being left, the last one in topLevelWidgets() order is the
    // one kept.
    QWidget* leaving = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<kv::ui::Form*>(window); form && form->leavingField())
            leaving = form->leavingField();
    m_entries.push_back({kind, text, caption, answer, leaving});
}

void ScriptedMessages::beep() { record(Kind::Beep, {}, {}, false); }

void ScriptedMessages::message(MessageService::Kind kind, const QString& text, const QString& caption)
{
    // Any kind other than Warning and Information is recorded as Error.
    Kind recorded = Kind::Error;
    if (kind == MessageService::Kind::Warning)
        recorded = Kind::Warning;
    else if (kind == MessageService::Kind::Information)
        recorded = Kind::Information;
    record(recorded, text, caption, false);
}

bool ScriptedMessages::question(const QString& text, const QString& caption)
{
    bool yes = false;
    // A queued answer always comes first: the answerer is asked only once the queue is empty.
    if (m_answers.empty() && m_answerer) {
        yes = m_answerer(text);
    } else if (m_answers.empty()) {
        // ADD_FAILURE marks the test failed but lets it go on, so the question is still recorded
        // and answered false (No).
        ADD_FAILURE() << "Pergunta sem resposta preparada no teste: " << text.toStdString();
    } else {
        yes = m_answers.front();
        m_answers.pop_front();
    }
    record(Kind::Question, text, caption, yes);
    return yes;
}

void ScriptedMessages::answer(bool yes) { m_answers.push_back(yes); }

QStringList ScriptedMessages::texts() const
{
    QStringList texts;
    for (const Entry& entry : m_entries) {
        if (entry.kind != Kind::Beep)
            texts << entry.text;
    }
    return texts;
}

QString ScriptedMessages::lastText() const
{
    // Goes through texts(), so beeps are skipped: entries {Question "A", Beep} give "A", and no
    // entries give "".
    const QStringList all = texts();
    return all.isEmpty() ? QString() : all.last();
}

int ScriptedMessages::beeps() const
{
    int count = 0;
    for (const Entry& entry : m_entries)
        count += entry.kind == Kind::Beep ? 1 : 0;
    return count;
}

QStringList ScriptedMessages::transcript() const
{
    QStringList lines;
    // Entries {Beep, Error "X", Question "Y"} give {"<beep>", "X", "Y"}.
    for (const Entry& entry : m_entries)
        lines << (entry.kind == Kind::Beep ? QStringLiteral("<beep>") : entry.text);
    return lines;
}

void ScriptedMessages::clear() { m_entries.clear(); }

} // namespace kv::test
