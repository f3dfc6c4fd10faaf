/*
 * A modal dialog for one salesman's monthly sales objectives for the year in the context state.
 * Each month has a set of tiers, and each tier pairs an amount with a commission code; the code's
 * percentage is looked up in the open commission table. Every keystroke is copied into m_row at
 * once, and each field's exit handler checks it unless m_reshowing is set. showQuota reads the
 * stored row into m_row and m_seen and redraws the whole grid. It runs on activation, after Gravar
 * and Eliminar succeed, and on Cancelar. Gravar validates the whole row before it saves.
 */
#include "commercial/forms/SalesObjectivesForm.h"

#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/text/NumberText.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/FormColours.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/GlyphButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace kv::commercial {

using kv::db::DbError;
using kv::ui::messages;

namespace {

// Indexed by month minus one. The trailing " : " is part of the label text, and objectiveCaption
// strips it back off.
const char* const MonthNames[ObjectiveMonths] = {
    "Janeiro : ", "Fevereiro : ", "Março : ",    "Abril : ",   "Maio : ",     "Junho : ",
    "Julho : ",   "Agosto : ",    "Setembro : ", "Outubro : ", "Novembro : ", "Dezembro : "};

// The panel of the months, and the colours of a month's label on it.
const QColor PanelColour(0, 64, 128);

// An objective is an amount in euros, written with its cents and its
// thousands grouped as every amount of the program; typed back as shown.
constexpr int AmountDecimals = 2;

// An absent objective shows as a blank field, not as a zero amount.
QString valueText(const std::optional<double>& value)
{
    return value ? kv::text::number(*value, AmountDecimals) : QString();
}
// A commission code is shown as a plain whole number, with no grouping.
QString rateText(const std::optional<qint64>& rate) { return rate ? QString::number(*rate) : QString(); }

// A label paints no background of its own, so setAutoFillBackground is what makes the Window
// colour visible.
void paint(QLabel* label, const QColor& background, const QColor& text)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

} // namespace

SalesObjectivesForm::SalesObjectivesForm(kv::shell::FormContext& context, int salesman, QString name, QWidget* parent)
    : kv::ui::Form(parent), m_context(context), m_store(context.invoicing()),
      m_rates(context.dataset(QStringLiteral("DTTABELAS.COMISSOES"))), m_salesman(salesman), m_name(std::move(name))
{
    setObjectName(QStringLiteral("TFACF030b"));
    setWindowTitle(QStringLiteral("Vendedores ( Quota Anual )"));
    setModal(true);
    buildLayout();
}

SalesObjectivesForm::~SalesObjectivesForm() = default;

// Cells are stored month by month. Tier 1 of month 1 is at index 0, tier 1 of month 2 is at index
// ObjectiveTiers, and tier t of month m is at (m-1)*ObjectiveTiers + (t-1).
SalesObjectivesForm::Cell& SalesObjectivesForm::cell(int tier, int month)
{
    return m_cells[static_cast<std::size_t>((month - 1) * ObjectiveTiers + (tier - 1))];
}

// ------------------------------------------------------------------ layout

void SalesObjectivesForm::buildLayout()
{
    auto* layout = new QVBoxLayout(body());
    auto* who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("Vendedor : "), body()));
    Edit_VndNro = new QLineEdit(body());
    Edit_VndNro->setObjectName(QStringLiteral("Edit_VndNro"));
    Edit_VndNro->setReadOnly(true);
    Edit_VndNro->setFocusPolicy(Qt::NoFocus);
    kv::ui::setFieldWidth(Edit_VndNro, 6);
    who->addWidget(Edit_VndNro);
    Label_VndNome = new QLabel(body());
    Label_VndNome->setObjectName(QStringLiteral("Label_VndNome"));
    who->addWidget(Label_VndNome, 1);
    layout->addLayout(who);
    Label_Objectivo = new QLabel(body());
    Label_Objectivo->setObjectName(QStringLiteral("Label_Objectivo"));
    Label_Objectivo->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(Label_Objectivo);

    auto* panel = new QFrame(body());
    panel->setObjectName(QStringLiteral("Panel_Objectivos"));
    panel->setFrameShape(QFrame::Panel);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, PanelColour);
    colours.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(colours);
    panel->setAutoFillBackground(true);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(4);
    // Each heading spans three grid columns (amount, code, percentage) starting at column 1.
    // Column 0 holds the month labels.
    for (int tier = 1; tier <= ObjectiveTiers; ++tier) {
        auto* heading = new QLabel(QStringLiteral("%1º Escalão       Comissão   (%) ").arg(tier), panel);
        grid->addWidget(heading, 0, 1 + (tier - 1) * 3, 1, 3);
    }
    // Chains the tab order row by row: amount, then code, for each tier in turn, then on to the
    // next month.
    QWidget* previous = nullptr;
    for (int month = 1; month <= ObjectiveMonths; ++month) {
        QLabel* label = new QLabel(QString::fromUtf8(MonthNames[month - 1]), panel);
        label->setObjectName(QStringLiteral("Label_Mes%1").arg(month));
        m_months[static_cast<std::size_t>(month - 1)] = label;
        grid->addWidget(label, month, 0);
        for (int tier = 1; tier <= ObjectiveTiers; ++tier) {
            Cell& c = cell(tier, month);
            c.value = new QLineEdit(panel);
            c.value->setObjectName(QStringLiteral("Edit_Val%1Mes%2").arg(tier).arg(month));
            // An amount, and a commission code that is a whole number: a
            // text that is neither is refused on leaving, never read as empty.
            kv::ui::acceptNumbersOnly(*c.value, false, [tier, month] { return objectiveCaption(tier, month); });
            c.value->setAlignment(Qt::AlignRight);
            kv::ui::setFieldWidth(c.value, 10);
            c.rate = new QLineEdit(panel);
            c.rate->setObjectName(QStringLiteral("Edit_Com%1Mes%2").arg(tier).arg(month));
            // Limits a commission code to nine characters.
            c.rate->setMaxLength(9);
            kv::ui::acceptNumbersOnly(*c.rate, true, [tier, month] {
                return QStringLiteral("Comissão, %1").arg(objectiveCaption(tier, month));
            });
            kv::ui::setFieldWidth(c.rate, 4);
            c.percent = new QLabel(panel);
            c.percent->setObjectName(QStringLiteral("Label_Prc%1Mes%2").arg(tier).arg(month));
            // The label keeps room for a two-digit percentage with its decimals, so the column
            // does not shift as percentages appear and clear.
            c.percent->setMinimumWidth(c.percent->fontMetrics().horizontalAdvance(QStringLiteral("00,00")) + 4);
            const int column = 1 + (tier - 1) * 3;
            grid->addWidget(c.value, month, column);
            grid->addWidget(c.rate, month, column + 1);
            grid->addWidget(c.percent, month, column + 2);
            if (previous)
                QWidget::setTabOrder(previous, c.value);
            QWidget::setTabOrder(c.value, c.rate);
            previous = c.rate;
        }
        // From month 2 on, F1 on the first-tier amount copies the month before. The tooltip hint
        // is set only once, on month 2.
        if (month > 1) {
            QLineEdit* first = cell(1, month).value;
            kv::ui::addFieldAction(first, QStringLiteral("&Repetir Mês Anterior"), QKeySequence(Qt::Key_F1),
                                   [this, month] { repeatPreviousMonth(month); });
            if (month == 2)
                first->setToolTip(QStringLiteral("<F1> Repetir Mes Anterior"));
        }
        // Insert on any code field opens the commission table. lookUpRate finds its target cell
        // through m_focusCode, not through the field itself.
        for (int tier = 1; tier <= ObjectiveTiers; ++tier)
            kv::ui::addFieldAction(cell(tier, month).rate, QStringLiteral("&Procurar Tabela"),
                                   QKeySequence(Qt::Key_Insert), [this] { lookUpRate(); });
    }
    layout->addWidget(panel);

    kv::ui::ButtonBar bar(*this);
    BotImportar = bar.add(QStringLiteral("BotImportar"), QStringLiteral("Im&portar"),
                          QStringLiteral("Importar de outro Utilizador"));
    BotDelete = bar.add(QStringLiteral("BotDelete"), QStringLiteral("&Eliminar"));
    BotCancelar = bar.add(QStringLiteral("BotCancelar"), QStringLiteral("&Cancelar"));
    BotGravar = bar.add(QStringLiteral("BotGravar"), QStringLiteral("&Gravar"));
    BitTerminar = bar.add(QStringLiteral("BitTerminar"), QStringLiteral("&Terminar"));
    connect(BotImportar, &kv::ui::GlyphButton::clicked, this, &SalesObjectivesForm::importObjectives);
    connect(BotDelete, &kv::ui::GlyphButton::clicked, this, &SalesObjectivesForm::deleteRecord);
    connect(BotCancelar, &kv::ui::GlyphButton::clicked, this, &SalesObjectivesForm::cancelEdit);
    connect(BotGravar, &kv::ui::GlyphButton::clicked, this, &SalesObjectivesForm::saveRecord);
    connect(BitTerminar, &kv::ui::GlyphButton::clicked, this, &QDialog::reject);
    attachHandlers();
}

void SalesObjectivesForm::attachHandlers()
{
    // Wraps every exit check so it is skipped while showQuota moves the focus programmatically.
    const auto onExit = [this](QWidget* field, std::function<void()> check) {
        setExitHandler(field, [this, check = std::move(check)] {
            if (!m_reshowing)
                check();
        });
    };
    for (int month = 1; month <= ObjectiveMonths; ++month)
        for (int tier = 1; tier <= ObjectiveTiers; ++tier) {
            Cell& c = cell(tier, month);
            // What is typed is the row's at once: "&Gravar" takes it from the field still being typed in.
            connect(c.value, &QLineEdit::textEdited, this, [this, tier, month](const QString& text) {
                // An empty field stores no value. Text that does not parse stores nothing either,
                // and the exit check refuses it.
                m_row.at(tier, month).value = text.trimmed().isEmpty() ? std::nullopt : kv::text::parseNumber(text);
            });
            connect(c.rate, &QLineEdit::textEdited, this, [this, tier, month](const QString& text) {
                m_row.at(tier, month).rate = text.trimmed().isEmpty() ? std::nullopt : kv::text::parseInteger(text);
            });
            if (tier == 1) {
                // Only the first-tier amount highlights the month label and records the month.
                // Entering a higher-tier amount leaves m_focusCode unchanged.
                setEnterHandler(c.value, [this, month] {
                    highlightMonth(month, true);
                    m_focusCode = 100 + month;
                });
                onExit(c.value, [this, month] { leaveFirstTier(month); });
            } else {
                onExit(c.value, [this, tier, month] { leaveHigherTier(tier, month); });
            }
            // Encodes the cell as tier*100 + month: tier 2 of month 7 gives 207. Both the
            // first-tier amount and the first-tier code of a month give 100 + month.
            setEnterHandler(c.rate, [this, tier, month] { m_focusCode = 100 * tier + month; });
            onExit(c.rate, [this, tier, month] { leaveRate(tier, month); });
        }
}

// ------------------------------------------------------------------ showing the row

void SalesObjectivesForm::setUpOnActivation()
{
    setMakerTag(m_context.state().WMarca);
    // If opening fails, m_rates stays closed. rateRow then finds no code, so percentages stay
    // blank and every code is refused as unknown.
    kv::ui::guarded([&] {
        if (!m_rates.isOpen())
            m_rates.open();
    });
    EnableEvents();
    showQuota();
}

void SalesObjectivesForm::cleanUpOnClose()
{
    // What was not saved is dropped.
    m_rates.close();
}

void SalesObjectivesForm::showQuota()
{
    const QString& year = m_context.state().WAno;
    std::optional<ObjectiveRow> stored;
    // A failed read leaves stored empty and read false, so the form shows an empty new row.
    const bool read = kv::ui::guarded([&] { stored = m_store.read(year, m_salesman); });
    m_exists = stored.has_value();
    // Keeps the row as read apart from m_row, which edits change. save receives both.
    m_seen = stored;
    if (stored) {
        m_row = *stored;
    } else {
        m_row = ObjectiveRow{};
        m_row.year = year;
        m_row.salesman = m_salesman;
        m_row.name = m_name;
    }
    Edit_VndNro->setText(QString::number(m_salesman));
    Label_VndNome->setText(m_name);
    Label_Objectivo->setText(QStringLiteral("Objectivo Mensal de Vendas para o Ano ") + year);
    for (int month = 1; month <= ObjectiveMonths; ++month) {
        showMonth(month);
        // Percentages are shown only for a stored row. A new row clears any left from before.
        for (int tier = 1; tier <= ObjectiveTiers; ++tier)
            if (m_exists)
                showPercent(tier, month);
            else
                cell(tier, month).percent->clear();
        // A highlight left on from editing is turned off for every month.
        highlightMonth(month, false);
    }
    BotDelete->setEnabled(m_exists);
    // A year that could not be read is not known to be missing: the empty
    // grid shown then stands for nothing stored, and saving it would write
    // over the stored year. Gravar waits for a read that succeeds (Cancelar
    // reads again).
    BotGravar->setEnabled(read);
    // The field the focus leaves holds what the row shown put there, nothing
    // typed: checked, an empty rate code would refuse and keep the focus
    // after a Gravar, Cancelar or Eliminar that went through.
    const bool outer = std::exchange(m_reshowing, true);
    focusField(cell(1, 1).value);
    m_reshowing = outer;
}

void SalesObjectivesForm::showMonth(int month)
{
    for (int tier = 1; tier <= ObjectiveTiers; ++tier) {
        const ObjectiveTier& t = m_row.at(tier, month);
        cell(tier, month).value->setText(valueText(t.value));
        cell(tier, month).rate->setText(rateText(t.rate));
    }
}

// Scans the commission table linearly for a matching CODIGO and skips null codes. It returns the
// row index, or -1 when the code is absent or the table is closed.
int SalesObjectivesForm::rateRow(qint64 code) const
{
    if (!m_rates.isOpen())
        return -1;
    const int column = m_rates.fieldIndex(QStringLiteral("CODIGO"));
    const int count = m_rates.recordCount();
    for (int row = 0; row < count; ++row) {
        const QVariant held = m_rates.valueAt(row, column);
        if (!held.isNull() && held.toLongLong() == code)
            return row;
    }
    return -1;
}

void SalesObjectivesForm::showPercent(int tier, int month)
{
    const std::optional<qint64>& rate = m_row.at(tier, month).rate;
    const int row = rate ? rateRow(*rate) : -1;
    // A missing code, a code not in the table or a null PRCCOM all leave the percentage blank.
    const QVariant percent = row < 0 ? QVariant() : m_rates.valueAt(row, m_rates.fieldIndex(QStringLiteral("PRCCOM")));
    cell(tier, month)
        .percent->setText(percent.isNull() ? QString()
                                           : kv::text::number(percent.toDouble(), kv::text::PercentDecimals));
}

void SalesObjectivesForm::highlightMonth(int month, bool on)
{
    QLabel* label = m_months[static_cast<std::size_t>(month - 1)];
    // Editing colours (dark text on the editing colour) while a month is being typed; otherwise
    // the panel's own white-on-blue.
    if (on)
        paint(label, kv::ui::editingLabelColour(), Qt::black);
    else
        paint(label, PanelColour, Qt::white);
}

// ------------------------------------------------------------------ field rules

void SalesObjectivesForm::clearMonth(int tier, int month)
{
    // Empties this tier and every later tier of the month in the row, then redraws the month.
    // Focus jumps to the first-tier amount of the following month.
    m_row.clearFrom(tier, month);
    showMonth(month);
    for (int k = tier; k <= ObjectiveTiers; ++k)
        cell(k, month).percent->clear();
    highlightMonth(month, false);
    focusField(cell(1, followingMonth(month)).value);
}

// An objective is read under its month and its tier's heading.
QString SalesObjectivesForm::objectiveCaption(int tier, int month)
{
    // "Março : " becomes "Março", so tier 2 of March reads "Março, 2º Escalão".
    return QStringLiteral("%1, %2º Escalão")
        .arg(QString::fromUtf8(MonthNames[month - 1]).remove(QLatin1Char(':')).trimmed())
        .arg(tier);
}

// Text that is not a number is refused and keeps the focus. A nonzero amount is accepted as it is.
// An empty or zero amount clears the whole month and moves on.
void SalesObjectivesForm::leaveFirstTier(int month)
{
    const QString text = cell(1, month).value->text().trimmed();
    const auto value = kv::text::parseNumber(text);
    if (!text.isEmpty() && !value) {
        rejectField(kv::text::notANumberMessage(text, objectiveCaption(1, month)));
        return;
    }
    if (value && *value != 0.0)
        return;
    clearMonth(1, month);
}

// A nonzero amount must pass objectiveRises against the row, or it is refused. An empty or zero
// amount clears this tier and every tier after it in the month.
void SalesObjectivesForm::leaveHigherTier(int tier, int month)
{
    const QString text = cell(tier, month).value->text().trimmed();
    const auto value = kv::text::parseNumber(text);
    if (!text.isEmpty() && !value) {
        rejectField(kv::text::notANumberMessage(text, objectiveCaption(tier, month)));
        return;
    }
    if (value && *value != 0.0) {
        if (!objectiveRises(m_row, tier, month))
            rejectField(QStringLiteral("O VALOR DO OBJECTIVO TERÁ DE SER SUPERIOR AO ANTERIOR"), false);
        return;
    }
    clearMonth(tier, month);
}

void SalesObjectivesForm::leaveRate(int tier, int month)
{
    // A code that does not parse, or that is zero, is refused as missing; a code not found in the
    // table is refused as unknown. Only a code that passes both checks gets its percentage shown.
    const auto code = kv::text::parseInteger(cell(tier, month).rate->text().trimmed());
    if (!code || *code == 0) {
        rejectField(QStringLiteral("Insira o Código de Comissão para este Objectivo de Vendas"));
        return;
    }
    if (rateRow(*code) < 0) {
        rejectField(QStringLiteral("Código de Comissão Inexistente !!!"));
        return;
    }
    showPercent(tier, month);
}

// ------------------------------------------------------------------ keys of the fields

void SalesObjectivesForm::repeatPreviousMonth(int month)
{
    // Acts only when the last field entered was this month's first-tier amount or code.
    if (m_focusCode != 100 + month)
        return;
    // Copies the previous month's tiers into this month in the row, then redraws the amounts,
    // codes and percentages.
    m_row.repeatMonth(month - 1, month);
    showMonth(month);
    for (int tier = 1; tier <= ObjectiveTiers; ++tier)
        showPercent(tier, month);
}

void SalesObjectivesForm::lookUpRate()
{
    kv::ui::LookupDialog dialog(m_rates,
                                {{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 5, {}},
                                 {QStringLiteral("PRCCOM"), QStringLiteral("% COMISSÃO"), 9, {}}},
                                this);
    // After the dialog is accepted, the code is read from m_rates' current record, which holds the
    // choice. An empty table gives nothing to take.
    if (dialog.exec() != QDialog::Accepted || m_rates.isEmpty())
        return; // Cancel: the code stays as it was
    // Decodes m_focusCode: 207 gives tier 2, month 7.
    const int tier = m_focusCode / 100;
    const int month = m_focusCode % 100;
    const qint64 code = m_rates.value(QStringLiteral("CODIGO")).toLongLong();
    // setText does not emit textEdited, so the row is set here directly.
    m_row.at(tier, month).rate = code;
    cell(tier, month).rate->setText(QString::number(code));
}

// ------------------------------------------------------------------ buttons

void SalesObjectivesForm::saveRecord()
{
    // The button takes no focus: the field being typed is left first.
    if (refusesToLeaveField() || !kv::ui::figuresHold(*this))
        return;
    // Checks the whole row, using the table to confirm that each code exists. The first fault
    // names its tier and month, whether it is on the code, and whether to beep.
    const auto fault = firstObjectiveFault(m_row, [this](qint64 code) { return rateRow(code) >= 0; });
    if (fault) {
        if (fault->beeps())
            messages().beep();
        messages().error(fault->message());
        const Cell& c = cell(fault->tier, fault->month);
        focusField(fault->onRate() ? c.rate : c.value);
        return;
    }
    // The database's own word; the row stays as typed.
    if (!kv::ui::guarded([&] { m_store.save(m_row, m_seen); }))
        return;
    showQuota();
}

// Re-reading drops every edit made to m_row since the last read.
void SalesObjectivesForm::cancelEdit() { showQuota(); }

void SalesObjectivesForm::deleteRecord()
{
    // Only a stored row can be deleted.
    if (!m_exists)
        return;
    // Deletes by the shown row's year and this salesman.
    const bool done = kv::ui::guarded([&] { m_store.remove(m_row.year, m_salesman); });
    if (!done)
        return;
    showQuota();
}

void SalesObjectivesForm::importObjectives()
{
    // Holds the list of other salesmen, so it stays alive while the dialog shows it.
    std::unique_ptr<kv::db::Dataset> others;
    std::optional<ObjectiveRow> chosen;
    // Cancel, no other salesman with a name or a database error: nothing is taken.
    kv::ui::guarded([&] {
        others = m_store.otherSalesmen(m_context.state().WAno, m_salesman);
        kv::ui::LookupDialog dialog(*others,
                                    {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 10, {}},
                                     {QStringLiteral("NOME"), QStringLiteral("Nome Vendedor"), 40, {}}},
                                    this);
        // A salesman without a name cannot be chosen.
        if (dialog.exec() != QDialog::Accepted || others->isEmpty()
            || others->value(QStringLiteral("NOME")).toString().isEmpty())
            return;
        // Reads the chosen salesman's row for the same year. If none is stored, chosen stays empty
        // and nothing changes.
        chosen = m_store.read(m_context.state().WAno,
                              static_cast<int>(others->value(QStringLiteral("CODIGO")).toLongLong()));
    });
    if (!chosen)
        return;
    // The imported objectives replace what is shown but are written only when Gravar is pressed.
    m_row.takePairs(*chosen);
    for (int month = 1; month <= ObjectiveMonths; ++month) {
        showMonth(month);
        for (int tier = 1; tier <= ObjectiveTiers; ++tier)
            showPercent(tier, month);
    }
}

} // namespace kv::commercial
