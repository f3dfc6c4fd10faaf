#include "walk/FormWalk.h"

#include "platform/db/Dataset.h"
#include "platform/ui/BoundControl.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/GlyphButton.h"
#include "shell/forms/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace kv::test {

namespace {

// The buttons whose work leaves the program (printing, files, mail, the
// scanner) or deletes what other steps look at: the walk does not press them.
// What only the engine says: never shown to a user.
const QRegularExpression& engineWords()
{
    static const QRegularExpression pattern(
        QStringLiteral("SQLSTATE|ERROR:|server closed|connection|constraint|INSERT INTO|UPDATE |syntax|libpq|socket"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& untouchedButton()
{
    static const QRegularExpression pattern(
        QStringLiteral("print|imprim|delete|elimin|import|export|mail|scan|pdf|locali|foto|arquiv|ajuda|help|excel"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool known(const QString& name)
{
    static const QStringList names{QStringLiteral("BotInserir"),  QStringLiteral("BotCancelar"),
                                   QStringLiteral("BotGravar"),   QStringLiteral("BitTerminar"),
                                   QStringLiteral("BotTerminar"), QStringLiteral("BotNavig")};
    return names.contains(name);
}

bool usable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// Kinds of gesture (FormWalk::gesture): a field typed into, and those that
// save what was typed (Return, a line of the list clicked, Gravar).
constexpr int TypeGesture = 1;
constexpr int SaveGestures[] = {4, 6, 9};

QString normalised(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const double number = value.toDouble();
        return QString::number(std::round(number * 1e6) / 1e6, 'g', 15);
    }
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().date().toString(Qt::ISODate);
    default: break;
    }
    QString text = value.toString();
    // A stored number read as text by one engine and as a number by the other.
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return QString::number(std::round(number * 1e6) / 1e6, 'g', 15);
    // A date read as text ("2024-03-15" or "2024-03-15T00:00:00").
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-'))
        return text.left(10);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString rowText(const std::vector<QVariant>& values)
{
    QStringList parts;
    for (const QVariant& value : values)
        parts << normalised(value);
    return parts.join(QLatin1Char('|'));
}

QString upper(QString text) { return text.toUpper(); }

// Tells of every widget that takes the focus.
class FocusWatch : public QObject {
public:
    explicit FocusWatch(std::function<void(const QWidget*)> focused) : m_focused(std::move(focused)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            m_focused(static_cast<const QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QWidget*)> m_focused;
};

} // namespace

// Every row of the tables a form's datasets write, by key (or by the whole
// row where a dataset names no key).
struct FormWalk::Snapshot {
    std::map<QString, std::map<QString, std::vector<QVariant>>> tables;
    std::map<QString, QStringList> columns;
};

WalkPlan WalkPlan::fromEnvironment(int defaultSteps)
{
    WalkPlan plan;
    plan.steps = defaultSteps;
    bool ok = false;
    if (const quint64 seed = qEnvironmentVariable("KV_WALK_SEED").toULongLong(&ok); ok)
        plan.seed = seed;
    if (const int steps = qEnvironmentVariableIntValue("KV_WALK_STEPS", &ok); ok && steps > 0)
        plan.steps = steps;
    const QString only = qEnvironmentVariable("KV_WALK_FORMS");
    if (!only.isEmpty())
        plan.only = only.split(QLatin1Char(','), Qt::SkipEmptyParts);
    plan.ownServer = qEnvironmentVariable("KV_WALK_PG_DIR");
    return plan;
}

FormWalk::FormWalk(Scenario& scenario, WalkPlan plan)
    : m_scenario(scenario), m_plan(std::move(plan)), m_random(m_plan.seed)
{
    // Questions and dialogs come as the gestures raise them: answered at
    // random, from the seed.
    m_scenario.messages().answerUnqueued([this](const QString& text) {
        const bool yes = m_random.bounded(3) != 0;
        m_steps << QStringLiteral("    pergunta \"%1\": %2")
                       .arg(text.simplified(), yes ? QStringLiteral("Sim") : QStringLiteral("Não"));
        return yes;
    });
    m_scenario.onUnqueuedDialog([this](FormDriver& dialog) { handleDialog(dialog); });
    m_focusWatch = std::make_unique<FocusWatch>(
        [this](const QWidget* widget) { m_focusIns.emplace_back(m_scenario.messages().entries().size(), widget); });
    qApp->installEventFilter(m_focusWatch.get());
}

FormWalk::~FormWalk()
{
    qApp->removeEventFilter(m_focusWatch.get());
    m_scenario.messages().answerUnqueued({});
    m_scenario.onUnqueuedDialog({});
}

QStringList FormWalk::formsToWalk(int part, int parts)
{
    QStringList chosen;
    QStringList names = m_scenario.forms().classNames();
    names.sort();
    int index = 0;
    for (const QString& name : names) {
        if (!m_plan.only.isEmpty() && !m_plan.only.contains(name))
            continue;
        if (index++ % parts == part)
            chosen << name;
    }
    return chosen;
}

QDialog* FormWalk::open(const QString& className)
{
    QDialog* form = m_scenario.forms().create(className, &m_scenario.mainWindow());
    if (!form)
        return nullptr;
    if (!form->layout()) { // a class without a window of its own
        delete form;
        return nullptr;
    }
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // Shown as the scenario shows a window of the test's (a form that is
    // modal is then not taken for a dialog it opened); filled at its first
    // activation.
    m_scenario.show(form);
    m_scenario.settle();
    if (!form->isVisible()) { // it said why and closed at its opening
        delete form;
        return nullptr;
    }
    m_buttonsAtOpen.clear();
    for (const QString& name : {QStringLiteral("BotInserir"), QStringLiteral("BitTerminar"),
                                QStringLiteral("BotTerminar"), QStringLiteral("BotPrint")})
        for (auto* button : form->findChildren<QWidget*>(name))
            if (usable(button) && button->window() == form)
                m_buttonsAtOpen << name;
    return form;
}

bool FormWalk::editsData(QWidget* window) const
{
    for (auto* edit : window->findChildren<QLineEdit*>())
        if (!edit->isReadOnly() && edit->focusPolicy() != Qt::NoFocus)
            return true;
    for (auto* grid : window->findChildren<kv::ui::DbGrid*>())
        if (grid->editTriggers() != QAbstractItemView::NoEditTriggers)
            return true;
    for (const char* name : {"BotInserir", "BotGravar"})
        if (window->findChild<QWidget*>(QString::fromLatin1(name)))
            return true;
    return false;
}

std::vector<kv::db::Dataset*> FormWalk::datasetsOf(QWidget* window) const
{
    std::vector<kv::db::Dataset*> found;
    auto add = [&found](kv::db::Dataset* dataset) {
        if (dataset && std::find(found.begin(), found.end(), dataset) == found.end())
            found.push_back(dataset);
    };
    for (auto* edit : window->findChildren<kv::ui::DbEdit*>())
        add(edit->dataset());
    for (auto* grid : window->findChildren<kv::ui::DbGrid*>())
        add(grid->dataset());
    return found;
}

std::vector<FormWalk::TableRef> FormWalk::tablesOf(QWidget* window)
{
    static const QRegularExpression named(QStringLiteral(R"((?:INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s+"?(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    std::vector<TableRef> tables;
    for (kv::db::Dataset* dataset : datasetsOf(window)) {
        const kv::db::UpdateStatements& statements = dataset->updateStatements();
        if (statements.isEmpty() || !dataset->connection())
            continue;
        TableRef ref;
        ref.alias = dataset->connection()->alias();
        if (statements.writesTable()) {
            ref.table = upper(statements.table);
            ref.key = statements.keyColumns;
            ref.columns = statements.tableColumns;
        } else {
            for (const QString& sql : {statements.insertSql, statements.modifySql, statements.deleteSql}) {
                const QRegularExpressionMatch match = named.match(sql);
                if (match.hasMatch()) {
                    ref.table = upper(match.captured(1));
                    break;
                }
            }
        }
        if (ref.table.isEmpty())
            continue;
        auto same = std::find_if(tables.begin(), tables.end(),
                                 [&ref](const TableRef& other) { return other.table == ref.table; });
        if (same == tables.end())
            tables.push_back(ref);
        else if (same->key.isEmpty())
            *same = ref;
    }
    return tables;
}

FormWalk::Snapshot FormWalk::snapshot(const std::vector<TableRef>& tables)
{
    Snapshot shot;
    for (const TableRef& ref : tables) {
        kv::db::QueryResult result;
        try {
            result = m_scenario.connect(ref.alias)->query(QStringLiteral("SELECT * FROM %1").arg(ref.table));
        } catch (const std::exception&) {
            continue; // the server is down: nothing to compare this time
        }
        QStringList columns;
        for (const QString& column : result.columns)
            columns << upper(column);
        std::vector<int> keyAt;
        for (const QString& key : ref.key)
            keyAt.push_back(static_cast<int>(columns.indexOf(upper(key))));
        const bool keyed = !keyAt.empty() && std::none_of(keyAt.begin(), keyAt.end(), [](int i) { return i < 0; });
        auto& rows = shot.tables[ref.table];
        for (auto& row : result.rows) {
            QString key;
            if (keyed) {
                QStringList parts;
                for (int i : keyAt)
                    parts << normalised(row[static_cast<std::size_t>(i)]);
                key = parts.join(QLatin1Char('|'));
            } else {
                key = rowText(row);
                for (int copy = 2; rows.count(key); ++copy)
                    key = rowText(row) + QStringLiteral("#%1").arg(copy);
            }
            rows[key] = std::move(row);
        }
        shot.columns[ref.table] = columns;
    }
    return shot;
}

bool FormWalk::walk(const QString& className)
{
    m_form = className;
    m_steps.clear();
    m_focusIns.clear();
    // Named before its steps: a walk cut short by a crash says where it was.
    std::cout << "passeio: " << className.toStdString() << std::endl;
    QList<QPointer<QWidget>> shownBefore;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shownBefore << window;
    QPointer<QDialog> form = open(className);
    if (!form)
        return false;
    if (!editsData(form)) {
        closeForm(form);
        delete form;
        return false;
    }
    const int faultsBefore = m_faults;
    for (int index = 0; index < m_plan.steps && m_faults == faultsBefore; ++index) {
        if (!form || !form->isVisible()) {
            delete form;
            m_steps << QStringLiteral("reabre");
            form = open(className);
            if (!form)
                break;
        }
        try {
            if (!m_plan.ownServer.isEmpty() && m_scenario.applicationDatabase()->dialect() == kv::db::Dialect::Postgres
                && m_random.bounded(20) == 0)
                outage(form);
            else
                step(form, index);
        } catch (const std::exception& error) {
            escaped(error);
        }
        ++m_stepsWalked;
    }
    // Whatever the walk left, the form still cancels and closes.
    if (form) {
        try {
            if (form->isVisible() && !closeForm(form))
                fault(QStringLiteral("o formulário não fecha"));
        } catch (const std::exception& error) {
            escaped(error);
        }
        delete form;
    }
    // Windows a side door left open (a preview) close with the walk of their form.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !shownBefore.contains(window))
            window->close();
    m_scenario.settle();
    return true;
}

void FormWalk::step(QWidget* window, int index)
{
    const std::vector<TableRef> tables = tablesOf(window);
    const Snapshot before = snapshot(tables);
    const std::size_t messagesBefore = m_scenario.messages().entries().size();
    const int updateErrorsBefore = m_updateErrors;
    const int dialogStepsBefore = m_dialogSteps;
    const int faultsBefore = m_faults;
    const QString prefix = m_dialogDepth > 0 ? QStringLiteral("    no diálogo %1: ").arg(window->objectName())
                                             : QStringLiteral("%1. ").arg(index + 1);
    const int line = static_cast<int>(m_steps.size());
    m_steps << prefix;
    std::unique_ptr<Snapshot> clicked;
    const auto* outerTables = std::exchange(m_stepTables, &tables);
    auto* outerClicked = std::exchange(m_clicked, &clicked);
    const QString done = gesture(window, m_dialogDepth > 0 ? nullptr : window);
    m_stepTables = outerTables;
    m_clicked = outerClicked;
    m_steps[line] = prefix + done;
    m_scenario.settle();
    const auto& entries = m_scenario.messages().entries();
    for (std::size_t i = messagesBefore; i < entries.size(); ++i)
        if (entries[i].kind != ScriptedMessages::Kind::Beep && entries[i].kind != ScriptedMessages::Kind::Question)
            m_steps << QStringLiteral("    mensagem \"%1\"").arg(entries[i].text.simplified());
    // A step that walked a dialog's steps leaves what they said to their own checks.
    const bool refused = dialogStepsBefore == m_dialogSteps && m_updateErrors > updateErrorsBefore;
    const Snapshot after = snapshot(tables);
    check(window, done, tables, before, after, dialogStepsBefore == m_dialogSteps ? messagesBefore : 0, refused,
          dialogStepsBefore != m_dialogSteps);
    // Clicking into a field may save the row of the field it left (a field
    // whose exit saves); what is typed after the click writes nothing.
    if (clicked && m_faults == faultsBefore && !done.endsWith(QLatin1String(", Enter")))
        if (const QStringList typed = changes(*clicked, after); !typed.isEmpty())
            fault(QStringLiteral("o que se escreveu em \"%1\" foi gravado:\n").arg(done)
                  + typed.join(QLatin1Char('\n')));
}

QString FormWalk::valueFor(QWidget* field, bool refused)
{
    static const QStringList words{QStringLiteral("PASSEIO"), QStringLiteral("TESTE"), QStringLiteral("ABC"),
                                   QStringLiteral("Caixa Nova"), QStringLiteral("XPTO")};
    auto* bound = qobject_cast<kv::ui::DbEdit*>(field);
    kv::db::Dataset* dataset = bound ? bound->dataset() : nullptr;
    const int index = dataset && dataset->isOpen() ? dataset->fieldIndex(bound->fieldName()) : -1;
    if (index >= 0) {
        const kv::db::FieldDef& def = dataset->fieldDef(index);
        switch (def.type) {
        case kv::db::FieldType::Int16:
        case kv::db::FieldType::Int32:
        case kv::db::FieldType::Int64:
            return refused ? QStringLiteral("99999999999") : QString::number(m_random.bounded(1, 100));
        case kv::db::FieldType::Float:
            return refused ? QStringLiteral("0,0000001") : QStringLiteral("%1,5").arg(m_random.bounded(1, 100));
        case kv::db::FieldType::Text: {
            if (refused)
                return m_random.bounded(2) ? QString() : QString(def.size + 3, QLatin1Char('Z'));
            const QString word = words.at(m_random.bounded(static_cast<int>(words.size())));
            return def.size > 0 ? word.left(def.size) : word;
        }
        default: break;
        }
    }
    if (refused)
        return m_random.bounded(2) ? QString() : QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZ");
    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && edit->maxLength() < 6)
        return QString::number(m_random.bounded(1, 10));
    return m_random.bounded(2) ? QString::number(m_random.bounded(1, 100))
                               : words.at(m_random.bounded(static_cast<int>(words.size())));
}

QString FormWalk::gesture(QWidget* window, QWidget* top, int forced)
{
    auto named = [window](const QString& name) -> QWidget* {
        for (auto* widget : window->findChildren<QWidget*>(name))
            if (usable(widget) && widget->window() == window)
                return widget;
        return nullptr;
    };
    QList<QWidget*> fields;
    for (auto* edit : window->findChildren<QLineEdit*>())
        if (usable(edit) && edit->window() == window && !edit->isReadOnly() && edit->focusPolicy() != Qt::NoFocus)
            fields << edit;
    QList<kv::ui::DbGrid*> grids;
    for (auto* grid : window->findChildren<kv::ui::DbGrid*>())
        if (usable(grid) && grid->window() == window && grid->rowCount() > 0)
            grids << grid;
    QList<QWidget*> others;
    const auto addButton = [&others, window](QWidget* button, const QString& caption) {
        if (!usable(button) || button->window() != window || known(button->objectName())
            || (button->parentWidget() && known(button->parentWidget()->objectName())))
            return;
        if (untouchedButton().match(button->objectName()).hasMatch() || untouchedButton().match(caption).hasMatch()
            || button->objectName().isEmpty())
            return;
        others << button;
    };
    for (auto* button : window->findChildren<QAbstractButton*>())
        addButton(button, button->text());
    for (auto* button : window->findChildren<kv::ui::GlyphButton*>())
        addButton(button, button->Caption());

    auto click = [](QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    };
    FormDriver driver(window);
    for (int attempt = 0; attempt < 20; ++attempt) {
        switch (attempt == 0 && forced >= 0 ? forced : m_random.bounded(12)) {
        case 0:
            if (QWidget* button = named(QStringLiteral("BotInserir"))) {
                click(button);
                return QStringLiteral("Inserir");
            }
            break;
        case 1:
        case 2:
        case 3:
            if (!fields.isEmpty()) {
                QWidget* field = fields.at(m_random.bounded(static_cast<int>(fields.size())));
                const bool refused = forced < 0 && m_random.bounded(3) == 0;
                const QString value = valueFor(field, refused);
                QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
                m_scenario.settle();
                // The click may have been refused (the focus held elsewhere by a check).
                if (QApplication::focusWidget() == field) {
                    if (m_clicked && m_stepTables)
                        *m_clicked = std::make_unique<Snapshot>(snapshot(*m_stepTables));
                    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                    if (value.isEmpty())
                        QTest::keyClick(field, Qt::Key_Delete);
                    driver.typeText(value);
                }
                return QStringLiteral("%1 \"%2\" em %3")
                    .arg(refused ? QStringLiteral("escreve (recusável)") : QStringLiteral("escreve"), value,
                         field->objectName());
            }
            break;
        case 4:
            if (QApplication::focusWidget() && QApplication::focusWidget()->window() == window) {
                driver.enter();
                return QStringLiteral("Enter em %1")
                    .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            }
            break;
        case 5:
            if (QApplication::focusWidget() && QApplication::focusWidget()->window() == window) {
                driver.tab();
                return QStringLiteral("Tab");
            }
            break;
        case 6:
            if (!grids.isEmpty()) {
                kv::ui::DbGrid* grid = grids.at(m_random.bounded(static_cast<int>(grids.size())));
                const int row = m_random.bounded(std::min(grid->rowCount(), 12));
                // A grid that takes values in its cells is typed into, as often as clicked.
                QList<int> editable;
                for (int column = 0; column < grid->model()->columnCount(); ++column)
                    if (grid->model()->flags(grid->model()->index(row, column)) & Qt::ItemIsEditable)
                        editable << column;
                const bool typing = !editable.isEmpty() && m_random.bounded(2) == 0;
                const int column = typing ? editable.at(m_random.bounded(static_cast<int>(editable.size()))) : 0;
                const QModelIndex cell = grid->model()->index(row, column);
                grid->scrollTo(cell);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
                if (!typing)
                    return QStringLiteral("clica a linha %1 de %2").arg(row).arg(grid->objectName());
                m_scenario.settle();
                const bool refused = m_random.bounded(3) == 0;
                const QString value =
                    refused ? QStringLiteral("99999999999") : QString::number(m_random.bounded(1, 100));
                if (QApplication::focusWidget() == grid) {
                    QTest::keyClicks(grid, value);
                    m_scenario.settle();
                    if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid)
                        QTest::keyClick(editor, Qt::Key_Return);
                }
                return QStringLiteral("escreve \"%1\" na linha %2, coluna %3 de %4, Enter")
                    .arg(value)
                    .arg(row)
                    .arg(column)
                    .arg(grid->objectName());
            }
            break;
        case 7: {
            static const QStringList moves{QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                                           QStringLiteral("Last")};
            const QString move = moves.at(m_random.bounded(4));
            if (QWidget* navigator = named(QStringLiteral("BotNavig")))
                if (auto* button = navigator->findChild<QWidget*>(move); usable(button)) {
                    click(button);
                    return QStringLiteral("navegador %1").arg(move);
                }
            break;
        }
        case 8:
            if (QWidget* button = named(QStringLiteral("BotCancelar"))) {
                click(button);
                return QStringLiteral("Cancelar");
            }
            break;
        case 9:
            if (QWidget* button = named(QStringLiteral("BotGravar"))) {
                click(button);
                return QStringLiteral("Gravar");
            }
            break;
        case 10:
            if (m_random.bounded(2) == 0) {
                for (const char* name : {"BitTerminar", "BotTerminar"})
                    if (QWidget* button = named(QString::fromLatin1(name))) {
                        click(button);
                        return QStringLiteral("Terminar");
                    }
            } else if (top == window) {
                window->close();
                return QStringLiteral("fecha a janela");
            }
            break;
        default:
            if (!others.isEmpty()) {
                QWidget* button = others.at(m_random.bounded(static_cast<int>(others.size())));
                const QString name = button->objectName();
                click(button);
                return QStringLiteral("botão %1").arg(name);
            }
            break;
        }
    }
    return QStringLiteral("nada");
}

void FormWalk::handleDialog(FormDriver& dialog)
{
    QWidget* window = dialog.window();
    m_steps << QStringLiteral("    diálogo %1 \"%2\"").arg(window->objectName(), window->windowTitle());
    if (window->objectName() == QLatin1String("UpdateErrorForm")) {
        ++m_updateErrors;
        QStringList texts;
        for (auto* label : window->findChildren<QLabel*>())
            texts << label->text();
        const QString all = texts.join(QLatin1Char(' '));
        if (engineWords().match(all).hasMatch())
            fault(QStringLiteral("o erro de actualização mostra as palavras do motor: ") + all);
        dialog.clickButton(QStringLiteral("Abortar"));
        return;
    }
    // A form opened by a side door is walked a few steps, then left.
    const int faultsBefore = m_faults;
    if (qobject_cast<kv::ui::Form*>(window) && m_dialogDepth < 2 && editsData(window)) {
        ++m_dialogDepth;
        const int steps = m_random.bounded(1, 13);
        for (int i = 0; i < steps && dialog.isOpen() && m_faults == faultsBefore; ++i) {
            ++m_dialogSteps;
            step(window, i);
        }
        --m_dialogDepth;
    }
    for (int attempt = 0; attempt < 2 && dialog.isOpen(); ++attempt) {
        switch (m_random.bounded(3)) {
        case 0:
            m_steps << QStringLiteral("    no diálogo: Enter");
            dialog.enter();
            break;
        case 1:
            m_steps << QStringLiteral("    no diálogo: Esc");
            dialog.escape();
            break;
        default:
            m_steps << QStringLiteral("    no diálogo: fecha a janela");
            dialog.close();
            break;
        }
        m_scenario.settle();
    }
    // Left the way a user leaves a form that will not take Return or Esc.
    if (auto* form = qobject_cast<QDialog*>(window); form && form->isVisible() && !closeForm(form)) {
        fault(QStringLiteral("o diálogo %1 não fecha").arg(window->objectName()));
        form->hide(); // ends its modal loop, so that the walk goes on
    }
}

void FormWalk::check(QWidget* window, const QString& gesture, const std::vector<TableRef>& tables,
                     const Snapshot& before, const Snapshot& after, std::size_t messagesBefore, bool refused,
                     bool walkedDialog)
{
    const auto& entries = m_scenario.messages().entries();
    // A refusal beeps or says so as an error or a warning (a check's reason
    // may come as information after its beep); a field's warning that lets
    // the focus go on refuses nothing.
    for (std::size_t i = walkedDialog ? entries.size() : messagesBefore; i < entries.size(); ++i)
        refused =
            refused
            || ((entries[i].kind == ScriptedMessages::Kind::Error || entries[i].kind == ScriptedMessages::Kind::Warning
                 || entries[i].kind == ScriptedMessages::Kind::Beep)
                && !onlyWarned(entries[i], i));
    if (const QStringList changed = changes(before, after); !changed.isEmpty()) {
        if (refused)
            fault(QStringLiteral("uma gravação recusada escreveu na base de dados:\n")
                  + changed.join(QLatin1Char('\n')));
        else if (gesture == QLatin1String("Cancelar"))
            fault(QStringLiteral("\"%1\" escreveu na base de dados:\n").arg(gesture) + changed.join(QLatin1Char('\n')));
    }
    if (window->isVisible())
        expectShownIsStored(window, tables, after, refused);
}

// What changed, table by table: rows added, removed or changed.
QStringList FormWalk::changes(const Snapshot& before, const Snapshot& after) const
{
    QStringList changed;
    for (const auto& [table, rows] : after.tables) {
        const auto was = before.tables.find(table);
        // A workstation's and a user's work tables are filled and emptied as
        // a list's filter or a selection's limits are typed.
        if (was == before.tables.end() || table.startsWith(QLatin1String("WORK"))
            || table.startsWith(QLatin1String("TEMP")) || table.startsWith(QLatin1String("LOG")))
            continue;
        for (const auto& [key, row] : rows) {
            const auto old = was->second.find(key);
            if (old == was->second.end())
                changed << QStringLiteral("%1 novo [%2]").arg(table, key);
            else if (rowText(old->second) != rowText(row))
                changed
                    << QStringLiteral("%1 alterado [%2]: %3 -> %4").arg(table, key, rowText(old->second), rowText(row));
        }
        for (const auto& [key, row] : was->second)
            if (!rows.count(key))
                changed << QStringLiteral("%1 apagado [%2]").arg(table, key);
    }
    return changed;
}

// A message a field's exit check showed while the focus went on past the
// field (never sent back to it): a warning, not a refusal.
bool FormWalk::onlyWarned(const ScriptedMessages::Entry& entry, std::size_t index) const
{
    const QWidget* field = entry.leaving.data();
    if (!field || QApplication::focusWidget() == field)
        return false;
    return std::none_of(m_focusIns.begin(), m_focusIns.end(),
                        [&](const auto& focusIn) { return focusIn.first > index && focusIn.second == field; });
}

void FormWalk::expectShownIsStored(QWidget* window, const std::vector<TableRef>& tables, const Snapshot& after,
                                   bool failedSave)
{
    for (kv::db::Dataset* dataset : datasetsOf(window)) {
        if (!dataset->isOpen() || dataset->state() != kv::db::DatasetState::Browse)
            continue;
        // Changes kept for a later Gravar are the user's, shown as typed; after
        // a save that failed they must not pass for stored ones.
        if (dataset->hasPendingChanges() && !failedSave)
            continue;
        const kv::db::UpdateStatements& statements = dataset->updateStatements();
        if (!statements.writesTable() || statements.keyColumns.isEmpty())
            continue;
        const QString table = upper(statements.table);
        const auto ref =
            std::find_if(tables.begin(), tables.end(), [&](const TableRef& t) { return t.table == table; });
        const auto stored = after.tables.find(table);
        const auto columns = after.columns.find(table);
        if (ref == tables.end() || stored == after.tables.end() || columns == after.columns.end())
            continue;
        std::vector<int> keyFields;
        for (const QString& key : statements.keyColumns)
            keyFields.push_back(dataset->fieldIndex(key));
        if (std::any_of(keyFields.begin(), keyFields.end(), [](int i) { return i < 0; }))
            continue;
        const int rows = std::min(dataset->fetchedCount(), 40);
        for (int row = 0; row < rows; ++row) {
            QStringList parts;
            for (int field : keyFields)
                parts << normalised(dataset->valueAt(row, field));
            const QString key = parts.join(QLatin1Char('|'));
            const auto found = stored->second.find(key);
            if (found == stored->second.end()) {
                fault(QStringLiteral("%1 mostra o registo [%2] de %3, que não está gravado")
                          .arg(dataset->name(), key, table));
                return;
            }
            for (int field = 0; field < dataset->fieldCount(); ++field) {
                const QString name = upper(dataset->fieldDef(field).name);
                if (!statements.tableColumns.isEmpty() && !statements.tableColumns.contains(name, Qt::CaseInsensitive))
                    continue;
                const int column = static_cast<int>(columns->second.indexOf(name));
                if (column < 0)
                    continue;
                const QString shown = normalised(dataset->valueAt(row, field));
                const QString kept = normalised(found->second[static_cast<std::size_t>(column)]);
                if (shown != kept) {
                    fault(QStringLiteral("%1 mostra %2 = \"%3\" no registo [%4] de %5, gravado \"%6\"")
                              .arg(dataset->name(), name, shown, key, table, kept));
                    return;
                }
            }
        }
    }
}

bool FormWalk::closeForm(QDialog* form)
{
    for (int attempt = 0; attempt < 4 && form->isVisible(); ++attempt) {
        const std::size_t messagesBefore = m_scenario.messages().entries().size();
        const QWidget* focus = QApplication::focusWidget();
        m_steps << QStringLiteral("fecho: tentativa %1 (foco em %2)")
                       .arg(attempt + 1)
                       .arg(focus ? focus->objectName() : QString());
        const auto logMessages = [this, messagesBefore] {
            const auto& entries = m_scenario.messages().entries();
            for (std::size_t i = messagesBefore; i < entries.size(); ++i)
                if (entries[i].kind != ScriptedMessages::Kind::Beep)
                    m_steps << QStringLiteral("    mensagem \"%1\"").arg(entries[i].text.simplified());
        };
        for (auto* button : form->findChildren<QWidget*>(QStringLiteral("BotCancelar")))
            if (usable(button) && button->window() == form) {
                m_steps << QStringLiteral("    Cancelar");
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
                m_scenario.settle();
                break;
            }
        if (!form->isVisible())
            break;
        form->close();
        m_scenario.settle();
        logMessages();
        // A close refused for a value its field cannot take (too many
        // decimals) is what a user answers by emptying the field: the close
        // drops what was typed anyway.
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        auto* bound = dynamic_cast<kv::ui::BoundControl*>(edit);
        QString pending;
        if (form->isVisible() && edit && edit->window() == form && bound && !bound->commitPending(&pending)) {
            m_steps << QStringLiteral("    apaga \"%1\" em %2").arg(edit->text(), edit->objectName());
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            m_scenario.settle();
        }
    }
    return !form->isVisible();
}

void FormWalk::server(const QString& command)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KV_PG_PORT"), qEnvironmentVariable("KV_TEST_PG_PORT")); // where its clients look
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(KV_PG_TEST_SERVER), {command, m_plan.ownServer});
    script.waitForFinished(-1);
    if (script.exitCode() != 0)
        fault(QStringLiteral("o servidor de teste não fez \"%1\": ").arg(command)
              + QString::fromUtf8(script.readAllStandardError()));
}

// The server stops under the form for a few gestures and comes back: what the
// user is told is Portuguese, nothing is said saved that is not, and once it
// is back the form shows what is stored, cancels and closes.
void FormWalk::outage(QDialog* form)
{
    const std::vector<TableRef> tables = tablesOf(form);
    const std::size_t messagesBefore = m_scenario.messages().entries().size();
    // Something typed is then saved without the server (a failed save that
    // must not pass for a stored one), and a few gestures more.
    m_steps << QStringLiteral("  antes: %1").arg(gesture(form, form, TypeGesture));
    m_scenario.settle();
    m_steps << QStringLiteral("o servidor pára");
    const int updateErrorsBefore = m_updateErrors;
    server(QStringLiteral("stop"));
    m_serverStopped = true;
    const int gestures = m_random.bounded(1, 4);
    for (int i = 0; i < gestures && form->isVisible(); ++i) {
        const int forced = i == 0 ? SaveGestures[m_random.bounded(3)] : -1;
        m_steps << QStringLiteral("  sem servidor: %1").arg(gesture(form, form, forced));
        m_scenario.settle();
    }
    server(QStringLiteral("start"));
    m_serverStopped = false;
    m_steps << QStringLiteral("o servidor volta");
    const auto& entries = m_scenario.messages().entries();
    bool failed = m_updateErrors > updateErrorsBefore;
    for (std::size_t i = messagesBefore; i < entries.size(); ++i) {
        const QString& text = entries[i].text;
        if (entries[i].kind == ScriptedMessages::Kind::Beep)
            continue;
        m_steps << QStringLiteral("    mensagem \"%1\"").arg(text.simplified());
        failed = failed || entries[i].kind == ScriptedMessages::Kind::Error
                 || entries[i].kind == ScriptedMessages::Kind::Warning;
        if (engineWords().match(text).hasMatch())
            fault(QStringLiteral("sem servidor, a mensagem mostra as palavras do motor: ") + text);
        if (entries[i].kind == ScriptedMessages::Kind::Information
            && text.contains(QLatin1String("gravad"), Qt::CaseInsensitive)
            && !text.contains(QLatin1String("não"), Qt::CaseInsensitive))
            fault(QStringLiteral("sem servidor, diz gravado: ") + text);
    }
    const Snapshot after = snapshot(tables);
    if (!form->isVisible())
        return;
    expectShownIsStored(form, tables, after, failed);
    // Cancelar gives the form back as it opened: its buttons usable again,
    // not only once a save goes through.
    for (auto* cancel : form->findChildren<QWidget*>(QStringLiteral("BotCancelar")))
        if (usable(cancel) && cancel->window() == form) {
            m_steps << QStringLiteral("  Cancelar");
            QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
            m_scenario.settle();
            for (const QString& name : std::as_const(m_buttonsAtOpen)) {
                auto* button = form->findChild<QWidget*>(name);
                if (form->isVisible() && button && !usable(button))
                    fault(QStringLiteral("com o servidor de volta, depois de Cancelar, %1 continua desactivado")
                              .arg(name));
            }
            break;
        }
    if (!form->isVisible())
        return;
    if (!closeForm(form))
        fault(QStringLiteral("com o servidor de volta, o formulário não fecha"));
}

// An error a gesture let out of the form (through the event loop, where no
// form may let one go): told as a fault of that form, the walk's own server
// started again, so that the next forms are walked.
void FormWalk::escaped(const std::exception& error)
{
    if (std::exchange(m_serverStopped, false))
        server(QStringLiteral("start"));
    fault(QStringLiteral("um erro saiu do formulário sem ser tratado: ") + QString::fromUtf8(error.what()));
}

void FormWalk::fault(const QString& what)
{
    ++m_faults;
    ADD_FAILURE() << "Passeio: semente " << m_plan.seed << ", formulário " << m_form.toStdString() << ": "
                  << what.toStdString() << "\nPassos:\n"
                  << m_steps.join(QLatin1Char('\n')).toStdString() << "\nRepetir: KV_WALK_SEED=" << m_plan.seed
                  << " KV_WALK_STEPS=" << m_plan.steps << " scripts/walk (com o mesmo filtro de testes)";
}

} // namespace kv::test
