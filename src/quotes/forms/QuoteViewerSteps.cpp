/*
 * Shared static helpers for the quote viewers, with no state of their own. They build the
 * read-only summary dataset, and a zero-delay single-shot timer that merges that list's cursor
 * signals into one timeout. At activation they check the user's rights on the consultation form
 * and, when refused, close the dialog through the event loop. They also read the article
 * classification and copy the range-limit block into a ConsultationSelection. The rest create
 * value labels into a name map the caller holds and format nulls, amounts, unit prices and
 * quantities as text.
 */
#include "quotes/forms/QuoteViewerSteps.h"

#include "platform/db/Dataset.h"
#include "platform/text/DecimalDigits.h"
#include "platform/text/NumberText.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/FieldWidth.h"
#include "shell/AccessRights.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace kv::quotes {

std::unique_ptr<kv::db::Dataset> QuoteViewerSteps::summaryList(kv::shell::FormContext& context)
{
    // Read-only mode and the application connection are set on the list before QuoteConsultation
    // adds its caption columns to it.
    auto list = std::make_unique<kv::db::Dataset>(QStringLiteral("ORCMAS"));
    list->setMode(kv::db::DatasetMode::ReadOnly);
    list->setConnection(context.application());
    QuoteConsultation::captionColumns(*list);
    return list;
}

QTimer* QuoteViewerSteps::restTimer(kv::db::Dataset& list, QObject* owner)
{
    // The timer is parented to `owner`, so Qt deletes it with the owner and the caller never frees
    // it.
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    // Single shot with a zero interval: each currentChanged or reset restarts the timer, so
    // several signals in one pass of the event loop end in a single timeout once control returns
    // to the loop.
    timer->setInterval(0);
    QObject::connect(&list, &kv::db::Dataset::currentChanged, timer, qOverload<>(&QTimer::start));
    QObject::connect(&list, &kv::db::Dataset::reset, timer, qOverload<>(&QTimer::start));
    return timer;
}

bool QuoteViewerSteps::mayActivate(kv::shell::FormContext& context, QDialog& form)
{
    kv::shell::LoginState& state = context.state();
    kv::shell::AccessRights rights(context.modules().dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")), state);
    const kv::shell::FormRights formRights =
        rights.readForm(kv::shell::RightsVariant::R5, state.WAplicacao, QStringLiteral("Orcamentos"),
                        QStringLiteral("Consulta de Orcamentos"));
    // Only a rights reading that asks to close the form stops activation; when a beep is asked
    // for, it sounds before the message.
    if (!formRights.closeForm)
        return true;
    if (formRights.beep)
        kv::ui::messages().beep();
    closeAtActivation(form, formRights.message);
    return false;
}

void QuoteViewerSteps::closeAtActivation(QDialog& form, const QString& message)
{
    kv::ui::messages().error(message);
    // Queued with a zero delay, so reject runs after the current handler (the activation) has
    // returned rather than while it is still running.
    QTimer::singleShot(0, &form, &QDialog::reject);
}

std::unique_ptr<ArticleClassification> QuoteViewerSteps::readClassification(kv::shell::FormContext& context,
                                                                            bool& groupsRead)
{
    auto classification = std::make_unique<ArticleClassification>(*context.invoicing());
    // The classification is returned even when its groups failed to load, so the caller must look
    // at `groupsRead` before relying on them.
    groupsRead = classification->readGroups();
    if (!groupsRead) {
        kv::ui::messages().beep();
        kv::ui::messages().error(QStringLiteral("Problemas c/ leitura Tabelas Customizadas"));
    }
    return classification;
}

QDate QuoteViewerSteps::workingDate(kv::shell::FormContext& context) { return context.state().WData; }

kv::ui::LimitFields QuoteViewerSteps::dateFields(const QString& caption)
{
    kv::ui::LimitFields dates(QStringLiteral("dates"), caption, QStringLiteral("Edit_Data1"),
                              QStringLiteral("Edit_Data2"), 10);
    // In this Qt input mask the day and month digits are optional (9), the four year digits are
    // required (0), and blanks show as '_'.
    dates.inputMask = QStringLiteral("!99/99/0000;_");
    dates.dateLookup = true;
    return dates;
}

void QuoteViewerSteps::readLimits(const kv::ui::RangeLimitsBlock& block, ConsultationSelection& selection)
{
    const kv::text::RangeLimits& limits = block.limits();
    selection.customerFrom = limits.fromInteger(QStringLiteral("customers"));
    selection.customerTo = limits.toInteger(QStringLiteral("customers"));
    selection.salesmanFrom = limits.fromInteger(QStringLiteral("salesmen"));
    selection.salesmanTo = limits.toInteger(QStringLiteral("salesmen"));
    // The articles are taken as raw field text, while every other range comes from the parsed
    // limits as integers or dates.
    selection.articleFrom = block.fromField(QStringLiteral("articles"))->text();
    selection.articleTo = block.toField(QStringLiteral("articles"))->text();
    selection.numberFrom = limits.fromInteger(QStringLiteral("numbers"));
    selection.numberTo = limits.toInteger(QStringLiteral("numbers"));
    selection.dateFrom = limits.fromDate(QStringLiteral("dates"));
    selection.dateTo = limits.toDate(QStringLiteral("dates"));
}

QLabel* QuoteViewerSteps::valueLabel(const QString& name, int characters, QMap<QString, QLabel*>& labels)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    kv::ui::setValueBox(label);
    // Minimum width is the average character width times `characters`, plus 8 pixels for the
    // frame; for example 10 characters at 7 px give 78 px.
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * characters + 8);
    // QMap::insert replaces an earlier label under the same name, so with a duplicate name only
    // the newest label stays reachable through `labels`.
    labels.insert(name, label);
    return label;
}

void QuoteViewerSteps::addValueLine(QGridLayout& grid, int row, const char* caption,
                                    std::initializer_list<std::pair<const char*, int>> values,
                                    QMap<QString, QLabel*>& labels)
{
    // Captions are decoded as UTF-8, while the label names below are read as Latin-1.
    grid.addWidget(new QLabel(QString::fromUtf8(caption)), row, 0, Qt::AlignRight);
    auto* fields = new QHBoxLayout;
    for (const auto& [name, width] : values)
        fields->addWidget(valueLabel(QString::fromLatin1(name), width, labels));
    fields->addStretch(1);
    grid.addLayout(fields, row, 1);
}

QString QuoteViewerSteps::plainNumber(const QVariant& value)
{
    // A null value gives an empty text, so a missing value reads differently from a zero.
    return value.isNull() ? QString() : kv::text::plain(value.toDouble());
}

QString QuoteViewerSteps::moneyText(const QVariant& value, int decimals)
{
    return value.isNull() ? QString() : kv::text::number(value.toDouble(), decimals);
}

QString QuoteViewerSteps::unitPriceText(double value, int decimals)
{
    constexpr int MostDecimals = 4;
    const auto digits = kv::text::DecimalDigits::expand(value, kv::text::MaxSignificantDigits);
    // `own` is the number of digits past the decimal point, clamped to 0..4. For example 0.215
    // with 2 money decimals keeps 3, 12.5 is padded to the 2 money decimals, and 0.123456 stops at
    // 4.
    const int own = std::clamp(static_cast<int>(digits.digits().size()) - digits.point(), 0, MostDecimals);
    return kv::text::number(value, std::max(decimals, own));
}

QString QuoteViewerSteps::quantityText(const QVariant& value)
{
    // The pattern groups thousands and adds up to three decimals only when they are nonzero: 1500
    // shows with grouping and no decimals, 2.25 shows two.
    return value.isNull() ? QString() : kv::text::formatted(value.toDouble(), QStringLiteral("#,##0.###"));
}

} // namespace kv::quotes
