/*
 * Takes two delivery dates, shows each date's calendar week beside it, builds the consumption
 * forecast for that range and shows it as a report preview or sends it straight to the printer.
 * The date fields' exit handlers check the dates and store the range in `m_first` and `m_last`.
 * `buildForecast` fills the forecast for the logged-in user while a gauge shows progress.
 * `previewForecast` and `printForecast` then read the rows back through a fresh
 * `ConsumptionForecast` for the same user. Activation applies the user's print rights each time,
 * and on first activation seeds both dates with the work date; closing removes the exit handlers
 * so that the next opening installs them again.
 */
#include "production/forms/ConsumptionForecastForm.h"

#include "platform/ui/FieldCaption.h"
#include "platform/ui/Guarded.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportRegistry.h"
#include "shell/print/SessionListFooter.h"
#include "platform/report/ReportError.h"
#include "platform/text/DateText.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/WeekBoxes.h"
#include "production/core/ConsumptionForecast.h"
#include "production/forms/MapButtons.h"
#include "production/forms/StockMapReports.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>

namespace kv::production {

const QString ConsumptionForecastForm::kClassName = QStringLiteral("TORCF104");

ConsumptionForecastForm::ConsumptionForecastForm(kv::shell::FormContext& context, QWidget* parent)
    : Form(parent, 1), m_context(context)
{
    setObjectName(QStringLiteral("ORCF104"));
    setWindowTitle(QStringLiteral("Mapa de Previsão de Consumos"));
    auto* grid = new QGridLayout(body());
    auto* caption1 = new QLabel(QStringLiteral("Dt. Entrega : "));
    auto* caption2 = new QLabel(QStringLiteral("Dt. Entrega : "));
    Edit_DatEnt1 = dateField(QStringLiteral("Edit_DatEnt1"), caption1);
    Edit_DatEnt1->setToolTip(QStringLiteral("Insira as datas de confirmação de encomenda"));
    Edit_DatEnt2 = dateField(QStringLiteral("Edit_DatEnt2"), caption2);
    const auto weekBoxes = [](const char* side) {
        // Sunday's "Dom" is the widest weekday the calendar writes.
        return new kv::ui::WeekBoxes({QStringLiteral("Edit_SemEnt%1").arg(QLatin1String(side)),
                                      QStringLiteral("Edit_DiaSemEnt%1").arg(QLatin1String(side)), 2, 3,
                                      QStringLiteral("Dom")});
    };
    m_firstWeek = weekBoxes("1");
    m_lastWeek = weekBoxes("2");
    int row = 0;
    // Both date rows are laid out alike: the caption in column 0, the date in column 1 and the
    // week boxes spanning columns 2 and 3.
    for (auto [caption, date, week] :
         {std::tuple{caption1, Edit_DatEnt1, m_firstWeek}, std::tuple{caption2, Edit_DatEnt2, m_lastWeek}}) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(date, row, 1);
        grid->addWidget(week, row, 2, 1, 2, Qt::AlignLeft);
        ++row;
    }
    // Each button's slot first makes the date field being typed in run its exit handler, so a
    // refused date stops the map.
    const MapButtons buttons = addMapButtons(
        *this, [this] { previewForecast(); }, [this] { printForecast(); });
    CheckImpressora = buttons.printer;
    BitPreview = buttons.preview;
    BitPreview->setToolTip(QStringLiteral("Impressão c/ Preview"));
    BitPrint = buttons.print;
    grid->addWidget(CheckImpressora, row++, 1, 1, 3);
    Gauge1 = new QProgressBar;
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    // Its room is kept while it is hidden: the window opens at the size it
    // has while the map is built, and its buttons stay under the pointer.
    QSizePolicy gaugeRoom = Gauge1->sizePolicy();
    gaugeRoom.setRetainSizeWhenHidden(true);
    Gauge1->setSizePolicy(gaugeRoom);
    Gauge1->hide();
    grid->addWidget(Gauge1, row++, 0, 1, 4);
    // Column 4 takes the spare width, so the fields keep their set widths at the left.
    grid->setColumnStretch(4, 1);
}

QLineEdit* ConsumptionForecastForm::dateField(const QString& name, QLabel* caption)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    // In this mask the day and month digits may be left blank but the four year digits are
    // required, so the text can still fail `parseDate`; the exit handlers check it.
    e->setInputMask(QStringLiteral("99/99/0000;_"));
    kv::ui::setFieldWidth(e, 10);
    setCaptionLabel(e, caption);
    return e;
}

void ConsumptionForecastForm::setUpOnActivation()
{
    // Rights are read on every activation, so the print buttons follow the rights the user holds
    // now.
    const kv::shell::LoginState& state = m_context.state();
    const kv::shell::FormRights rights =
        m_context.rights(kv::shell::RightsVariant::R6, state.WAplicacao, QStringLiteral("Planeamento"),
                         QStringLiteral("Mapa de Consumos"));
    // Without the right to print, neither way of printing is offered.
    BitPreview->setVisible(rights.showPrint);
    BitPrint->setVisible(rights.showPrint);
    // Seeding happens once per opening: `cleanUpOnClose` clears `m_activated`, so re-activating an
    // open form keeps the dates the user typed. Both dates and the stored range start at the work
    // date, which gives a one-day range.
    if (!m_activated) {
        m_activated = true;
        m_first = state.WData;
        m_last = state.WData;
        Edit_DatEnt1->setText(kv::text::date(state.WData));
        Edit_DatEnt2->setText(kv::text::date(state.WData));
        showWeek(Edit_DatEnt1, m_firstWeek);
        showWeek(Edit_DatEnt2, m_lastWeek);
        setExitHandler(Edit_DatEnt1, [this] { showFirstWeek(); });
        setExitHandler(Edit_DatEnt2, [this] { checkDateRange(); });
    }
    // Events are enabled again on every activation.
    EnableEvents();
    focusField(Edit_DatEnt1);
}

void ConsumptionForecastForm::cleanUpOnClose()
{
    m_activated = false;
    setExitHandler(Edit_DatEnt1, {});
    setExitHandler(Edit_DatEnt2, {});
}

void ConsumptionForecastForm::showWeek(QLineEdit* date, kv::ui::WeekBoxes* week)
{
    // The boxes are cleared first, so a date that fails either check leaves them empty rather than
    // showing the previous date's week.
    week->clear();
    const std::optional<QDate> day = kv::text::parseDate(date->text());
    // Here an unreadable date is only reported; the field is not refused. `showFirstWeek` and
    // `checkDateRange` do the refusing before they call this.
    if (!day) {
        kv::ui::messages().fail(kv::text::notADateMessage(date->text(), kv::ui::fieldCaption(date)));
        return;
    }
    kv::ui::guarded([&] {
        const auto calendar = ConsumptionForecast::calendarDay(*m_context.invoicing(), *day);
        // A date the calendar lacks beeps, shows an error and leaves the boxes cleared.
        if (!calendar) {
            kv::ui::messages().beep();
            kv::ui::messages().error(QStringLiteral("Data Inexistente no Ficheiro de Calendário"));
            return;
        }
        week->setWeek(calendar->week, calendar->weekday);
    });
}

void ConsumptionForecastForm::showFirstWeek()
{
    // A first date that is no date is mended where it was typed: a button
    // that left it goes no further.
    if (!kv::text::parseDate(Edit_DatEnt1->text())) {
        m_firstWeek->clear();
        rejectField(kv::text::notADateMessage(Edit_DatEnt1->text(), kv::ui::fieldCaption(Edit_DatEnt1)));
        return;
    }
    showWeek(Edit_DatEnt1, m_firstWeek);
}

// Runs when the second date is left. The range is stored only when both texts parse, and the
// second week is shown only when the range is in order.
void ConsumptionForecastForm::checkDateRange()
{
    const std::optional<QDate> first = kv::text::parseDate(Edit_DatEnt1->text());
    const std::optional<QDate> last = kv::text::parseDate(Edit_DatEnt2->text());
    if (!first || !last) {
        // The range is not taken: the focus goes where the date is mended,
        // and a button that left the field goes no further.
        QLineEdit* unread = first ? Edit_DatEnt2 : Edit_DatEnt1;
        const QString message = kv::text::notADateMessage(unread->text(), kv::ui::fieldCaption(unread));
        if (unread == Edit_DatEnt2) {
            // `rejectField` holds the focus in the second date, the field being left. The first
            // date is not the field being left, so its message is shown and the focus is sent back
            // to it.
            rejectField(message);
        } else {
            kv::ui::messages().fail(message);
            focusField(Edit_DatEnt1);
        }
        return;
    }
    m_first = *first;
    m_last = *last;
    // For example, a first date on the 10th and a last date on the 5th of the same month fails
    // here, and the focus returns to the first date.
    if (m_last < m_first) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("LIMITE DE DATAS INVÁLIDO"));
        focusField(Edit_DatEnt1);
        return;
    }
    // Only the second date's week is refreshed; the first date's week was shown when that field
    // was left.
    showWeek(Edit_DatEnt2, m_lastWeek);
}

bool ConsumptionForecastForm::buildForecast()
{
    // Status panel 0 is cleared and the gauge starts from 0 before the build reports progress.
    setStatusText(0, {});
    Gauge1->setValue(0);
    Gauge1->show();
    const bool built = kv::ui::guarded([&] {
        ConsumptionForecast forecast(*m_context.application(), *m_context.invoicing());
        // The forecast is built for `WUtil`, the same user whose rows `previewForecast` and
        // `printForecast` read afterwards.
        forecast.build(m_context.state().WUtil, m_first, m_last, [this](int percent, int order) {
            Gauge1->setValue(percent);
            // An order number of 0 or less updates only the gauge and leaves the status text as it
            // stands.
            if (order > 0)
                setStatusText(0, QStringLiteral("Ordem de Fabrico Nº : ") + QString::number(order));
            // User input is excluded, so the gauge and status repaint while a click cannot start a
            // second build in the middle of this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    // The gauge is hidden whether or not the build succeeded.
    Gauge1->hide();
    return built;
}

void ConsumptionForecastForm::previewForecast()
{
    // The second date being typed is left first: its range counts, or its
    // refusal stops the map.
    if (refusesToLeaveField())
        return;
    // The rows are read only after a successful build, through a second forecast object that sees
    // the data the build just wrote for this user.
    if (buildForecast()) {
        kv::ui::guarded([&] {
            ConsumptionForecast forecast(*m_context.application(), *m_context.invoicing());
            const kv::db::QueryResult rows = forecast.rows(m_context.state().WUtil);
            const ForecastReportInputs inputs{m_first, m_last};
            // The preview opens even when the map has no line.
            const kv::report::ReportRegistry& reports = kv::report::ReportRegistry::program();
            kv::report::ReportRegistry::preview(
                reports.render(StockMapReports::kForecastKey, ForecastPrint{rows, inputs},
                               kv::report::ReportContext().withFooter(kv::shell::sessionListFooter(m_context))),
                StockMapReports::kForecastTitle, this, [](const QString& text) { kv::ui::messages().fail(text); });
        });
    }
    // However the preview or print ended, the status is cleared and the focus returns to the first
    // date, ready for a new range.
    setStatusText(0, {});
    focusField(Edit_DatEnt1);
}

void ConsumptionForecastForm::printForecast()
{
    // The print goes straight to the printer; the check box is not consulted.
    if (refusesToLeaveField())
        return;
    if (buildForecast()) {
        // Database and report errors are caught and shown here, so a failed print leaves the form
        // open with its dates.
        try {
            ConsumptionForecast forecast(*m_context.application(), *m_context.invoicing());
            const kv::db::QueryResult rows = forecast.rows(m_context.state().WUtil);
            const ForecastReportInputs inputs{m_first, m_last};
            // A default-constructed `QPrinter` goes to the system's default printer with no print
            // dialog.
            QPrinter printer(QPrinter::HighResolution);
            kv::report::ReportRegistry::program().print(
                StockMapReports::kForecastKey, {rows, inputs},
                kv::report::ReportContext().withFooter(kv::shell::sessionListFooter(m_context)), printer);
        } catch (const kv::db::DbError& error) {
            kv::ui::messages().fail(error.fullText());
        } catch (const kv::report::ReportError& error) {
            kv::ui::messages().fail(error.text());
        }
    }
    setStatusText(0, {});
    focusField(Edit_DatEnt1);
}

} // namespace kv::production
